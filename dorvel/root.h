// The n-th root of a number by Newton's iteration, with every step kept so
// the student can watch the corrections shrink.
#pragma once

#include "boxreader.h"
#include "error.h"
#include "printer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorvel {

// The input boxes, their start texts and names.  Each must hold one number
// (shell/core/boxreader.h); a text that is not, or a value the iteration
// cannot use, is refused before anything is computed.
struct RootInput {
    shell::TypedText a{" 7", "a"};                  // the number
    shell::TypedText n{"2", "n"};                   // the root order: any real but 0 (2.5 too)
    shell::TypedText tolerance{" 0.00001", "tolerance"};  // above 0: the iteration stops when |delta| < tolerance
    shell::TypedText start{"1", "x0"};              // the approximate value x0
    shell::TypedText maxIterations{"100", "maximum"};  // a whole number from 1 to 2147483647
};

// One correction: after it, x is the new approximation.
struct Iteration {
    std::int64_t k = 0;  // 1 for the first correction
    double x = 0;
    double delta = 0;
};

struct RootOutput {
    double root = 0;   // x
    double power = 0;  // x^n, the check that should give back a
};

struct RootRun {
    std::vector<Iteration> log;         // the corrections made, in order
    std::optional<RootOutput> output;   // set only when the run ended well
    std::optional<shell::Error> error;  // why the run stopped; the log stays
    bool ok() const { return !error.has_value(); }
};

// The log keeps at most this many corrections: a larger maximum of
// iterations stops here, with its own message, instead of filling the
// memory with a log that never converges.
inline constexpr std::int64_t kLogLimit = 1'000'000;

// x = a^(1/n) by Newton's iteration on f(x) = x^n - a:
//   delta = (a - x^n) / (n x^(n-1)),  x = x + delta,
// from x = x0, until |delta| < tolerance (the size of the last correction,
// not |x^n - a|).  a = 0 gives 0 at once, with no iteration.  Powers are
// real powers: a negative x needs a whole exponent.
//
// Refuses, before any correction and naming the box, a box that does not
// hold one number, n = 0 (there is no 0th root: x^0 - a has no root to
// find), a tolerance of 0 or less (|delta| < tolerance could never hold) and
// a maximum that is not a whole number of at least 1.
//
// Stops with an error, the log of the corrections made so far kept and no
// output, when
//  - the maximum of corrections is made and the last is not below the
//    tolerance: "No convergency";
//  - n x^(n-1) is zero (x0 = 0 with n above 1) or 0 is raised to a negative
//    power: division by zero;
//  - a power has no real value (a negative x, n not whole);
//  - a power, the correction or x goes beyond the range of a real;
RootRun ComputeRoot(const RootInput& input);

// One log line: "  Iteration # ", k unmasked, " x = ", x with
// "######0.000000", " Delta = ", delta with "######0.000000".
void PrintIteration(shell::Printer& out, const Iteration& step);

// Text of the output boxes: "#########0.000000".
std::string RootText(double value);

}  // namespace dorvel
