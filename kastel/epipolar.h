// Epipolar geometry of a pair of photographs: the rotation into the system
// whose first axis runs along the air base, and the epipolar coordinates
// u, v of measured image points, in which a point imaged in both
// photographs has the same v.
#pragma once

#include "boxreader.h"
#include "printer.h"
#include "rotation.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kastel {

using fendric::Matrix3;

// The station values of one photograph as the window and the input file
// hold them: projection centre X, Y, Z (ground units) and omega, phi, kappa
// (decimal degrees).
using Station = std::array<double, 6>;

// One point row of the input file: point number and the image coordinates
// in the first photograph (x1, y1) and in the second (x2, y2), in the unit
// of the focal length.
struct PointRow {
    std::int16_t number = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The input file: the two stations, F, then point rows up to the end row.
struct StationFile {
    Station image1{};
    Station image2{};
    double F = 0;
    std::vector<PointRow> points;  // the rows before the end row; their count is the number of points
};

// Reads the input file (field reading): 6 reals of the first photograph,
// 6 of the second, F, then point rows (a 16-bit point number and 4 reals)
// until a row whose four coordinates are all 0 or the end of the file.
// Throws shell::Error when the file cannot be read, a field is malformed, a
// row is cut off by the end of the file, or there are more than 32767 rows.
StationFile ReadStationFile(const std::string& path);

// The typed station boxes as Compute reads them, each with the name its
// label gives it in the window: X, Y, Z, omega, phi, kappa of the first
// photograph (Text1(0..5)), the same of the second (Text2(0..5)) and F
// (Text3(0)).  The other boxes are not read: x, y, u, v show the last point
// transformed, and a-o, t-o, s-o are notes the computation never uses, so
// they may hold anything.
struct WindowTexts {
    std::array<shell::TypedText, 6> image1{{{"", "X-1"},
                                            {"", "Y-1"},
                                            {"", "Z-1"},
                                            {"", "Omega-1"},
                                            {"", "Phi-1"},
                                            {"", "Kappa-1"}}};
    std::array<shell::TypedText, 6> image2{{{"", "X-2"},
                                            {"", "Y-2"},
                                            {"", "Z-2"},
                                            {"", "Omega-2"},
                                            {"", "Phi-2"},
                                            {"", "Kappa-2"}}};
    shell::TypedText F{"", "F"};
};

// The values behind the boxes an input file filled: a station value of the
// file is taken as read, every bit, while its box is not edited.
struct KeptValues {
    std::array<shell::BoxValue, 6> image1;
    std::array<shell::BoxValue, 6> image2;
    shell::BoxValue F;
};

// The boxes after an input file was read: the display texts of the station
// values and of F, the values themselves kept in `kept`.
WindowTexts StationTexts(const StationFile& file, KeptValues& kept);

// The values the computation works with.
struct WindowValues {
    Station image1{};
    Station image2{};
    double F = 0;
};

// Reads every box with the box reader (shell/core/boxreader.h), row by row
// as they stand on the screen (X-1, X-2, F, Y-1, Y-2, Z-1, ...), so that
// the first slip the student meets is the one named.  Coordinates and
// angles are any reals; F is a focal length, the distance from the
// projection centre to the image plane, and must be above 0: with F = 0
// every point would fall on u = v = 0, and a negative F would mirror the
// image through the projection centre.  Throws the refusal (shell::Error,
// kind Typed, naming the box) before anything is computed.
// A box that still shows what the file put there gives the file's value
// (`kept`).
WindowValues ReadWindowValues(const WindowTexts& texts, const KeptValues& kept);

// pi / 180, pi being 4 times the arc tangent of 1.
double DegreeFactor();

// ME = R1(s) R2(t) R3(a), s, t, a in radians, with
//   R1(x) = (1, 0, 0; 0, cos x, sin x; 0, -sin x, cos x)
//   R2(x) = (cos x, 0, -sin x; 0, 1, 0; sin x, 0, cos x)
//   R3(x) = (cos x, sin x, 0; -sin x, cos x, 0; 0, 0, 1)
// written out element by element (ME(1,1) = cos t cos a, ...).
Matrix3 EpipolarMatrix(double s, double t, double a);

// P Q, each element summed over k = 1, 2, 3 onto a start of 0.
Matrix3 Multiply3x3(const Matrix3& P, const Matrix3& Q);
Matrix3 Transpose(const Matrix3& m);

// The direction a of the air base (bx, by) in the XY plane, radians in
// (-pi, pi], measured from the X axis towards the Y axis, from photograph 1
// to photograph 2: atan(by / bx) where bx > 0, that value plus or minus a
// half-turn where bx < 0, +-pi/2 where bx = 0.  The base must not be
// vertical (bx = by = 0).
double BaseDirection(double bx, double by);

// The rotation into the epipolar system and the matrices of both
// photographs, angles in radians.
struct EpipolarMatrices {
    double s = 0;  // about the base: the mean of the two omegas
    double t = 0;  // the base's tilt: atan(-bz / sqrt(by^2 + bx^2))
    double a = 0;  // the base's direction, see BaseDirection
    Matrix3 ME{};   // object space to epipolar system
    Matrix3 ME1{};  // image 1 to epipolar system: ME M1 transposed
    Matrix3 ME2{};  // image 2 to epipolar system: ME M2 transposed
};

// From the window values: base b = centre 2 - centre 1; a, t as above,
// s = (omega1 + omega2) times the degree factor / 2; ME from s, t, a; M1, M2
// by the rotation-matrix routine from each photograph's angles times the
// degree factor.  Throws shell::Error (Arithmetic) for a vertical base and
// (Overflow) when a value is beyond the range of a real.
EpipolarMatrices ComputeEpipolarMatrices(const WindowValues& values);

// Epipolar coordinates of an image point (x, y) of photograph k with MEk:
// w = MEk (x, y, -F), each row summed onto 0 in component order; then
// u = w1 (-F) / w3 and v = w2 (-F) / w3, the product first.
struct EpipolarPoint {
    double u = 0;
    double v = 0;
};
// Throws shell::Error (Arithmetic) when w3 is 0 (the ray runs parallel to
// the epipolar image plane) and (Overflow) when u or v is beyond the range
// of a real; `where` names the point in the message.
EpipolarPoint EpipolarCoordinates(const Matrix3& MEk, double x, double y, double F, const std::string& where);

struct PointResult {
    PointRow row;
    EpipolarPoint image1;
    EpipolarPoint image2;
};

// "Compute": the matrices and, when an input file is chosen, the epipolar
// coordinates of its points in file order.  Everything is computed before
// anything is shown or written, so a refusal (shell::Error) changes nothing.
struct EpipolarRun {
    EpipolarMatrices matrices;
    std::vector<PointResult> points;
};
EpipolarRun ComputeEpipolar(const WindowValues& values, const std::vector<PointRow>* points);

// The report of one computation.  `numberOfPoints` is the count of the
// last input file read; `points` is null when no input file is chosen (no
// point lines then).  The station block has the eight lines X, Y, Z, omega,
// phi, kappa, x, y; x and y belong to the point being transformed, and the
// station data are listed before any point is, so they stand at 0.
void WriteEpipolarReport(shell::Printer& out, const WindowValues& values, std::int16_t numberOfPoints,
                         const std::vector<PointRow>* points, const EpipolarRun& run);

// Without a window: choose the input file, choose the report, "Compute", in
// a window whose boxes were empty.  The report is created anew.  Throws
// shell::Error when a file cannot be read or written or the computation
// refuses.
void RunBatch(const std::string& inputPath, const std::string& reportPath);

}  // namespace kastel
