/*
 * Writes one selection block to a Printer: a blank line, then the iteration with the maximum and
 * best values, then the heading, then one row per chromosome from 1 to n. Every number goes
 * through a fixed mask and the later columns through tab stops, so an empty chromosome string
 * shifts nothing after the first tab.
 */
#include "report.h"

namespace vestral {

namespace {

const shell::Mask kRowMask("##");
const shell::Mask kBlockValueMask("#.######");
const shell::Mask kRowValueMask("#.####");
const shell::Mask kRowProbabilityMask("0.####");

}  // namespace

void PrintSelectionBlock(shell::Printer& out, const Population& p)
{
    out << "  " << shell::endl;
    out << "Iteration = " << p.iteration << "    Maximum value = " << shell::Masked{p.maximum, kBlockValueMask}
        << "    Solution = " << shell::Masked{p.best, kBlockValueMask} << shell::endl;
    out << kBlockHeading << shell::endl;
    for (int i = 1; i <= p.n; ++i) {
        // Tab stops count columns from 1: the test finds a decoded 31 starting at character index
        // 37.
        out << shell::Masked{static_cast<double>(i), kRowMask} << "  " << p.initial[i] << "  " << p.matingPool[i]
            << "  " << p.offspring[i] << "  " << p.current[i] << "  " << shell::Tab{38}
            << shell::Masked{static_cast<double>(p.decoded[i]), kRowMask} << shell::Tab{46}
            << shell::Masked{p.x[i], kRowValueMask} << shell::Tab{55} << shell::Masked{p.y[i], kRowValueMask}
            << shell::Tab{64} << shell::Masked{p.probability[i], kRowProbabilityMask} << shell::Tab{74}
            << shell::Masked{p.accumulated[i], kRowProbabilityMask} << "  " << shell::Tab{85}
            << shell::Masked{static_cast<double>(p.selection[i]), kRowMask} << shell::endl;
    }
}

}  // namespace vestral
