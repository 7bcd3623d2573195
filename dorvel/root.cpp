#include "root.h"

#include "numtext.h"

#include <cmath>
#include <limits>

namespace dorvel {

namespace {

std::string show(double value)
{
    return shell::displayText(value);
}

// Where a failure happened, for its message.
std::string inIteration(std::int64_t k)
{
    return k > 0 ? "in iteration " + std::to_string(k) : "in the verification";
}

// base^exponent as a real, or the error that says why it has none.
double realPower(double base, double exponent, std::int64_t k)
{
    if (base == 0 && exponent < 0) {
        throw shell::arithmeticError("division by zero " + inIteration(k) + ": 0 raised to the negative power " +
                                     show(exponent));
    }
    const double value = std::pow(base, exponent);
    if (std::isnan(value)) {
        throw shell::arithmeticError(inIteration(k) + ", " + show(base) + " raised to the power " + show(exponent) +
                                     " has no real value (a negative number to a power that is not whole)");
    }
    return shell::finiteReal(value, [&] {
        return inIteration(k) + ", " + show(base) + " raised to the power " + show(exponent);
    });
}

// delta = (a - x^n) / (n x^(n-1)): the Newton correction of x.
double correction(double a, double n, double x, std::int64_t k)
{
    const double power = realPower(x, n, k);
    const double slope = n * realPower(x, n - 1, k);
    if (slope == 0) {
        throw shell::arithmeticError("division by zero " + inIteration(k) + ": n x^(n-1) is 0 at x = " + show(x) +
                                     "; start from another approximate value [Xo]");
    }
    shell::finiteReal(slope, [&] { return inIteration(k) + ", n x^(n-1)"; });
    return shell::finiteReal((a - power) / slope, [&] { return inIteration(k) + ", the correction"; });
}

shell::Error noConvergence(std::int64_t maximum)
{
    if (maximum > kLogLimit) {
        return shell::Error(shell::Error::Kind::Arithmetic,
                            "No convergency in " + std::to_string(kLogLimit) + " iterations (the most the log holds)");
    }
    return shell::Error(shell::Error::Kind::Arithmetic, "No convergency");
}

}  // namespace

RootRun ComputeRoot(const RootInput& input)
{
    RootRun run;
    try {
        const double a = shell::typedReal(input.a);
        const double n = shell::typedReal(input.n);
        if (n == 0) {
            throw shell::typedRefusal(input.n, shell::quotedTyped(input.n.text) + " must not be 0");
        }
        const double tolerance = shell::typedPositive(input.tolerance);
        const double x0 = shell::typedReal(input.start);
        const std::int32_t maximum =
            shell::typedWholeBetween(input.maxIterations, 1, std::numeric_limits<std::int32_t>::max());

        double x = 0;
        if (a == 0) {
            x = 0;
        } else {
            x = x0;
            const std::int64_t limit = std::min<std::int64_t>(maximum, kLogLimit);
            for (std::int64_t k = 1;; ++k) {
                if (k > limit) {
                    throw noConvergence(maximum);
                }
                const double delta = correction(a, n, x, k);
                x = shell::finiteReal(x + delta, [&] { return inIteration(k) + ", x + delta"; });
                run.log.push_back({k, x, delta});
                if (std::fabs(delta) < tolerance) {
                    break;
                }
            }
        }
        run.output = RootOutput{x, realPower(x, n, 0)};
    } catch (const shell::Error& e) {
        run.error = e;
    }
    return run;
}

void PrintIteration(shell::Printer& out, const Iteration& step)
{
    static const shell::Mask mask("######0.000000");
    out << "  Iteration # " << step.k << " x = " << shell::Masked{step.x, mask} << " Delta = "
        << shell::Masked{step.delta, mask} << shell::endl;
}

std::string RootText(double value)
{
    static const shell::Mask mask("#########0.000000");
    return mask.format(value);
}

}  // namespace dorvel
