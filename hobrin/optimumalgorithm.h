// The optimum algorithm: the least-squares problem of the matrix-algebra way
// (see matrixoperations.h) solved without forming B, P, Bt or BtP.  Each
// observation equation  a(1) x(1) + .. + a(n) x(n) = f, weight 1 / sigma^2,
// is added to the normal equations as it is read:
//
//   N(k,l) = N(k,l) + a(k) a(l) / sigma^2,   t(k) = t(k) + f a(k) / sigma^2
//
// so that only one equation, N, t, X and the residuals V are held:
// n^2 + 3n + m reals, plus the copy of N printed in the report, instead of
// the m^2 + n^2 + 3mn + 5m + 2n of the textbook way.  The problem file is
// read a second time for the residuals V(i) = sum_j X(j) a(j) - f and their
// weighted sum of squares sum_i (V(i) / sigma(i))^2.  The file is read a
// chunk at a time, so it may be far larger than the memory.
#pragma once

#include "fieldreader.h"

#include "matrixoperations.h"

#include <cstdint>
#include <string>

namespace shell {
class FieldReader;
}

namespace hobrin {

// The report heading: titles, counts, storage estimate and the heading of
// the equations echoed while they are read (window and file layouts).
void WriteOptimumHeader(ReportOutput& out, std::int32_t m, std::int32_t n, std::int32_t storageBytes);

// Adds one equation (coefficients a(1..n), observed value f, standard
// deviation sigma > 0) to N and t.  Only the lower triangle of N is summed
// (l <= k): a(k) a(l) and a(l) a(k) are the same product, and
// MirrorNormalMatrix fills the upper triangle at the end, so every element
// holds the sum of the full textbook loop, bit for bit, in file order.
void AddEquation(const Vector& a, double f, double sigma, Matrix& N, Vector& t, std::int32_t n);
void MirrorNormalMatrix(Matrix& N, std::int32_t n);

// Second reading of the problem file, through the file the first reading
// held open: V(i) = sum_j X(j) a(j) - f(i) with the sum in ascending j, and
// sum = sum_i (V(i) / sigma(i))^2 in ascending i.  The file must not have
// changed since the first reading (shell::HeldInput refuses it), and m and n
// read again must be those given (shell::Error, Read, otherwise).
void ComputeResidualsFromFile(shell::HeldInput& input, std::int32_t n, std::int32_t m, Vector& a, const Vector& X,
                              Vector& V, double& sum);

// The rest of the report: turns `sum` into the variance factor
// s0^2 = sum / (m - n) (checked before anything is printed), then prints N as
// formed, N inverse, the residuals, s0^2 and the unknowns with their
// standard errors Sx(j) = sqrt(s0^2 N^-1(j,j)).
void WriteOptimumResults(ReportOutput& out, std::int32_t m, std::int32_t n, const Matrix& normalCopy,
                         const Matrix& normalInverse, const Vector& X, const Vector& V, double& sum);

// "Start optimum algorithm": the whole method and its report, to
// `reportPath` (created anew) and, when `window` is given, on the results
// window.  The equations are echoed as they are read, so a problem file
// that turns out short or malformed, or a standard deviation not above 0,
// leaves the report (and the window) with the equations read so far and no
// results.  Throws shell::Error as SolveByMatrixAlgebra does.
void SolveByOptimumAlgorithm(const std::string& inputPath, const std::string& reportPath,
                             ResultsWindow* window = nullptr);

}  // namespace hobrin
