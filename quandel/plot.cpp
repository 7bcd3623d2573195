#include "plot.h"

#include "numtext.h"

#include <algorithm>
#include <cmath>

namespace quandel {

namespace {

// Twice the scale that fits `spread` metres into `room` twips, computed from
// half values so that a spread near the largest real does not overflow
// ((X/2 - Xmin/2) * (2 s) is (X - Xmin) * s to the last bit).  Empty when the
// spread is zero or too small to give a finite scale.
std::optional<double> doubleScale(double low, double high, double room)
{
    const double halfSpread = high * 0.5 - low * 0.5;
    if (!(halfSpread > 0.0)) {
        return std::nullopt;
    }
    const double s = room / halfSpread;
    if (!std::isfinite(s) || !(s > 0.0)) {
        return std::nullopt;
    }
    return s;
}

// The name as it shows: the blanks that pad it to its 20 characters take
// no room on the canvas that anyone sees.
std::string_view visibleName(std::string_view name)
{
    const std::size_t end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

// Left edge of a point's name: u right of the point, or, when the name
// would pass the right edge there, ending u left of it (not left of 0).
double nameLeft(double px, std::string_view name, int widthTwips, const TextWidth& nameWidth)
{
    const double right = px + kPlotUnit;
    if (!nameWidth) {
        return right;
    }
    const double width = nameWidth(visibleName(name));
    if (right + width <= widthTwips) {
        return right;
    }
    return std::max(0.0, px - kPlotUnit - width);
}

}  // namespace

double PlotFrame::px(double x) const
{
    return (x * 0.5 - xMin * 0.5) * (2.0 * scale) + xOffset;
}

double PlotFrame::py(double y) const
{
    return (yMax * 0.5 - y * 0.5) * (2.0 * scale) + yOffset;
}

PlotFrame FramePoints(const Job& job, int widthTwips, int heightTwips)
{
    PlotFrame f;
    if (job.points.empty()) {
        return f;
    }
    f.xMin = f.xMax = job.points.front().x;
    f.yMin = f.yMax = job.points.front().y;
    for (const Point& p : job.points) {
        f.xMin = std::min(f.xMin, p.x);
        f.xMax = std::max(f.xMax, p.x);
        f.yMin = std::min(f.yMin, p.y);
        f.yMax = std::max(f.yMax, p.y);
    }
    const double roomX = std::max(1.0, widthTwips - 2.0 * kPlotMargin);
    const double roomY = std::max(1.0, heightTwips - 2.0 * kPlotMargin);
    const std::optional<double> sx = doubleScale(f.xMin, f.xMax, roomX);
    const std::optional<double> sy = doubleScale(f.yMin, f.yMax, roomY);
    if (sx && sy) {
        f.scale = std::min(*sx, *sy) * 0.5;
    } else if (sx || sy) {
        f.scale = (sx ? *sx : *sy) * 0.5;
    }
    // An axis without spread puts its points across the middle of the canvas.
    if (!sx) {
        f.xOffset = kPlotMargin + roomX / 2.0;
    }
    if (!sy) {
        f.yOffset = kPlotMargin + roomY / 2.0;
    }
    return f;
}

std::vector<DrawCommand> PlotNetwork(const Job& job, int widthTwips, int heightTwips,
                                     const TextWidth& nameWidth)
{
    using Kind = DrawCommand::Kind;
    const PlotFrame frame = FramePoints(job, widthTwips, heightTwips);
    std::vector<DrawCommand> plot;
    plot.reserve(1 + job.points.size() * 6 + job.observations.size() * 3);
    plot.push_back({Kind::Clear});
    auto circle = [&plot](double x, double y, double radius, Rgb colour) {
        plot.push_back({Kind::Circle, colour, x, y, radius, 0.0, {}});
    };

    const double u = kPlotUnit;
    for (std::int32_t j = 1; j <= job.pointCount(); ++j) {
        const Point& p = job.point(j);
        const double x = frame.px(p.x);
        const double y = frame.py(p.y);
        if (job.isBenchMark(j)) {
            circle(x, y, 1.6 * u, kBenchMarkColour);
            circle(x, y, 2.5 * u, kPointColour);
        } else {
            circle(x, y, 1.6 * u, kPointColour);
        }
        plot.push_back({Kind::Point, std::nullopt, x, y, 0.0, 0.0, {}});
        plot.push_back({Kind::Point, kWhite, nameLeft(x, p.name, widthTwips, nameWidth), y - u, 0.0, 0.0, {}});
        plot.push_back({Kind::Print, std::nullopt, 0.0, 0.0, 0.0, 0.0, p.name});
    }
    for (std::int32_t k = 1; k <= job.observationCount(); ++k) {
        const Observation& o = job.observations[static_cast<std::size_t>(k - 1)];
        const Point& a = job.point(o.from);
        const Point& c = job.point(o.to);
        const double x1 = frame.px(a.x), y1 = frame.py(a.y);
        const double x2 = frame.px(c.x), y2 = frame.py(c.y);
        plot.push_back({Kind::Line, kCourseColour, x1, y1, x2, y2, {}});
        circle((x1 + x2) / 2.0, (y1 + y2) / 2.0, 5.0 * u, kCourseNumberColour);
        std::string number;
        shell::appendUnmasked(number, std::int64_t{k});
        plot.push_back({Kind::Print, std::nullopt, 0.0, 0.0, 0.0, 0.0, std::move(number)});
    }
    return plot;
}

}  // namespace quandel
