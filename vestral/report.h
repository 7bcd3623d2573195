// The report block of a selection: the iteration, the maximum and the best
// value found so far, then one line per chromosome with every column of the
// window, so that a run in save mode leaves the history of its generations.
#pragma once

#include "genetic.h"
#include "printer.h"

namespace vestral {

inline constexpr const char* kBlockHeading =
    "No. Initial Selected Offspring  New     Decode x-value y-value  Probability Acc/ted Rulette";

// Writes the block for the population as it stands after a selection:
//   "  "
//   "Iteration = "; iteration; "    Maximum value = "; maximum "#.######";
//       "    Solution = "; best value "#.######"
//   the heading line
//   rows 1..n: i "##"; "  "; initial; "  "; mating pool; "  "; offspring;
//       "  "; current; "  "; Tab(38); decoded "##"; Tab(46); x "#.####";
//       Tab(55); y "#.####"; Tab(64); probability "0.####"; Tab(74);
//       accumulated "0.####"; "  "; Tab(85); selection "##"
// A chromosome not made yet (the mating pool and the offspring of a new
// population) is written as nothing; the tab items keep the numbers in
// their columns all the same.
void PrintSelectionBlock(shell::Printer& out, const Population& p);

}  // namespace vestral
