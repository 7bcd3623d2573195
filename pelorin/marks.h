// What the digitizer marks on the map: a cross for every control point it
// holds clicks for, a dot for every point digitized into the present
// coordinate file, each with its number, and after a fit the residual of
// each control point beside its cross.
//
// Marks stand where the clicks were, in the same twips from the map box's
// upper-left corner as the control-point table and the digitized points, so a
// mark and the click it records can never drift apart.  The lists follow the
// digitizer's own lists: the crosses go when a new control-point entry or a
// new "Digitize GCPs" starts the control points afresh, the dots when
// "Digitize" starts a new coordinate file numbered from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelorin {

// Transformed minus typed, in map units, as in the residual report.
struct Residual {
    double dX = 0;
    double dY = 0;
};

struct ControlPointMark {
    int number = 0;  // control point 1 to n
    double x = 0;    // twips from the map box's upper-left corner
    double y = 0;
    std::optional<Residual> residual;  // after a fit
    bool largest = false;              // the longest residual of the fit
};

struct PointMark {
    std::int32_t number = 0;  // as written to the coordinate file
    double x = 0;
    double y = 0;
};

struct MapMarks {
    std::vector<ControlPointMark> controlPoints;
    std::vector<PointMark> points;
    int residualDecimals = 2;  // for every residual of the fit alike
};

// "3" before a fit, "3: dX=0.12 dY=-0.40" after it, the residuals with
// `decimals` decimals (a residual that rounds to zero shows as 0.00).
std::string ControlPointCaption(const ControlPointMark& mark, int decimals);

}  // namespace pelorin
