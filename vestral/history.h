// The run as a curve: the best and the mean y of every generation, the
// first thing a student looks at to see whether a genetic algorithm is
// still improving or has settled (the mean climbing towards the best, the
// best stuck at 7.998 once a chromosome 011111 or 100000 is found).
//
// Rule for the points: one point per generation, taken when that
// generation's y values are evaluated (Evaluate, the evaluation that
// Decode runs by itself at iteration 0, "All operations", "Initialize").
// The generation is the iteration number at that moment; the best is that
// evaluation's maximum and the mean its average, the very numbers of the
// window's "Maximum" and "Average" boxes (not the best value found so far,
// which only grows).  Evaluating a generation again replaces its point, so
// every generation has exactly one, the last evaluated; "Initialize" starts
// a new curve.
#pragma once

#include "textsink.h"

#include <cstdint>
#include <vector>

namespace vestral {

struct GenerationPoint {
    std::int16_t generation = 0;
    double best = 0;  // the largest y of the generation
    double mean = 0;  // the average y of the generation
};

class FitnessHistory {
public:
    // The point of `generation`: it replaces an earlier point of the same
    // generation, otherwise it joins the curve in the order of generations.
    void record(std::int16_t generation, double best, double mean);
    // A new curve, with no point.
    void clear();

    // The points, by generation.
    const std::vector<GenerationPoint>& points() const { return points_; }
    bool empty() const { return points_.empty(); }

private:
    std::vector<GenerationPoint> points_;
};

inline constexpr const char* kFitnessCsvHeader = "generation,best,mean";

// The curve as a table for a spreadsheet: the header line
// "generation,best,mean", then one line per point, the generation as a
// whole number and best and mean in their shortest round-trip form
// (shell::roundTripText), so the file reads back to the same bits.
void WriteFitnessCsv(shell::TextSink& out, const FitnessHistory& history);

}  // namespace vestral
