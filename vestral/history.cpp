#include "history.h"

#include "numtext.h"

#include <algorithm>
#include <string>

namespace vestral {

void FitnessHistory::record(std::int16_t generation, double best, double mean)
{
    const GenerationPoint point{generation, best, mean};
    // The iteration number only grows between two "Initialize", so the new
    // point is nearly always the last one or one past it.
    const auto at = std::lower_bound(points_.begin(), points_.end(), generation,
                                     [](const GenerationPoint& p, std::int16_t g) { return p.generation < g; });
    if (at != points_.end() && at->generation == generation) {
        *at = point;
    } else {
        points_.insert(at, point);
    }
}

void FitnessHistory::clear()
{
    points_.clear();
}

void WriteFitnessCsv(shell::TextSink& out, const FitnessHistory& history)
{
    out.write(kFitnessCsvHeader);
    out.endLine();
    for (const GenerationPoint& p : history.points()) {
        const std::string line = shell::displayText(static_cast<int>(p.generation)) + ","
            + shell::roundTripText(p.best) + "," + shell::roundTripText(p.mean);
        out.write(line);
        out.endLine();
    }
}

}  // namespace vestral
