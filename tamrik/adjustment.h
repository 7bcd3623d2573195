// Affine transformation between control points (x, y) and measured points
// (u, v), for example digitizer or image coordinates:
//
//   x = a + b u + c v        y = g + h u + k v
//
// fitted by generalized least squares: the control and the measured
// coordinates are all observations with standard errors, so every point pair
// gives one condition equation per coordinate, in which both sides are
// corrected.  Units are those of the input file (any length unit, the same
// for all points); b, c, h, k are scale-and-rotation factors without unit.
#pragma once

#include "error.h"
#include "printer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {
class FieldReader;
}

namespace tamrik {

// The title that heads every report of the suite.
inline constexpr const char* kSuiteTitle = "Mervantis";

// Point pair i (0-based here, numbered i + 1 in the report) is control point
// (X[i], Y[i]) and measured point (u[i], v[i]).  The per-point standard errors
// are copies of the file's Sx, Sy, Su, Sv; the point numbers are read and not
// used.
struct PointData {
    std::string title;
    double Sx = 0, Sy = 0, Su = 0, Sv = 0;
    std::int32_t m = 0;  // number of point pairs
    std::vector<double> idC, X, Y;
    std::vector<double> idM, u, v;
    std::vector<double> sX, sY, sU, sV;
    // What the student may not expect of the reading (an odd number of
    // records, lines after the closing record), for a note.
    std::vector<std::string> notes;
};

// Reads the input file (field reading):
//   title; Sx, Sy, Su, Sv; records "number, coordinate, coordinate" (the
//   number a 16-bit whole number) up to a record of three zeros.
// The records before the zero record are counted; m = count / 2 rounded to
// the nearest whole number, a tie to the even one (7, 8 and 9 records all
// give 4 pairs).  The first m records are the control points, the next m the
// measured points in the same order; with an odd count the zero record
// itself is read as the last measured point (0, 0), and with a larger odd
// count the last record is not used; both are told in `notes`, as are lines
// after the closing record, which are not read.
// Throws shell::Error (Read, Overflow, File) naming the file, line and field;
// then nothing is returned.
PointData ReadPointData(shell::FieldReader& in);
PointData ReadPointData(const std::string& inputPath);

// The heading of the report and of the help window: eight blanks and the
// suite title, four blanks and the job's title, then four blanks that the
// next printed line continues.
void PrintHeading(shell::Printer& out, const std::string& title);

// The 15 lines of the help window: the structure of the input file with the
// example of four point pairs.
void PrintSampleInput(shell::Printer& out);

// Inverts the n x n matrix `a` (row-major) in place by Gauss-Jordan
// elimination with the pivots taken on the diagonal in order, without
// search or exchanges (shell::invertGaussJordan, which spells out the steps).
// Meant for the symmetric positive definite normal matrices of least
// squares, whose diagonal pivots stay positive.  Returns false, with the
// matrix partly changed, when a pivot's magnitude is below 1e-20 (singular).
bool InvertChecked(double* a, int n);

using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;  // [row][column]

bool InvertChecked(Matrix3& a);

// A normal matrix that cannot be inverted: the points do not fix the
// transformation.  The run of the program ends after the message.
class SingularMatrix : public shell::Error {
public:
    explicit SingularMatrix(const std::string& message) : shell::Error(Kind::Arithmetic, message) {}
};

// Parameters of the two equations: pX = (a, b, c), pY = (g, h, k).
struct Parameters {
    Vector3 pX{};
    Vector3 pY{};
};

// The disturbance of the approximate values that shows the step converging
// from a poorer start: Dx = (a / 100, b / 10, c / 10), Dy = (g / 1000,
// h / 10, k / 10), added to the fitted values.
struct Perturbation {
    Vector3 dX{};
    Vector3 dY{};
};

struct ApproximateValues {
    Parameters fit;                            // unweighted fit ("possible correct values")
    std::optional<Perturbation> perturbation;  // when the values were disturbed
    Parameters start;                          // fit plus perturbation: where the step starts
};

// Approximate values: the unweighted least-squares fit of X and of Y to
// (1, u, v), from the normal equations N p = r summed point by point, N
// inverted by InvertChecked, and, when `perturb` is set, disturbed as
// described at Perturbation.
// Throws SingularMatrix (fewer than three pairs, or points that do not span
// the plane) and shell::Error (Overflow) for sums beyond the range of a real.
ApproximateValues ComputeApproximateValues(const PointData& data, bool perturb);

// Where lines of the approximate values go: the two differ in a few lines.
enum class Target { Window, Report };
void PrintApproximateValues(shell::Printer& out, Target target, const ApproximateValues& values);

// Everything one generalized least-squares step computes (i = 0..m-1).
struct StepValues {
    std::vector<double> fx, fy;    // misclosures X - (a + b u + c v), Y - (g + h u + k v)
    std::vector<double> Wcx, Wcy;  // weights of the conditions
    Matrix3 Nx{}, Ny{};            // normal matrices (the "Qx", "Qy" of the report)
    Vector3 ux{}, uy{};            // right-hand sides
    Matrix3 NxInverse{}, NyInverse{};
    Vector3 dX{}, dY{};            // parameter corrections
    std::vector<double> kx, ky;    // correlates
    // Corrections of the observations, row 3i + j for point i and j = 0, 1, 2
    // for its control coordinate, u and v: Vx from the x equation, Vy from
    // the y equation.
    std::vector<double> Vx, Vy;
    double vPvx = 0, vPvy = 0;
    std::int32_t dof = 0;          // 2m - 3
    double Sox = 0, Soy = 0;       // standard errors of unit weight
    Vector3 solutionX{}, solutionY{};    // parameters plus corrections
    Vector3 deviationX{}, deviationY{};  // their standard deviations
};

// One step of generalized least squares (conditions with parameters) from
// the parameters `start`, for the x and the y equation independently.  For
// the x equation and point i, with the row r = (1, u, v):
//   condition   X - a - b u - c v = 0, misclosure fx = X - (a + b u + c v)
//   weight      Wcx = 1 / (sX^2 + (b sU)^2 + (c sV)^2)   (the variance of the
//               condition propagated from X, u and v)
//   normals     Nx = sum Wcx r' r,  ux = sum Wcx fx r',  dX = Nx^-1 ux
//   correlate   kx = (fx - r dX) Wcx
//   corrections V = kx (-1, b, c) * (sX^2, sU^2, sV^2)  for X, u, v
//   vPvx = sum V^2 / variance,  Sox = sqrt(vPvx / (2m - 3)),
//   standard deviation of a, b, c = sqrt(Nx^-1 diagonal) Sox;
// the y equation likewise with Y, (g, h, k), sY.  The solution (start plus
// correction) is printed, not kept: the step from the same start gives the
// same output every time.
//
// Writes report sections 0 to 4 (both targets), inverts the normal matrices
// (SingularMatrix after those sections when either is singular), then
// sections 5 to 9 (report) and 10 and 11 (both).  Throws shell::Error
// (Overflow, Arithmetic) before a section that would show a number beyond
// the range of a real or a square root of a negative number.
StepValues GeneralizedLsStep(const PointData& data, const Parameters& start, shell::Printer& window,
                             shell::Printer& report);

}  // namespace tamrik
