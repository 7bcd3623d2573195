#include "adjustment.h"

#include "error.h"
#include "numtext.h"

#include <cmath>

namespace quandel {

namespace {

// Column c of the packed upper triangle: rows 1..c at [0..c-1].
inline double* column(double* packed, std::int32_t c)
{
    return packed + packedIndex(1, c);
}

// y[0..len) += x[0..len) * a.  Each element is its own running sum, so the
// loop may be vectorized without changing a bit of the result.
inline void addMultiple(double* __restrict y, const double* __restrict x, double a, std::int32_t len)
{
    for (std::int32_t i = 0; i < len; ++i) {
        y[i] += x[i] * a;
    }
}

// Sum over k = from..to-1 (0-based) of a[k] * b[k], in increasing k.
inline double dot(const double* a, const double* b, std::int32_t from, std::int32_t to)
{
    double s = 0.0;
    for (std::int32_t k = from; k < to; ++k) {
        s += a[k] * b[k];
    }
    return s;
}

// N = T'T, column by column.  For row i < j of column j:
//   T(i,j) = (N(i,j) - sum_{k<i} T(k,i) T(k,j)) / T(i,i);
// the diagonal pivot s = N(j,j) - sum_{k<j} T(k,j)^2 must pass the relative
// test, and 1/sqrt(s) is stored in its place.
//
// The sums of four consecutive rows share the prefix k < i, which is
// accumulated in four independent chains (each still in increasing k, so the
// bits are those of one sum at a time); the few remaining terms of each row
// depend on the rows just above it and are added one row after another.
bool factorize(double* packed, std::int32_t n)
{
    const double eps = 1.0 / (16.0 * n);
    for (std::int32_t j = 1; j <= n; ++j) {
        double* cj = column(packed, j);
        std::int32_t i = 1;
        for (; i + 3 <= j - 1; i += 4) {
            const double* c0 = column(packed, i);
            const double* c1 = column(packed, i + 1);
            const double* c2 = column(packed, i + 2);
            const double* c3 = column(packed, i + 3);
            double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
            for (std::int32_t k = 0; k < i - 1; ++k) {
                const double t = cj[k];
                s0 += c0[k] * t;
                s1 += c1[k] * t;
                s2 += c2[k] * t;
                s3 += c3[k] * t;
            }
            const double* rows[4] = {c0, c1, c2, c3};
            double sums[4] = {s0, s1, s2, s3};
            for (std::int32_t q = 0; q < 4; ++q) {
                const std::int32_t row = i + q;  // 1-based
                double s = sums[q];
                for (std::int32_t k = i - 1; k < row - 1; ++k) {
                    s += rows[q][k] * cj[k];
                }
                cj[row - 1] = (cj[row - 1] - s) * rows[q][row - 1];
            }
        }
        for (; i <= j - 1; ++i) {
            const double* ci = column(packed, i);
            cj[i - 1] = (cj[i - 1] - dot(ci, cj, 0, i - 1)) * ci[i - 1];
        }
        const double before = cj[j - 1];
        const double s = before - dot(cj, cj, 0, j - 1);
        if (!(before + eps * s > before)) {
            return false;
        }
        cj[j - 1] = 1.0 / std::sqrt(s);
    }
    return true;
}

// T'y = U, then T x = y; x replaces U.  Leading zeros of U give zeros of y
// and are passed over.
void solve(const double* packed, double* rhs, std::int32_t n)
{
    std::int32_t first = 0;
    while (first < n && rhs[first] == 0.0) {
        ++first;
    }
    for (std::int32_t i = first + 1; i <= n; ++i) {
        const double* ci = packed + packedIndex(1, i);
        rhs[i - 1] = (rhs[i - 1] - dot(ci, rhs, first, i - 1)) * ci[i - 1];
    }
    for (std::int32_t i = n; i >= 1; --i) {
        double s = 0.0;
        for (std::int32_t k = i + 1; k <= n; ++k) {
            s += packed[packedIndex(i, k)] * rhs[k - 1];
        }
        rhs[i - 1] = (rhs[i - 1] - s) * packed[packedIndex(i, i)];
    }
}

// R = T^-1 in place, columns in increasing order; the diagonal already holds
// 1/T(j,j) = R(j,j).  From R T = I, for i < j:
//   R(i,j) = -R(j,j) * sum_{k=i}^{j-1} R(i,k) T(k,j),
// accumulated as column updates: for each k the column R(1..k, k) times
// T(k,j) is added to rows 1..k of column j, so every row's sum still runs in
// increasing k.
void invertTriangle(double* packed, std::int32_t n)
{
    for (std::int32_t j = 2; j <= n; ++j) {
        double* cj = column(packed, j);
        for (std::int32_t k = 1; k <= j - 1; ++k) {
            const double t = cj[k - 1];  // T(k,j); rows 1..k-1 already hold partial sums
            cj[k - 1] = 0.0;
            addMultiple(cj, column(packed, k), t, k);
        }
        const double rjj = cj[j - 1];
        for (std::int32_t i = 0; i < j - 1; ++i) {
            cj[i] = -cj[i] * rjj;
        }
    }
}

// Q = R R' in place, columns in increasing order: for i <= j,
//   Q(i,j) = sum_{k=j}^{n} R(i,k) R(j,k),
// again as column updates in increasing k; column j of Q needs only the
// columns j..n of R, which are still intact.
void multiplyByTranspose(double* packed, std::int32_t n)
{
    for (std::int32_t j = 1; j <= n; ++j) {
        double* cj = column(packed, j);
        const double rjj = cj[j - 1];
        for (std::int32_t i = 0; i < j; ++i) {
            cj[i] *= rjj;
        }
        for (std::int32_t k = j + 1; k <= n; ++k) {
            const double* ck = column(packed, k);
            addMultiple(cj, ck, ck[j - 1], j);
        }
    }
}

[[noreturn]] void refuseStandardError(const std::string& what, double value, const std::string& why)
{
    throw shell::Error(shell::Error::Kind::Arithmetic,
                       what + " has the standard error " + shell::displayText(value) + " m; " + why +
                           ". The adjustment was not run.");
}

// A weight 1/sigma^2 needs a positive sigma whose square neither overflows
// nor underflows.
bool weighable(double sigma)
{
    if (!(sigma > 0.0)) {
        return false;
    }
    const double w = 1.0 / (sigma * sigma);
    return std::isfinite(w) && w > 0.0;
}

void checkStandardErrors(const Job& job)
{
    for (std::int32_t k = 1; k <= job.benchMarks; ++k) {
        const double s = job.point(k).elevationError;
        if (!weighable(s)) {
            refuseStandardError("Bench mark " + std::to_string(k), s,
                                s > 0.0 ? "its weight 1/S^2 is beyond the range of a real"
                                        : "the standard error of every bench mark must be above zero");
        }
    }
    for (std::int32_t i = 1; i <= job.observationCount(); ++i) {
        const Observation& o = job.observations[static_cast<std::size_t>(i - 1)];
        if (weighable(o.sigma)) {
            continue;
        }
        const std::string what = "Observation " + std::to_string(i) + " (from point " + std::to_string(o.from) +
                                 " to point " + std::to_string(o.to) + ")";
        std::string why = o.sigma > 0.0 ? "its weight 1/sigma^2 is beyond the range of a real"
                                        : "the standard error of every observation must be above zero";
        // Say where the value came from: the course length of a length job,
        // unless it was typed in the data window since.
        const double fromLength = courseStandardError(job.errorPerRootKm, o.length);
        const bool computed = o.sigma == fromLength || (std::isnan(o.sigma) && std::isnan(fromLength));
        if (job.kind() == JobKind::Length && computed) {
            why += " (in a length job it follows from the course length, " + shell::displayText(o.length) +
                   " m, and the error per root kilometre, " + std::to_string(job.errorPerRootKm) + " mm)";
        } else if (job.kind() == JobKind::Length) {
            why += " (the standard error " + shell::displayText(o.sigma) +
                   " was entered in the data window, not computed from the course length)";
        } else if (job.kind() == JobKind::Design) {
            why += " (a design job has no observations until they are simulated)";
        }
        refuseStandardError(what, o.sigma, why);
    }
}

void checkFinite(double value, const char* what)
{
    if (!std::isfinite(value)) {
        throw shell::arithmeticError(std::string(what) + " is beyond the range of a real");
    }
}

}  // namespace

std::int16_t CholeskySolveInvert(std::int16_t mode, std::int32_t n, double* packed, double* rhs)
{
    if (mode < 1 || mode > 3) {
        return kCholeskyBadMode;
    }
    if (n <= 0) {
        return kCholeskyOk;
    }
    if (!factorize(packed, n)) {
        return kCholeskyNotPositiveDefinite;
    }
    if (mode >= 2) {
        solve(packed, rhs, n);
    }
    if (mode != 2) {
        invertTriangle(packed, n);
        multiplyByTranspose(packed, n);
    }
    return kCholeskyOk;
}

std::string inversionFailureMessage(std::int16_t errorCode)
{
    return shell::formatMasked(errorCode, "####  ") + "Error in matrix inversion, job aborted";
}

void FormNormalEquations(const Job& job, std::vector<double>& N, std::vector<double>& U)
{
    N.assign(packedSize(job.pointCount()), 0.0);
    U.assign(static_cast<std::size_t>(job.pointCount()), 0.0);
    for (std::int32_t k = 1; k <= job.benchMarks; ++k) {
        const Point& p = job.point(k);
        const double w = 1.0 / (p.elevationError * p.elevationError);
        N[packedIndex(k, k)] += w;
        U[static_cast<std::size_t>(k - 1)] += p.elevation * w;
    }
    for (const Observation& o : job.observations) {
        const double w = 1.0 / (o.sigma * o.sigma);
        U[static_cast<std::size_t>(o.from - 1)] -= w * o.dh;
        U[static_cast<std::size_t>(o.to - 1)] += w * o.dh;
        N[packedIndex(o.from, o.from)] += w;
        N[packedIndex(o.to, o.to)] += w;
        N[packedIndex(std::min(o.from, o.to), std::max(o.from, o.to))] -= w;
    }
}

Adjustment AdjustNetwork(const Job& job)
{
    checkStandardErrors(job);
    const std::int32_t n = job.pointCount();
    const std::int32_t b = job.benchMarks;
    const std::int32_t m = job.observationCount();

    std::vector<double> N, U;
    FormNormalEquations(job, N, U);

    const std::int16_t code = CholeskySolveInvert(3, n, N.data(), U.data());
    if (code != kCholeskyOk) {
        throw shell::Error(shell::Error::Kind::Arithmetic, inversionFailureMessage(code));
    }

    Adjustment a;
    a.job = job;
    a.elevations = U;
    SolutionFigures& f = a.figures;
    double sumBench = 0.0;
    for (std::int32_t k = 1; k <= b; ++k) {
        const Point& p = job.point(k);
        const double vB = p.elevation - a.elevations[static_cast<std::size_t>(k - 1)];
        a.benchMarkResiduals.push_back(vB);
        f.vtvBenchMarks += (vB / p.elevationError) * (vB / p.elevationError);
        sumBench += vB * vB;
    }
    double sumDifferences = 0.0;
    for (const Observation& o : job.observations) {
        const double v = -o.dh - a.elevations[static_cast<std::size_t>(o.from - 1)] +
                         a.elevations[static_cast<std::size_t>(o.to - 1)];
        a.residuals.push_back(v);
        f.vtvDifferences += (v / o.sigma) * (v / o.sigma);
        sumDifferences += v * v;
    }
    if (b > 0) {
        f.rmsBenchMarks = std::sqrt(sumBench / b);
    }
    if (m > 0) {
        f.rmsDifferences = std::sqrt(sumDifferences / m);
    }
    f.degreesOfFreedom = m - n + b;
    if (f.degreesOfFreedom > 0) {
        f.varianceFactor = f.vtvDifferences / f.degreesOfFreedom;
        f.sigma0 = std::sqrt(*f.varianceFactor);
    }
    for (std::int32_t h = 1; h <= n; ++h) {
        a.elevationErrors.push_back(std::sqrt(N[packedIndex(h, h)]));
    }

    for (double x : a.elevations) checkFinite(x, "an adjusted elevation");
    for (double x : a.elevationErrors) checkFinite(x, "a standard error of an elevation");
    for (double x : a.residuals) checkFinite(x, "a residual");
    for (double x : a.benchMarkResiduals) checkFinite(x, "a bench-mark residual");
    checkFinite(f.vtvDifferences, "the VTV of the elevation differences");
    checkFinite(f.vtvBenchMarks, "the VTV of the bench marks");
    return a;
}

}  // namespace quandel
