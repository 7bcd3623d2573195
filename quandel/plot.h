// The network plot, computed as a list of drawing commands on a canvas
// measured in twips (1440 to the inch), y axis pointing down.
#pragma once

#include "job.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quandel {

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kPointColour{254, 0, 0};        // circle of every point, outer circle of a bench mark
inline constexpr Rgb kBenchMarkColour{0, 254, 0};    // inner circle of a bench mark
inline constexpr Rgb kWhite{255, 255, 255};          // the dot that moves the text position
inline constexpr Rgb kCourseColour{0, 0, 255};       // line of a levelled course
inline constexpr Rgb kCourseNumberColour{20, 200, 150};  // circle around a course's number

inline constexpr double kPlotUnit = 50.0;     // u [twips]
inline constexpr double kPlotMargin = 400.0;  // on every side [twips]

// One canvas command.  Points and circles move the canvas's current
// position to their centre; Print writes its text there (top-left corner).
// A command without a colour uses the canvas's drawing colour.
struct DrawCommand {
    enum class Kind { Clear, Point, Line, Circle, Print };
    Kind kind = Kind::Clear;
    std::optional<Rgb> colour;
    double x1 = 0.0, y1 = 0.0;  // point, line start, circle centre
    double x2 = 0.0, y2 = 0.0;  // line end; circle: x2 is the radius
    std::string text;           // Print
};

// Where the points land: px = (X - Xmin) s + 400, py = (Ymax - Y) s + 400
// (north up), one scale for both axes:
//   s = min((W - 800) / (Xmax - Xmin), (H - 800) / (Ymax - Ymin)).
// When the points share one X (or one Y) that axis gives no scale: the
// other one sets s and the points are centred across the canvas on the
// axis without spread; a single point (or all at one place) sits in the
// middle of the canvas.  A canvas smaller than its margins is treated as
// one twip wide inside them.
struct PlotFrame {
    double scale = 0.0;   // s [twips per metre]; 0 when no axis has a spread
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    double xOffset = kPlotMargin;  // px of Xmin
    double yOffset = kPlotMargin;  // py of Ymax
    double px(double x) const;
    double py(double y) const;
};
PlotFrame FramePoints(const Job& job, int widthTwips, int heightTwips);

// Width in twips that a text takes when printed on the canvas.
using TextWidth = std::function<double(std::string_view text)>;

// The plot of the job on a W x H canvas: clear; for each point a circle of
// radius 1.6u (a bench mark: radius 1.6u in green and 2.5u in red), a dot in
// the drawing colour, a white dot at (px + u, py - u) and the 20-character
// name printed there; for each course a blue line, a circle of radius 5u
// round its midpoint and its number printed there as an unmasked number.
//
// A name that would run past the right edge of the canvas (its visible
// part, without the blanks that pad it to 20 characters, measured by
// `nameWidth`) is printed left of its point instead, ending u before it, and
// never left of the canvas: the points near the east edge keep their names
// readable.  Without `nameWidth` every name is printed right of its point.
std::vector<DrawCommand> PlotNetwork(const Job& job, int widthTwips, int heightTwips,
                                     const TextWidth& nameWidth = {});

}  // namespace quandel
