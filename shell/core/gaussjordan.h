// The inversion of the small normal and condition matrices of least
// squares: Gauss-Jordan elimination in place, pivots on the diagonal.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace shell {

/**
 * Decides whether elimination may divide by a pivot.
 *
 * @param[in] k the pivot's row and column, counted from 0.
 * @param[in] pivot its value when its turn comes.
 * @return true to go on with this pivot, false to refuse it.
 *
 * Each program states singularity in its own terms: a pivot of exactly 0, a
 * magnitude below a fixed threshold, or a pivot fallen to a small fraction
 * of the diagonal element it started from.  The test may also throw; the
 * exception leaves invertGaussJordan as it is, with the matrix partly
 * eliminated.
 **********************************************************************/
using PivotTest = std::function<bool(std::size_t k, double pivot)>;

/**
 * Replaces a square matrix by its inverse, in place.
 *
 * @param[in,out] a the first element of the matrix, stored row by row.
 * @param[in] n the order of the matrix (0 leaves it as it is).
 * @param[in] stride the distance between the starts of two rows, in
 *   elements; at least \e n (larger when the matrix is the upper left
 *   corner of a bigger array, whose other elements stay untouched).
 * @param[in] acceptPivot the singularity test, asked once for each pivot
 *   before it is used.
 * @return nothing when every pivot was accepted and \e a holds the inverse;
 *   otherwise the index k (from 0) of the first pivot refused.
 *
 * The elimination takes the pivots on the diagonal in the order k = 0, 1,
 * ..., n - 1, without search and without exchange of rows or columns.  For
 * each k, with p the pivot a(k, k):
 *   - a(k, j) = a(k, j) / p for j != k, then a(k, k) = 1 / p;
 *   - for every other row i, a(i, j) = a(i, j) - a(i, k) a(k, j) for
 *     j != k, then a(i, k) = -a(i, k) a(k, k).
 * Every result is rounded after each operation in exactly this order, so
 * that reports computed with it carry the same digits on every machine.
 *
 * This needs no pivot search for the matrices least squares inverts: a
 * normal matrix B<sup>T</sup> P B of full column rank with positive
 * weights, or a condition matrix of independent conditions, is symmetric
 * positive definite, and so are the matrices left by each step; their
 * diagonal pivots stay positive.  A dependent column brings a pivot to 0,
 * or to rounding noise, which the test refuses.
 *
 * On refusal the elimination stops before touching row k: the rows are
 * partly eliminated, and a(k, k) still holds the refused pivot, so that
 * the caller can name it in its message.  Units: the inverse has the
 * reciprocal units of the matrix; the routine itself is unit-free.  No
 * check is made that the result is finite; a caller that must show it
 * checks it.
 **********************************************************************/
std::optional<std::size_t> invertGaussJordan(double* a, std::size_t n, std::size_t stride,
                                             const PivotTest& acceptPivot);

}  // namespace shell
