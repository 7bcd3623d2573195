#include "matrixoperations.h"

#include "cores.h"
#include "fieldreader.h"
#include "gaussjordan.h"
#include "machinememory.h"
#include "numtext.h"
#include "parallelreader.h"
#include "reportfile.h"
#include "rowecho.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>

namespace hobrin {

using shell::endl;
using shell::Masked;
using shell::Tab;

Matrix::Matrix(std::int32_t rows, std::int32_t cols)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0.0)
{
}

const shell::Mask& Masks::m5()
{
    static const shell::Mask mask("######0.00000");
    return mask;
}

const shell::Mask& Masks::m2()
{
    static const shell::Mask mask("#########0.00");
    return mask;
}

const shell::Mask& Masks::m5s()
{
    static const shell::Mask mask("#####0.00000");
    return mask;
}

const shell::Mask& Masks::mi()
{
    static const shell::Mask mask(" ##0");
    return mask;
}

namespace {

// "problem.txt: line 3, field 4: " for the field just read.
template <typename Reader>
std::string at(const Reader& in)
{
    return in.name() + ": line " + std::to_string(in.line()) + ", field " + std::to_string(in.field()) + ": ";
}

std::string wholeBytes(double bytes)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", bytes);
    return text;
}

std::string bytesText(double bytes)
{
    return wholeBytes(bytes) + " bytes (" + shell::memoryText(bytes) + ")";
}

std::string problemText(std::int32_t m, std::int32_t n)
{
    return std::to_string(m) + (m == 1 ? " equation in " : " equations in ") + std::to_string(n) +
           (n == 1 ? " unknown" : " unknowns");
}

const char* methodName(Method method)
{
    return method == Method::MatrixAlgebra ? "the matrix-algebra way" : "the optimum algorithm";
}

// Bytes the arrays of a run take: the estimate, and for the optimum
// algorithm the copy of N printed in the report as well.
double bytesNeeded(Method method, std::int32_t m, std::int32_t n)
{
    if (method == Method::MatrixAlgebra) {
        return MatrixAlgebraStorageBytes(m, n);
    }
    return OptimumStorageBytes(m, n) + 8.0 * double(n) * double(n);
}

// Ends a section in the report file with the separator lines " " and " ".
void separator(shell::Printer& file)
{
    file << " " << endl;
    file << " " << endl;
}

// A section heading: an empty line and the title in the window; the
// separator lines, the title and its underline in the file.
void heading(ReportOutput& out, const char* title, const char* underline)
{
    if (out.window != nullptr) {
        *out.window << endl;
        *out.window << title << endl;
    }
    separator(out.file);
    out.file << title << endl;
    out.file << underline << endl;
}

// One matrix row per line, entry j at column 12 (j - 1); the file closes a
// row with one blank.
template <typename Entry>
void matrixRows(ReportOutput& out, std::int32_t rows, std::int32_t cols, Entry entry)
{
    for (std::int32_t i = 1; i <= rows; ++i) {
        out.both([&](shell::Printer& p) {
            for (std::int32_t j = 1; j <= cols; ++j) {
                p << Tab{EntryColumn(j)};
                entry(p, i, j);
            }
            if (&p == &out.file) {
                p << " ";
            }
            p << endl;
        });
    }
}

}  // namespace

// ---- Storage, memory and the checks of a problem

std::string OptimumAdvice(std::int32_t m, std::int32_t n, bool inWindow)
{
    try {
        RefuseUnlessMemoryFits(Method::Optimum, m, n);
        StorageCount(Method::Optimum, m, n);
    } catch (const shell::Error&) {
        return {};  // it would refuse the problem as well: no advice
    }
    return " The optimum algorithm solves the same problem in " + bytesText(OptimumStorageBytes(m, n)) +
           (inWindow ? ": use \"Start optimum algorithm\"." : ": run it with --optimum.");
}

double MatrixAlgebraStorageBytes(std::int32_t m, std::int32_t n)
{
    const double dm = m;
    const double dn = n;
    return 8.0 * (dm * dm + dn * dn + 3.0 * dm * dn + 5.0 * dm + 2.0 * dn);
}

double OptimumStorageBytes(std::int32_t m, std::int32_t n)
{
    const double dm = m;
    const double dn = n;
    return 8.0 * (dn * dn + 3.0 * dn + dm);
}

std::int32_t StorageCount(Method method, std::int32_t m, std::int32_t n)
{
    const double bytes =
        method == Method::MatrixAlgebra ? MatrixAlgebraStorageBytes(m, n) : OptimumStorageBytes(m, n);
    // Nearest whole number, a tie to the even one (the estimate is whole).
    const double count = std::nearbyint(bytes);
    if (count > double(std::numeric_limits<std::int32_t>::max())) {
        std::string message = "Overflow: the storage estimate of " + std::string(methodName(method)) + ", " +
                              bytesText(bytes) + " for " + problemText(m, n) +
                              ", does not fit the 32-bit \"Number of storage bytes\" of its report "
                              "(at most 2147483647).";
        if (method == Method::MatrixAlgebra) {
            throw TooLargeForMatrixAlgebra(message);
        }
        throw shell::Error(shell::Error::Kind::Overflow, message);
    }
    return static_cast<std::int32_t>(count);
}

void RefuseUnlessMemoryFits(Method method, std::int32_t m, std::int32_t n)
{
    const std::optional<std::uint64_t> memory = shell::machineMemoryBytes();
    const double bytes = bytesNeeded(method, m, n);
    if (!memory || bytes <= double(*memory)) {
        return;
    }
    std::string message = "Not enough memory: " + std::string(methodName(method)) + " needs " + bytesText(bytes) +
                          " for " + problemText(m, n) + ", more than the " + shell::memoryText(double(*memory)) +
                          " of memory of this machine.";
    if (method == Method::MatrixAlgebra) {
        throw TooLargeForMatrixAlgebra(message);
    }
    throw shell::Error(shell::Error::Kind::Overflow, message);
}

shell::Error OutOfMemoryError(Method method)
{
    return shell::Error(shell::Error::Kind::Overflow, "Not enough memory: the arrays of " +
                                                          std::string(methodName(method)) +
                                                          " could not be allocated for this problem.");
}

void CheckProblemSize(const shell::FieldReader& in, std::int32_t m, std::int32_t n)
{
    if (n < 1) {
        throw shell::Error(shell::Error::Kind::Read, at(in) + "the number of columns (unknowns) is " +
                                                         std::to_string(n) + "; at least 1 is needed");
    }
    if (m <= n) {
        throw shell::Error(shell::Error::Kind::Read,
                           at(in) + "the problem has " + problemText(m, n) +
                               "; least squares needs more equations (number of lines) than unknowns "
                               "(number of columns), m - n degrees of freedom for the variance factor");
    }
}

namespace {

template <typename Reader>
void checkStandardDeviation(const Reader& in, double sigma, std::int32_t i)
{
    if (!(sigma > 0.0)) {
        throw shell::Error(shell::Error::Kind::Read, at(in) + "the standard deviation of equation " +
                                                         std::to_string(i) + " is " + shell::displayText(sigma) +
                                                         "; it must be above 0 (the weight is 1 / sigma^2)");
    }
}

}  // namespace

void CheckStandardDeviation(const shell::FieldReader& in, double sigma, std::int32_t i)
{
    checkStandardDeviation(in, sigma, i);
}

void CheckStandardDeviation(const shell::ParallelReader& in, double sigma, std::int32_t i)
{
    checkStandardDeviation(in, sigma, i);
}

void CheckNormalMatrix(const Matrix& N, std::int32_t n)
{
    for (std::int32_t i = 1; i <= n; ++i) {
        for (std::int32_t j = 1; j <= n; ++j) {
            if (!std::isfinite(N(i, j))) {
                throw shell::overflowError("element (" + std::to_string(i) + ", " + std::to_string(j) +
                                           ") of the normal matrix is beyond the range of a real: the "
                                           "coefficients or weights are too large");
            }
        }
    }
}

void CheckSolution(const Vector& X, std::int32_t n, const Vector& V, std::int32_t m)
{
    for (std::int32_t j = 1; j <= n; ++j) {
        shell::finiteReal(X(j), [j] { return "unknown " + std::to_string(j); });
    }
    for (std::int32_t i = 1; i <= m; ++i) {
        shell::finiteReal(V(i), [i] { return "the residual of equation " + std::to_string(i); });
    }
}

double VarianceFactor(double weightedSquares, std::int32_t m, std::int32_t n, const Matrix& normalInverse)
{
    const double s0 = shell::finiteReal(weightedSquares / (m - n), "the weighted sum of squared residuals");
    for (std::int32_t j = 1; j <= n; ++j) {
        const double square = s0 * normalInverse(j, j);
        if (!std::isfinite(square) || square < 0.0) {
            throw shell::arithmeticError("the standard error of unknown " + std::to_string(j) +
                                         " is the square root of " + shell::displayText(square));
        }
    }
    return s0;
}

int EntryColumn(std::int32_t j)
{
    return shell::checkedInt32(12 * (std::int64_t(j) - 1), "the column of a printed entry");
}

// An equation past the m the file gives would be left out of the
// adjustment without a word.
template <typename Reader>
void RefuseDataBeyondCounts(Reader& in, std::int32_t m, std::int32_t n)
{
    if (const std::optional<int> line = in.lineOfNextField()) {
        throw shell::dataBeyondCounts(in.name(), *line,
                                      std::to_string(m) + " equations of " + std::to_string(n) + " unknowns");
    }
}

void RefuseDataBeyond(shell::FieldReader& in, std::int32_t m, std::int32_t n)
{
    RefuseDataBeyondCounts(in, m, n);
}

void RefuseDataBeyond(shell::ParallelReader& in, std::int32_t m, std::int32_t n)
{
    RefuseDataBeyondCounts(in, m, n);
}

// ---- The routines of the matrix-algebra way

void ReadProblem(shell::FieldReader& in, std::int32_t& m, std::int32_t& n, Matrix& B, Vector& f, Vector& sigma)
{
    m = in.count32();
    n = in.count32();
    CheckProblemSize(in, m, n);
    RefuseUnlessMemoryFits(Method::MatrixAlgebra, m, n);
    StorageCount(Method::MatrixAlgebra, m, n);
    B = Matrix(m, n);
    f = Vector(m);
    sigma = Vector(m);
    for (std::int32_t i = 1; i <= m; ++i) {
        for (std::int32_t j = 1; j <= n; ++j) {
            B(i, j) = in.real();
        }
        f(i) = in.real();
        sigma(i) = in.real();
        CheckStandardDeviation(in, sigma(i), i);
    }
    RefuseDataBeyond(in, m, n);
}

void TransposeMatrix(const Matrix& A, Matrix& At, std::int32_t rows, std::int32_t cols)
{
    for (std::int32_t i = 1; i <= rows; ++i) {
        for (std::int32_t j = 1; j <= cols; ++j) {
            At(j, i) = A(i, j);
        }
    }
}

void MultiplyMatrices(const Matrix& A, const Matrix& Bm, Matrix& C, std::int32_t rows, std::int32_t inner,
                      std::int32_t cols)
{
    // Row i of C gathers the rows of Bm, each scaled by A(i,k), in ascending
    // k: every C(i,j) receives the same products in the same order as the
    // loop over k for one element at a time, while Bm is read along its rows.
    for (std::int32_t i = 1; i <= rows; ++i) {
        double* c = C.row(i);
        for (std::int32_t j = 0; j < cols; ++j) {
            c[j] = 0.0;
        }
        for (std::int32_t k = 1; k <= inner; ++k) {
            const double a = A(i, k);
            const double* b = Bm.row(k);
            for (std::int32_t j = 0; j < cols; ++j) {
                c[j] = c[j] + a * b[j];
            }
        }
    }
}

void MultiplyMatrixVector(const Matrix& A, const Vector& q, Vector& r, std::int32_t rows, std::int32_t inner)
{
    for (std::int32_t i = 1; i <= rows; ++i) {
        const double* a = A.row(i);
        double sum = 0.0;
        for (std::int32_t k = 1; k <= inner; ++k) {
            sum = sum + q(k) * a[k - 1];
        }
        r(i) = sum;
    }
}

void SubtractVectors(const Vector& p, const Vector& q, Vector& r, std::int32_t count)
{
    for (std::int32_t i = 1; i <= count; ++i) {
        r(i) = p(i) - q(i);
    }
}

void InvertInPlace(Matrix& A, std::int32_t n, const Matrix* before)
{
    constexpr double kLostPivot = 1e-14;
    const auto lost = [before](std::int32_t k, double pivot) {
        return before != nullptr && std::abs(pivot) <= kLostPivot * std::abs((*before)(k, k));
    };
    const auto refused = shell::invertGaussJordan(
        A.row(1), static_cast<std::size_t>(n), static_cast<std::size_t>(A.cols()),
        [&lost](std::size_t index, double pivot) {
            const auto k = static_cast<std::int32_t>(index + 1);
            shell::finiteReal(
                pivot, [k] { return "pivot " + std::to_string(k) + " of the inversion of the normal matrix"; });
            return pivot != 0.0 && !lost(k, pivot);
        });
    if (refused) {
        // The refused pivot is still in place on the diagonal.
        const auto k = static_cast<std::int32_t>(*refused + 1);
        const double pivot = A(k, k);
        // The first pivot is the diagonal element itself, the sum of the
        // weighted squares of column 1: it is 0 only when that column is.
        // A later one falls to 0 when its column depends on those before.
        const std::string why =
            k == 1 ? "no equation gives it any weight: its column of coefficients is zero (or too small for "
                     "its squares to count)"
                   : "its column of coefficients is a combination of the columns before it";
        throw shell::arithmeticError(
            "the normal matrix is singular: pivot " + std::to_string(k) + " of its inversion is " +
            (pivot == 0.0 || !lost(k, pivot) ? shell::displayText(pivot)
                   : shell::displayText(pivot) + ", nothing against the " + shell::displayText((*before)(k, k)) +
                         " it started from") +
            ", so unknown " + std::to_string(k) + " cannot be determined: " + why);
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        for (std::int32_t j = 1; j <= n; ++j) {
            shell::finiteReal(A(i, j), [i, j] {
                return "element (" + std::to_string(i) + ", " + std::to_string(j) +
                       ") of the inverse of the normal matrix";
            });
        }
    }
}

// ---- Report sections

void WriteNormalSections(ReportOutput& out, std::int32_t m, std::int32_t n, const Matrix& normalCopy,
                         const Matrix& normalInverse, const Vector& V, double varianceFactor)
{
    heading(out, "  N-Matrix", "  ---------------------");
    matrixRows(out, n, n, [&](shell::Printer& p, std::int32_t i, std::int32_t j) {
        p << Masked{normalCopy(i, j), Masks::m2()};
    });
    heading(out, "  N-Inverse Matrix", "  ---------------------");
    matrixRows(out, n, n, [&](shell::Printer& p, std::int32_t i, std::int32_t j) {
        p << Masked{normalInverse(i, j), Masks::m5()};
    });
    heading(out, "  V-Vector", "  ----------");
    // A line a residual, a million lines for a large problem: printed on
    // worker threads a batch at a time, written in order.
    shell::RowEcho residuals(
        out.printers(), 1,
        [&V](shell::Printer& p, std::span<const double> indices) {
            for (const double i : indices) {
                p << Masked{i, Masks::mi()} << Tab{5} << Masked{V(static_cast<std::int32_t>(i)), Masks::m5()} << endl;
            }
        },
        shell::workerThreads());
    for (std::int32_t i = 1; i <= m; ++i) {
        residuals.add(double(i));
    }
    residuals.finish();
    heading(out, "  Variance factor", "  -----------------------");
    out.both([&](shell::Printer& p) { p << Masked{varianceFactor, Masks::m5s()} << endl; });
}

void WriteUnknowns(ReportOutput& out, const char* title, std::int32_t n, const Matrix& normalInverse,
                   const Vector& X, double varianceFactor)
{
    heading(out, title, "  -------------------------");
    for (std::int32_t j = 1; j <= n; ++j) {
        const double Sx = std::sqrt(varianceFactor * normalInverse(j, j));
        out.both([&](shell::Printer& p) {
            p << Masked{double(j), Masks::mi()} << Tab{5} << Masked{X(j), Masks::m5()} << Tab{20}
              << Masked{Sx, Masks::m5()} << endl;
        });
    }
}

void WriteMatrixAlgebraReport(ReportOutput& out, std::int32_t m, std::int32_t n, std::int32_t storageBytes,
                              const Matrix& B, const Vector& f, const Vector& sigma, const Matrix& normalCopy,
                              const Matrix& normalInverse, const Vector& X, const Vector& V, double varianceFactor)
{
    out.both([](shell::Printer& p) {
        p << "  Mervantis" << endl;
        p << "  Least squares with matrix algebra" << endl;
    });
    if (out.window != nullptr) {
        *out.window << endl;
    }
    separator(out.file);
    out.both([&](shell::Printer& p) {
        p << "  Number of lines =" << m << endl;
        p << "  Number of columns  =" << n << endl;
    });
    if (out.window != nullptr) {
        *out.window << endl;
    }
    out.both([&](shell::Printer& p) { p << "  Number of storage bytes  =" << storageBytes << endl; });
    if (out.window != nullptr) {
        *out.window << endl;
    }
    separator(out.file);

    out.both([](shell::Printer& p) { p << "  B-Matrix" << endl; });
    out.file << "---------" << endl;
    matrixRows(out, m, n, [&](shell::Printer& p, std::int32_t i, std::int32_t j) { p << B(i, j); });

    out.both([](shell::Printer& p) { p << "  f-Matrix,        Sigma" << endl; });
    out.file << "-------------------------" << endl;
    for (std::int32_t i = 1; i <= m; ++i) {
        out.both([&](shell::Printer& p) {
            p << i << Tab{5} << Masked{f(i), Masks::m5()} << Tab{20} << Masked{sigma(i), Masks::m5()} << endl;
        });
    }

    WriteNormalSections(out, m, n, normalCopy, normalInverse, V, varianceFactor);
    WriteUnknowns(out, "  X-Vector,           Sx ", n, normalInverse, X, varianceFactor);
}

// ---- The whole run

void SolveByMatrixAlgebra(const std::string& inputPath, const std::string& reportPath, ResultsWindow* window)
{
    try {
        shell::FieldReader in = shell::FieldReader::openStreaming(inputPath);
        shell::refuseReportOverInput(inputPath, reportPath);
        shell::ReportFile report(reportPath);
        shell::Printer file(report);

        std::int32_t m = 0;
        std::int32_t n = 0;
        Matrix B;
        Vector f;
        Vector sigma;
        try {
            ReadProblem(in, m, n, B, f, sigma);
        } catch (const TooLargeForMatrixAlgebra& e) {
            throw shell::Error(e.kind(), e.what() + OptimumAdvice(m, n, window != nullptr));
        }

        Matrix P(m, m);
        Matrix Bt(n, m);
        Matrix BtP(n, m);
        Matrix N(n, n);
        Matrix normalCopy(n, n);
        Vector t(n);
        Vector X(n);
        Vector BX(m);
        Vector V(m);
        const std::int32_t storageBytes = StorageCount(Method::MatrixAlgebra, m, n);

        for (std::int32_t i = 1; i <= m; ++i) {
            P(i, i) = 1.0 / (sigma(i) * sigma(i));
        }
        TransposeMatrix(B, Bt, m, n);
        MultiplyMatrices(Bt, P, BtP, n, m, m);
        MultiplyMatrices(BtP, B, N, n, m, n);
        CheckNormalMatrix(N, n);
        normalCopy = N;
        InvertInPlace(N, n, &normalCopy);
        MultiplyMatrixVector(BtP, f, t, n, m);
        MultiplyMatrixVector(N, t, X, n, n);
        MultiplyMatrixVector(B, X, BX, m, n);
        SubtractVectors(BX, f, V, m);
        CheckSolution(X, n, V, m);

        // sum of P(i,i) V(i)^2 in ascending i: only the diagonal of P.
        double weightedSquares = 0.0;
        for (std::int32_t i = 1; i <= m; ++i) {
            weightedSquares = weightedSquares + P(i, i) * (V(i) * V(i));
        }
        const double varianceFactor = VarianceFactor(weightedSquares, m, n, N);

        std::optional<shell::Printer> onWindow;
        if (window != nullptr) {
            onWindow.emplace(window->showCleared());
        }
        ReportOutput out{file, onWindow ? &*onWindow : nullptr};
        WriteMatrixAlgebraReport(out, m, n, storageBytes, B, f, sigma, normalCopy, N, X, V, varianceFactor);
        report.close();
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError(Method::MatrixAlgebra);
    } catch (const std::length_error&) {
        throw OutOfMemoryError(Method::MatrixAlgebra);
    }
}

}  // namespace hobrin
