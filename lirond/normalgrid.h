// A grid that divides the standard normal density into intervals of equal
// probability, stepped from a start in the left tail, and the shuffle that
// puts values taken from it into random order.  Used by the normal value
// simulation and by the simulation of levelling observations.
#pragma once

#include "random.h"

#include <cstdint>
#include <span>
#include <vector>

namespace lirond {

// Newton's iteration for one grid point stops when its last correction is at
// most this (in units of the standard normal variable).
constexpr double kGridTolerance = 0.00001;

// A step whose iteration has not settled after this many corrections has no
// next point: the equation has no root, or the iteration wanders.
constexpr int kGridIterationLimit = 1000;

// The area A for `intervals` intervals of equal probability:
//   A = 2 sqrt(2 pi) / intervals,  pi = 4 arctan 1.
// A is the trapezoid area between two neighbouring points of the unscaled
// density exp(-x^2/2), taken twice: (e(x0) + e(x1)) (x1 - x0) = A makes the
// interval hold probability 1 / intervals of the standard normal density.
double AreaForIntervals(std::int32_t intervals);

// The grid x(1..count) of the standard normal variable (unitless):
// x(1) = start; each further point x solves
//   (exp(-xp^2/2) + exp(-x^2/2)) (x - xp) = area
// for the previous point xp, by Newton's method from a first guess (the
// given one for x(2), then x(i) + (x(i) - x(i-1)) for x(i+1)):
//   d = x - xp,  e = exp(-x^2/2),  e0 = exp(-xp^2/2)
//   delta = (area - (e0 + e) d) / ((e0 + e) - x e d),  x := x + delta
// repeated until |delta| <= kGridTolerance.  Element k-1 of the result is
// x(k).  A count below 1 gives no point.
//
// Domain: area > 0 and a start in the left tail.  The count - 1 intervals
// hold (count - 1) area / (2 sqrt(2 pi)) of probability together, and that
// much must lie to the right of the start.  Where it does not, the last
// steps grow without bound (the trapezoid leans on a vanishing left
// density e0) until e0 underflows and no next point exists: that throws
// shell::Error (Arithmetic) naming the point, instead of giving non-numbers
// or never ending.
std::vector<double> StepNormalGrid(double start, double firstGuess, double area, std::int32_t count);

// The same into `grid`, whose size is the count (a set of 20 working
// values, or a buffer used again from run to run).
void StepNormalGrid(double start, double firstGuess, double area, std::span<double> grid);

// Puts values into random order in place, one draw u in [0, 1) per swap:
// for i = 1..n-1: c = n - i + 1, j = floor(u c) + 1, swap V(c) and V(j)
// (1-based).  Each position from the last down to the second takes a value
// drawn from those not placed yet, so every order is equally likely.
void ShuffleValues(std::span<double> values, shell::UniformRandom& random);

}  // namespace lirond
