// The scales of the fitness curve (history.h): generation across, y up.
// Each axis runs between round tick values, 1, 2 or 5 times a power of
// ten apart, chosen afresh from the points each time the curve is drawn, so
// the curve fills the picture as it grows.  The generation axis ticks whole
// generations only.
#pragma once

#include "history.h"

#include <string>

namespace vestral {

// Ticks low, low + step, ..., high (high - low a whole number of steps).
struct AxisScale {
    double low = 0;
    double high = 1;
    double step = 1;

    int intervals() const;
    double tick(int k) const;  // k = 0 .. intervals()
    // The tick as its label shows it (display text, so 0.1 + 0.2 reads "0.3").
    std::string label(int k) const;
    // Where `value` lies between low (0) and high (1).
    double fraction(double value) const;
};

// Round ticks around [min, max] with at most `maxIntervals` (at least 1)
// intervals: the step is the smallest of 1, 2, 5 times a power of ten that
// needs no more; low and high are the ticks at or just outside min and max.
// An empty range (min = max) is widened by half a unit each way, so a
// single value stands in the middle of its axis.
AxisScale RoundScale(double min, double max, int maxIntervals);

// The generations of the points, in whole steps (at least 1); 0 to 1
// without points.
AxisScale GenerationScale(const FitnessHistory& history, int maxIntervals);
// The best and mean values of the points together; 0 to 8 (the range of y
// on the interval) without points.
AxisScale FitnessScale(const FitnessHistory& history, int maxIntervals);

}  // namespace vestral
