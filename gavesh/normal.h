// The normal distribution by closed-form approximations: the cumulative
// probability of a value and the value of a probability, for a given mean and
// standard deviation.  No iteration: fixed constants only, so a student can
// follow every step on paper.
#pragma once

#include "boxreader.h"
#include "error.h"

#include <optional>
#include <string>

namespace gavesh {

// Standard normal density at the standard score z:
//   f(z) = exp(-z^2 / 2) / 2.506628274631   (the divisor is sqrt(2 pi) to 12 decimals)
double NormalDensity(double z);

// P(Z <= z) for a standard normal Z by Abramowitz and Stegun 26.2.16
// (absolute error below 1e-5):
//   t = 1 / (1 + 0.33267 |z|)
//   Q = 1 - (0.4361836 t - 0.1201676 t^2 + 0.937298 t^3) f(z)
//   P = Q for z >= 0, 1 - Q for z < 0.
// At z = 0 it gives 0.5000000548, not exactly one half.  Valid for every z,
// infinite ones included (0 and 1).
double CumulativeProbability(double z);

// The standard normal quantile of p, 0 < p <= 0.5 (a value z <= 0 with
// P(Z <= z) = p), by P. J. Acklam's rational approximation without the
// refinement step (relative error below 1.15e-9): the lower-tail formula in
// r = sqrt(-2 ln p) below p = 0.02425, the central formula in q = p - 0.5
// from there up.  Callers fold p above one half onto 1 - p, so no upper-tail
// branch is needed.
double InverseNormal(double p);

// The window's boxes.  Each must hold one number (shell/core/boxreader.h),
// and the standard deviation must be above 0: a spread is never negative,
// and a negative s would only flip the sign of z behind the student's back.
struct ProbabilityInput {
    shell::TypedText x{" ", "X"};  // value of the random variable X
    shell::TypedText mean{" ", "mean"};
    shell::TypedText deviation{" ", "s"};  // standard deviation s
};

struct ProbabilityRun {
    // Set when the run refused; then nothing is written to the window.
    std::optional<shell::Error> error;
    double z = 0;
    double density = 0;      // f(z): the density of the standard score, not divided by s
    double probability = 0;  // P(x <= X)
    bool ok() const { return !error.has_value(); }
};

// z = (X - mean) / s, its density and P(x <= X).  Refuses, naming the box, a
// box without one number, s = 0 with "The standard deviation must not be
// zero" and a negative s; and a z beyond the range of a real (X - mean too
// large for s) with an overflow message.
ProbabilityRun ComputeProbability(const ProbabilityInput& input);

struct QuantileInput {
    shell::TypedText probability{" ", "P"};  // strictly between 0 and 1
    shell::TypedText mean{" ", "mean"};
    shell::TypedText deviation{" ", "s"};  // above 0
};

struct QuantileRun {
    std::optional<shell::Error> error;
    double x = 0;  // the value with P(x <= X) = P
    double z = 0;  // its standard score
    bool ok() const { return !error.has_value(); }
};

// X and Z with P(x <= X) = P:  P <= 0.5: Z = InverseNormal(P);
// P > 0.5: Z = -InverseNormal(1 - P);  X = mean + s Z.
// Refuses, in this order and naming the box: a box without one number, a P
// outside (0, 1) with "The probability value must be greater than zero and
// less than one", s = 0 with "The standard deviation must not be zero", a
// negative s; and an X beyond the range of a real.
QuantileRun ComputeQuantile(const QuantileInput& input);

// Texts of the output boxes: "######0.##########" for the probability and
// the density, "##.##########" for X and Z (so 0 shows as the point alone).
std::string ProbabilityText(double value);
std::string QuantileText(double value);

}  // namespace gavesh
