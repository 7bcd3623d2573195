#include "fitnessplot.h"

#include "numtext.h"

#include <algorithm>
#include <cmath>

namespace vestral {

namespace {

// Quotients within this of a whole number are taken as whole: the ticks are
// computed in binary and 0.3 / 0.1 is 2.9999999999999996.
constexpr double kWholeSlack = 1e-9;

// The smallest 1, 2 or 5 times a power of ten not below `rough` (> 0).
double roundStep(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double mantissa : {1.0, 2.0, 5.0}) {
        if (mantissa * power >= rough * (1 - kWholeSlack)) {
            return mantissa * power;
        }
    }
    return 10 * power;
}

AxisScale scaleWithStep(double min, double max, double step)
{
    AxisScale scale;
    scale.step = step;
    scale.low = std::floor(min / step + kWholeSlack) * step;
    scale.high = std::ceil(max / step - kWholeSlack) * step;
    if (scale.high <= scale.low) {
        scale.high = scale.low + step;
    }
    return scale;
}

// The scale from `step` on; rounding low down and high up can add an
// interval past the limit, and then the next round step is taken.
AxisScale fitScale(double min, double max, double step, int maxIntervals)
{
    AxisScale scale = scaleWithStep(min, max, step);
    while (scale.intervals() > maxIntervals) {
        scale = scaleWithStep(min, max, roundStep(scale.step * 1.01));
    }
    return scale;
}

}  // namespace

int AxisScale::intervals() const
{
    return static_cast<int>(std::lround((high - low) / step));
}

double AxisScale::tick(int k) const
{
    return low + k * step;
}

std::string AxisScale::label(int k) const
{
    return shell::displayText(tick(k));
}

double AxisScale::fraction(double value) const
{
    return (value - low) / (high - low);
}

AxisScale RoundScale(double min, double max, int maxIntervals)
{
    if (max <= min) {
        min -= 0.5;
        max += 0.5;
    }
    const int intervals = std::max(1, maxIntervals);
    return fitScale(min, max, roundStep((max - min) / intervals), intervals);
}

AxisScale GenerationScale(const FitnessHistory& history, int maxIntervals)
{
    if (history.empty()) {
        return AxisScale{0, 1, 1};
    }
    const double first = history.points().front().generation;
    const double last = history.points().back().generation;
    const int intervals = std::max(1, maxIntervals);
    return fitScale(first, last, roundStep(std::max(1.0, (last - first) / intervals)), intervals);
}

AxisScale FitnessScale(const FitnessHistory& history, int maxIntervals)
{
    if (history.empty()) {
        return RoundScale(0, 8, maxIntervals);
    }
    double min = history.points().front().best;
    double max = min;
    for (const GenerationPoint& p : history.points()) {
        min = std::min({min, p.best, p.mean});
        max = std::max({max, p.best, p.mean});
    }
    return RoundScale(min, max, maxIntervals);
}

}  // namespace vestral
