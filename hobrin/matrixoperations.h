// Least squares of m observation equations in n unknowns, each observation
// uncorrelated with the others and weighted by its standard deviation:
//
//   B X - f = V            B m x n coefficients, f observed values, V residuals
//   P = diag(1 / sigma^2)  weights
//   N = Bt P B,  t = Bt P f,  X = N^-1 t
//   s0^2 = Vt P V / (m - n)          variance factor (m - n degrees of freedom)
//   Sx(j) = sqrt(s0^2 N^-1(j,j))     standard errors of the unknowns
//
// This module solves the problem the textbook way, forming every matrix
// (P, Bt, Bt P, N) explicitly and holding them at once, and holds what the
// optimum algorithm shares with it: the matrix types, the inversion, the
// checks of a problem and the report sections after the equations.  Units
// are those of the problem file; nothing here depends on them.
#pragma once

#include "error.h"
#include "printer.h"
#include "textsink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shell {
class FieldReader;
class ParallelReader;
}

namespace hobrin {

// A matrix of reals used with indices from 1, as the formulas count them;
// stored row by row.
class Matrix {
public:
    Matrix() = default;
    // All elements 0.
    Matrix(std::int32_t rows, std::int32_t cols);

    double& operator()(std::int32_t i, std::int32_t j) { return cells_[index(i, j)]; }
    double operator()(std::int32_t i, std::int32_t j) const { return cells_[index(i, j)]; }
    // Element (i, 1); the row's elements follow it.
    double* row(std::int32_t i) { return cells_.data() + index(i, 1); }
    const double* row(std::int32_t i) const { return cells_.data() + index(i, 1); }

    std::int32_t rows() const { return rows_; }
    std::int32_t cols() const { return cols_; }

private:
    std::size_t index(std::int32_t i, std::int32_t j) const
    {
        return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(j - 1);
    }

    std::int32_t rows_ = 0;
    std::int32_t cols_ = 0;
    std::vector<double> cells_;
};

// A vector of reals used with indices from 1.
class Vector {
public:
    Vector() = default;
    // All elements 0.
    explicit Vector(std::int32_t size) : cells_(static_cast<std::size_t>(size), 0.0) {}

    double& operator()(std::int32_t i) { return cells_[static_cast<std::size_t>(i - 1)]; }
    double operator()(std::int32_t i) const { return cells_[static_cast<std::size_t>(i - 1)]; }
    std::int32_t size() const { return static_cast<std::int32_t>(cells_.size()); }

private:
    std::vector<double> cells_;
};

// The results window as a computation sees it.
class ResultsWindow {
public:
    virtual ~ResultsWindow() = default;
    // Shows the window without waiting for it, clears it, and gives the
    // surface that takes the report lines.
    virtual shell::TextSink& showCleared() = 0;
};

// Where a report goes: always the report file, and the results window when
// the program runs with one (not in batch runs).  The two take the same
// lines except where their layouts differ: the file separates sections by
// lines holding one blank and underlines headings with dashes, the window
// leaves an empty line; a matrix row ends with one blank in the file only.
struct ReportOutput {
    shell::Printer& file;
    shell::Printer* window = nullptr;

    // Prints the same items to the window (when there is one), then to the file.
    template <typename Print>
    void both(Print print)
    {
        if (window != nullptr) {
            print(*window);
        }
        print(file);
    }

    // The printers, in the order both() prints to them.
    std::vector<shell::Printer*> printers() const
    {
        std::vector<shell::Printer*> all;
        if (window != nullptr) {
            all.push_back(window);
        }
        all.push_back(&file);
        return all;
    }
};

// Masks of the reports.
struct Masks {
    static const shell::Mask& m5();   // "######0.00000": observations, inverse, residuals, unknowns
    static const shell::Mask& m2();   // "#########0.00": normal matrix
    static const shell::Mask& m5s();  // "#####0.00000": variance factor
    static const shell::Mask& mi();   // " ##0": index of a residual or an unknown
};

// ---- Routines of the matrix-algebra way, each on indices 1 to the counts given.

// Reads the problem file: m and n as 32-bit counts, then for each equation
// i = 1..m the coefficients b(i,1)..b(i,n), f(i) and sigma(i).  Refuses,
// before sizing B, a problem without degrees of freedom and one whose
// matrices would not fit the machine's memory or whose storage estimate
// does not fit its 32-bit count; refuses a standard deviation that is not
// above 0.  Sizes B to m x n and f, sigma to m.
void ReadProblem(shell::FieldReader& in, std::int32_t& m, std::int32_t& n, Matrix& B, Vector& f, Vector& sigma);

// At(j,i) = A(i,j) for i = 1..rows, j = 1..cols.
void TransposeMatrix(const Matrix& A, Matrix& At, std::int32_t rows, std::int32_t cols);

// C(i,j) = sum over k = 1..inner, in ascending k, of A(i,k) Bm(k,j).
void MultiplyMatrices(const Matrix& A, const Matrix& Bm, Matrix& C, std::int32_t rows, std::int32_t inner,
                      std::int32_t cols);

// r(i) = sum over k = 1..inner, in ascending k, of q(k) A(i,k).
void MultiplyMatrixVector(const Matrix& A, const Vector& q, Vector& r, std::int32_t rows, std::int32_t inner);

// r(i) = p(i) - q(i).
void SubtractVectors(const Vector& p, const Vector& q, Vector& r, std::int32_t count);

// Replaces the square matrix A (n x n) by its inverse: Gauss-Jordan in place
// with the pivots taken on the diagonal in the order k = 1..n, no exchange
// of rows or columns (shell::invertGaussJordan, which spells out the steps).
//
// The normal matrix of a B of full column rank with positive weights has
// only positive pivots.  A pivot of 0 (or not a number) stops the inversion
// with shell::Error (Arithmetic).  When `before` holds the matrix as it was
// before the inversion, a pivot that has fallen to 1e-14 of the diagonal
// element it started from counts as 0 too: the unknown's column is then a
// combination of the earlier ones to within the rounding of a double, and
// its "inverse" would be rounding noise of the order of 10^14.
void InvertInPlace(Matrix& A, std::int32_t n, const Matrix* before = nullptr);

// Prints the report of the matrix-algebra way (window and file layouts).
// s0^2 and the standard errors Sx(j) = sqrt(s0^2 N^-1(j,j)) come from
// `varianceFactor`.
void WriteMatrixAlgebraReport(ReportOutput& out, std::int32_t m, std::int32_t n, std::int32_t storageBytes,
                              const Matrix& B, const Vector& f, const Vector& sigma, const Matrix& normalCopy,
                              const Matrix& normalInverse, const Vector& X, const Vector& V, double varianceFactor);

// "Start matrix algebra": reads the problem file at `inputPath`, solves the
// problem, and writes the report to `reportPath` (created anew) and, when
// `window` is given, on the results window.  Throws shell::Error when a file
// cannot be read or written, the problem file is short or malformed, or the
// problem cannot be solved (no degrees of freedom, a standard deviation not
// above 0, a singular normal matrix, values beyond the range of a real, not
// enough memory).  Every check comes before the report's first line, so a
// refused run leaves an empty report; a report file that cannot be written
// to its end is left as far as it got.
void SolveByMatrixAlgebra(const std::string& inputPath, const std::string& reportPath,
                          ResultsWindow* window = nullptr);

// ---- What the optimum algorithm shares.

// Storage estimates in bytes, in double precision from the 32-bit counts:
// the matrix-algebra way holds P, B, Bt, BtP, N, its copy and the vectors,
// 8 (m^2 + n^2 + 3mn + 5m + 2n); the optimum algorithm 8 (n^2 + 3n + m).
double MatrixAlgebraStorageBytes(std::int32_t m, std::int32_t n);
double OptimumStorageBytes(std::int32_t m, std::int32_t n);

// The two ways to the solution, for the messages that name them.
enum class Method { MatrixAlgebra, Optimum };

// A problem too large for the matrix-algebra way (Overflow): the one
// refusal a student can get past, with the optimum algorithm.
class TooLargeForMatrixAlgebra : public shell::Error {
public:
    explicit TooLargeForMatrixAlgebra(const std::string& message) : shell::Error(Kind::Overflow, message) {}
};

// "Number of storage bytes": the estimate of `method` as a 32-bit count.  An
// estimate beyond that count is refused (shell::Error, Overflow;
// TooLargeForMatrixAlgebra for that way).
std::int32_t StorageCount(Method method, std::int32_t m, std::int32_t n);

// Refuses (shell::Error, Overflow; TooLargeForMatrixAlgebra for that way) a
// run of `method` whose arrays need more bytes than the machine's memory,
// before they are allocated.  The matrix-algebra way needs its storage
// estimate; the optimum algorithm its estimate and the copy of N kept for
// the report, 8 (2 n^2 + 3n + m).
void RefuseUnlessMemoryFits(Method method, std::int32_t m, std::int32_t n);

// What follows a refusal of the matrix-algebra way: the optimum algorithm's
// storage and how to start it, in the window or in a batch run; empty when
// the optimum algorithm would refuse the problem as well.
std::string OptimumAdvice(std::int32_t m, std::int32_t n, bool inWindow);

// A problem must have at least one unknown and more equations than unknowns.
void CheckProblemSize(const shell::FieldReader& in, std::int32_t m, std::int32_t n);

// The standard deviation of equation i, just read from `in`, must be above 0:
// its weight is 1 / sigma^2.
void CheckStandardDeviation(const shell::FieldReader& in, double sigma, std::int32_t i);
void CheckStandardDeviation(const shell::ParallelReader& in, double sigma, std::int32_t i);

// After the m equations the file gives, nothing but blanks may follow: an
// equation past them would be left out without a word (shell::Error, Read,
// naming the line where the extra data starts).
void RefuseDataBeyond(shell::FieldReader& in, std::int32_t m, std::int32_t n);
void RefuseDataBeyond(shell::ParallelReader& in, std::int32_t m, std::int32_t n);

// Every element of N (as formed, before the inversion) must be a finite real.
void CheckNormalMatrix(const Matrix& N, std::int32_t n);

// The unknowns X(1..n) and the residuals V(1..m) must be finite reals.
void CheckSolution(const Vector& X, std::int32_t n, const Vector& V, std::int32_t m);

// s0^2 = sum / (m - n), with the checks that it and every s0^2 N^-1(j,j)
// (under the square root of Sx) are finite and not negative.
double VarianceFactor(double weightedSquares, std::int32_t m, std::int32_t n, const Matrix& normalInverse);

// Column of the j-th entry of a printed row, 12 (j - 1); f and sigma of an
// echoed equation are its entries n + 1 and n + 2.  Counted in 32 bits, so
// rows of any width print by the tab rule (an entry wider than its slot
// pushes the next one to the following line).
int EntryColumn(std::int32_t j);

// The sections after the equations that both reports share: "  N-Matrix"
// (N as formed, mask M2), "  N-Inverse Matrix" (M5), "  V-Vector" (index
// MI, residual M5) and "  Variance factor" (M5s).
void WriteNormalSections(ReportOutput& out, std::int32_t m, std::int32_t n, const Matrix& normalCopy,
                         const Matrix& normalInverse, const Vector& V, double varianceFactor);

// The unknowns under `heading` ("  X-Vector,           Sx " or
// "  X-vector,           Sx "): index (MI), X(j) and Sx(j) (M5).
void WriteUnknowns(ReportOutput& out, const char* heading, std::int32_t n, const Matrix& normalInverse,
                   const Vector& X, double varianceFactor);

// The message of a run whose arrays could not be allocated after all.
shell::Error OutOfMemoryError(Method method);

}  // namespace hobrin
