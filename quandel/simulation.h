// Simulated observations of a designed levelling network.
//
// A design job gives every point approximate coordinates and a designed
// elevation Z, and lists the courses to be levelled.  Simulation turns each
// course into an observation: the difference of the designed elevations plus
// a normal error whose standard error follows from the course length and
// the error per root kilometre of the levelling, as a real levelling of that
// precision would give.
//
// The errors are read off a grid of equal-probability intervals of the
// standard normal density (lirond/normalgrid.h), not drawn one by one: only
// the start of the grid and the order of the values are random, so that
// every set of twenty errors spreads over the whole distribution.
#pragma once

#include "job.h"
#include "random.h"

#include <array>
#include <cstdint>
#include <string>

namespace quandel {

// The values of one working set: one set is built for every observation.
constexpr std::int16_t kWorkingSetCount = 20;
using WorkingSet = std::array<double, kWorkingSetCount>;

// Shown (and thrown) when the stored job option does not allow simulation.
extern const std::string kProcessingJobMessage;

// The working set in grid order, for the grid start x(1) (unitless, -3 to
// -2.5) and the standard error sigma [m]:
//   A = 2 sqrt(2 pi) / (count - 1), so that each of the count - 1
//   intervals holds probability 1 / (count - 1);
//   x(1..count) = StepNormalGrid(x(1), first guess x(1) + 1, A, count);
//   w(1) = sigma x(1),  w(k) = sigma (x(k-1) + x(k)) / 2 for k = 2..count
// (the start, then the midpoints of the intervals).  For x(1) = -3 and
// sigma = 1: -3.0000, -2.3899, -1.5633, ..., 1.3291, 1.7827; another sigma
// scales every value, sigma = 0 gives zeros, a negative sigma mirrors them.
// Throws shell::Error (Arithmetic) only if the grid finds no next point,
// which no start in -3..-2.5 does.
WorkingSet NormalSetInGridOrder(double start, double sigma);

// One working set, drawing 20 values from `random`: u for the start
// x(1) = -3 + u/2, then one per swap of the shuffle (lirond::ShuffleValues).
WorkingSet MakeNormalSet(double sigma, shell::UniformRandom& random);

// The value that observation i (1-based) takes from its own working set:
// value ((i - 1) mod 20) + 1, so observations 1 to 20 take values 1 to 20
// and every later observation still carries an error (returned 0-based).
std::size_t workingSetIndex(std::int32_t observation);

// Simulates every observation of a design job, in place.  For i = 1..m,
// from point a to point c:
//   dh(i) = E(c) - E(a)                       (the designed elevations Z)
//   L(i)  = sqrt((X(c) - X(a))^2 + (Y(c) - Y(a))^2)                  [m]
//   sigma(i) = e sqrt(L(i) / 1000) / 1000           [m; e in mm/sqrt(km)]
//   dh(i) += value workingSetIndex(i) of MakeNormalSet(sigma(i))
// Each run starts again from the designed elevations.
//
// Refused with kProcessingJobMessage (shell::Error, Read: a job of the
// wrong kind) when the stored job option is not above 0, whatever the
// job-option box says; refused with shell::Error (Overflow) when a course
// length, standard error or difference is beyond the range of a real.  A
// refused simulation leaves the job as it was.
void SimulateObservations(Job& job, shell::UniformRandom& random);

}  // namespace quandel
