/*
 * Builds the grid of equal-probability points of the standard normal density, and shuffles values
 * in place. AreaForIntervals gives the doubled trapezoid area that every step of the grid must
 * enclose. The vector form of StepNormalGrid sizes a buffer and hands it to the span form. The
 * span form solves each next point by Newton's method and throws the Arithmetic error of
 * noNextPoint when a step runs off or does not settle. ShuffleValues needs no grid and only takes
 * draws from the given random source.
 */
#include "normalgrid.h"

#include "error.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace lirond {

double AreaForIntervals(std::int32_t intervals)
{
    // pi is taken as 4 arctan 1, as in the header's formula; for example, intervals = 101 gives A
    // = 2 sqrt(2 pi) / 101 ≈ 0.04964.
    const double pi = 4.0 * std::atan(1.0);
    return 2.0 * std::sqrt(2.0 * pi) / intervals;
}

namespace {

shell::Error noNextPoint(std::size_t point, std::size_t count)
{
    return shell::arithmeticError("the grid of equal-probability intervals runs past the right tail of the "
                                  "normal density: Newton's method finds no grid point " +
                                  std::to_string(point) + " of " + std::to_string(count) +
                                  "; the intervals hold more probability than lies right of the start");
}

}  // namespace

std::vector<double> StepNormalGrid(double start, double firstGuess, double area, std::int32_t count)
{
    // A count below 0 is held to 0, so it gives an empty vector instead of a huge unsigned size.
    std::vector<double> grid(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)));
    StepNormalGrid(start, firstGuess, area, grid);
    return grid;
}

void StepNormalGrid(double start, double firstGuess, double area, std::span<double> grid)
{
    if (grid.empty()) {
        return;
    }
    const std::size_t count = grid.size();
    grid[0] = start;
    double xp = start;
    double x = firstGuess;
    for (std::size_t i = 1; i < count; ++i) {
        // e0 and the first e depend only on xp and the guess, so the two
        // exponentials of a step can be evaluated side by side.
        const double e0 = std::exp(-xp * xp / 2);
        for (int iteration = 1;; ++iteration) {
            const double e = std::exp(-x * x / 2);
            const double d = x - xp;
            // Newton's step for f(x) = (e0 + e) d - area: the derivative is (e0 + e) - x e d,
            // since the derivative of e is -x e.
            const double delta = (area - (e0 + e) * d) / ((e0 + e) - x * e * d);
            x = x + delta;
            // A non-number or infinite x fails at once instead of iterating to the limit. The
            // point is reported 1-based, so i + 1.
            if (!std::isfinite(x)) {
                throw noNextPoint(i + 1, count);
            }
            if (std::abs(delta) <= kGridTolerance) {
                break;
            }
            if (iteration == kGridIterationLimit) {
                throw noNextPoint(i + 1, count);
            }
        }
        grid[i] = x;
        const double next = x + (x - xp);
        xp = x;
        x = next;
    }
}

void ShuffleValues(std::span<double> values, shell::UniformRandom& random)
{
    const std::size_t n = values.size();
    for (std::size_t i = 1; i < n; ++i) {
        // c is the number of positions still open, from n down to 2; the swap into position c - 1
        // fixes the last open one.
        const std::size_t c = n - i + 1;
        const double pick = std::floor(random.next() * static_cast<double>(c));
        // A draw in [0, 1) gives 0..c-1; anything else is held to that range.
        std::size_t j = 0;
        if (pick >= static_cast<double>(c)) {
            j = c - 1;
        } else if (pick > 0) {
            j = static_cast<std::size_t>(pick);
        }
        std::swap(values[c - 1], values[j]);
    }
}

}  // namespace lirond
