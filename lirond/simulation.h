// Simulation of normally distributed values: N values of a normal
// distribution with a given mean and standard deviation sigma, read off a
// grid of equal-probability intervals (normalgrid.h) that starts at a random
// point in the left tail, then put in random order.  Only the start and the
// order are random; the spread of the values over the distribution is
// fixed by the grid.
#pragma once

#include "boxreader.h"
#include "error.h"
#include "normalgrid.h"
#include "printer.h"
#include "random.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lirond {

// The largest number of values.  The grid starts at x(1) in -3.5..-3 and
// its 10N intervals hold 10N / (10N + 1) of probability; to the right of
// -3 lies only 0.99865.  So the higher grid points climb into the right
// tail as N grows: with the start at -3, the last value (grid point
// 10N - 5) is 2.98 sigma above the mean for N = 250 and 3.78 for N = 500,
// and beyond N = 518 it lies past all the probability there is, where the
// trapezoid steps grow without bound (and a little later stop altogether).
// 500 keeps the values of every start short of that, below 3.8 sigma.
constexpr std::int32_t kMaxValues = 500;

// The messages of a number of values outside the limits above.
extern const std::string kTooFewValuesMessage;
extern const std::string kTooManyValuesMessage;

struct SimulationInput {
    std::int32_t count = 0;  // N, 2..kMaxValues
    double sigma = 0;        // standard deviation, above 0
    double mean = 0;
};

// The boxes of the window, their start texts and names.  Each must hold one
// number (shell/core/boxreader.h); a typing slip, or a value the simulation
// cannot use, is refused naming its box before anything is computed.
struct SimulationBoxes {
    shell::TypedText count{"10", "N"};     // a whole number from 2 to kMaxValues
    shell::TypedText sigma{"1", "sigma"};  // above 0
    shell::TypedText mean{"0", "mean"};    // any real
};

// N: a whole number (12.7 is refused, never rounded) within the 32-bit
// range, and then from 2 to kMaxValues, refused outside those with the
// messages above; each refusal is a shell::Error of kind Typed naming the
// box.
std::int32_t ReadCount(const shell::TypedText& count);
// Sigma: a standard deviation, so above 0 (a sigma of 0 would give N times
// the mean, a negative one the values mirrored about it).
double ReadSigma(const shell::TypedText& sigma);

// The three boxes in the order of the window, N, sigma, the mean: the first
// box that does not read is the one refused.
SimulationInput ReadSimulationInput(const SimulationBoxes& boxes);

// A number given on the command line: the whole operand must be one number
// (optional sign, digits with at most one point, optional exponent), else
// shell::Error (Read) naming the operand; a number beyond the double range
// is shell::Error (Overflow), naming the operand as well.  Its range as N
// or sigma is then checked by ReadCount and ReadSigma, the operand's name
// standing for the box's.
double OperandNumber(std::string_view text, std::string_view name);

struct Simulation {
    SimulationInput input;
    double start = 0;            // x(1), in -3.5..-3
    std::vector<double> values;  // V(1..N) in their shuffled order
    double maximum = 0;
    double minimum = 0;
    double median = 0;  // of the values in grid order
    double range = 0;   // maximum - minimum
    // s = sqrt( sum (V(i) - mean)^2 / (N - 1) ), about the given mean, the
    // sum taken in the shuffled order.
    double spread = 0;
};

// One simulation, drawing 1 + (N - 1) values from `random`:
//   K = 10N + 1, A = AreaForIntervals(K), u drawn, x(1) = -(3 + u/2);
//   x = StepNormalGrid(x(1), x(1)/2, A, ...);  G(i) = sigma x(i)
//   V(1) = mean + G(5), V(i) = mean + G(10i) for i = 2..N-1,
//   V(N) = mean + G(10N - 5)
// The grid has K points, but only x(1..10N - 5) are stepped: the last six
// are never used, and they are the ones that run into the right tail first
// (with the start at -3 the grid of N = 262 ends at 1.2E+300, and for
// N = 259 it finds no last point at all).
// Maximum, minimum and median are taken before the shuffle (ShuffleValues),
// the spread after it.  Throws shell::Error: the count messages for an N out
// of range, Overflow when sigma or the mean is so large that a value or a
// figure is beyond the range of a real.  The input is as ReadSimulationInput
// gives it; N is checked again, since the grid is built from it.
Simulation SimulateNormalValues(const SimulationInput& input, shell::UniformRandom& random);

// The window's first block: the input values (mean masked) and the figures.
void PrintWindowSummary(shell::Printer& out, const Simulation& simulation);
// The window's second block: the value lines and the spread line.
void PrintWindowValues(shell::Printer& out, const Simulation& simulation);
// The report: input values (mean unmasked), figures, value lines, spread.
void PrintReport(shell::Printer& out, const Simulation& simulation);
// Creates (or replaces) the report file at `path` and writes the report.
// Throws shell::Error (File) when the file cannot be created or written; an
// earlier file of that name then stays as it was.
void WriteReportFile(const std::string& path, const Simulation& simulation);

}  // namespace lirond
