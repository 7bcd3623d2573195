// Statistics of measurement series: averages, variances, standard
// deviations, covariance and correlation of n sets of N measurements taken
// together (the i-th value of every set belongs to the same occasion).
#pragma once

#include "error.h"
#include "printer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brumak {

// The main window has room for this many sets; more are computed and
// reported, and only the first ones shown.
constexpr int kWindowSets = 8;

// What a run puts into the window, in the order it is produced.  A run that
// stops early leaves the later parts empty, so the window keeps exactly the
// boxes that were filled before the stop.
struct WindowValues {
    std::optional<std::int16_t> sets;          // number of sets n
    std::optional<std::int16_t> measurements;  // number of measurements N
    int visibleRows = -1;                      // rows shown (1..8); -1 leaves the rows as they were
    std::vector<double> averages;              // sets 1..min(n, 8)
    std::vector<double> variances;             // s(j) squared
    std::vector<double> standardDeviations;
    std::vector<double> covarianceCells;       // lower triangle with diagonal, row by row, rows 1..8
    std::vector<double> correlationCells;      // lower triangle without diagonal, row by row, rows 2..8
};

struct StatisticsRun {
    WindowValues shown;
    // Set when the run refused or stopped; the report keeps what was written.
    std::optional<shell::Error> error;
    bool ok() const { return !error.has_value(); }
};

// Reads the sets from `inputPath` and writes the report to `reportPath`.
// The file is read as it streams by (a pipe or device as well): besides the
// reader's chunk and the line in hand, the run holds the N x n values, which
// the deviations and covariance sums need, and never the text they came from.
//
// Input (field reading): n and N as 16-bit counts, then N rows of n reals.
// Sums run in file order, one addition per value:
//   average(j)    = sum_i x(i,j) / N
//   s(j)          = sqrt( sum_i (x(i,j) - average(j))^2 / (N - 1) )
//   s of mean     = s(j) / sqrt(N)
//   cov(r,c)      = sum_i d(i,r) d(i,c) / (N - 1),  d = deviation from the average
//   corr(r,c)     = cov(r,c) / s(r) / s(c)
// With n = 0 (or negative) or N below 2 nothing is computed: the report is
// left empty and the run refuses with a message.  At most 180 sets: the
// n(n+1)/2 cells of a triangle must fit a 16-bit count.
StatisticsRun ComputeStatistics(const std::string& inputPath, const std::string& reportPath);

// Sums of products of deviations: sums[r * n + c] = sum over i of
// d[i * n + r] * d[i * n + c] for c <= r (the lower triangle), d being N rows
// of n deviations.  Each sum runs over i in file order from 0, so it carries
// the bits of the textbook loop; the rows are walked once, in memory order.
// The cells are shared among the cores this process may use, each summed
// whole by one of them: the bits are those of a run on one core.
void AccumulateCrossProducts(const double* deviations, std::size_t N, std::size_t n, double* sums);

// Prints the sample input file of the help window, with the meaning of its
// first line.
void PrintSampleInput(shell::Printer& out);

}  // namespace brumak
