#include "gaussjordan.h"

namespace shell {

namespace {

// Row k of the pivot: divided by the pivot off the diagonal, the diagonal
// element replaced by the pivot's reciprocal.
void scalePivotRow(double* rowK, std::size_t n, std::size_t k, double pivot)
{
    for (std::size_t j = 0; j < n; ++j) {
        if (j != k) {
            rowK[j] = rowK[j] / pivot;
        }
    }
    rowK[k] = 1.0 / pivot;
}

// Another row i loses a(i, k) times the scaled pivot row off column k; its
// element in column k becomes -a(i, k) / pivot, by the reciprocal already
// stored in a(k, k).
void eliminateRow(double* rowI, const double* rowK, std::size_t n, std::size_t k)
{
    const double aik = rowI[k];
    for (std::size_t j = 0; j < n; ++j) {
        if (j != k) {
            rowI[j] = rowI[j] - aik * rowK[j];
        }
    }
    rowI[k] = -aik * rowK[k];
}

}  // namespace

std::optional<std::size_t> invertGaussJordan(double* a, std::size_t n, std::size_t stride,
                                             const PivotTest& acceptPivot)
{
    for (std::size_t k = 0; k < n; ++k) {
        double* rowK = a + k * stride;
        const double pivot = rowK[k];
        if (!acceptPivot(k, pivot)) {
            return k;
        }
        scalePivotRow(rowK, n, k, pivot);
        for (std::size_t i = 0; i < n; ++i) {
            if (i != k) {
                eliminateRow(a + i * stride, rowK, n, k);
            }
        }
    }
    return std::nullopt;
}

}  // namespace shell
