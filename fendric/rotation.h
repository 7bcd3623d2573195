// The orientation (rotation) matrix of a photograph from its angles omega,
// phi, kappa, and the angles back from a matrix.  Shared with the epipolar
// program, which builds the matrices of both photographs of a pair with it.
#pragma once

#include <array>

namespace fendric {

// m[i][j]: row i, column j, both counted from 0 (m[0][0] is m(1,1)).
using Matrix3 = std::array<std::array<double, 3>, 3>;

// pi as 4 times the arc tangent of 1, the value every angle conversion uses.
double Pi();

// Decimal degrees to radians: degrees times pi, then divided by 180 (the
// product first, so the bits are the ones the reports were computed with).
double DegreesToRadians(double degrees);
// Radians to decimal degrees: radians times 180, then divided by pi.
double RadiansToDegrees(double radians);

// The orientation matrix M = K F W that turns object-space directions into
// image-space directions, omega, phi, kappa in radians:
//   W = (1, 0, 0; 0, cw, sw; 0, -sw, cw)    about the first axis by omega
//   F = (cf, 0, -sf; 0, 1, 0; sf, 0, cf)    about the second axis by phi
//   K = (ck, sk, 0; -sk, ck, 0; 0, 0, 1)    about the third axis by kappa
// so that m(3,1) = sin phi and m(2,1) = -cos phi sin kappa.  Every angle is
// valid; each element is evaluated term by term from left to right.
Matrix3 RotationMatrix(double omega, double phi, double kappa);

// Omega, phi, kappa in decimal degrees.
struct Angles {
    double omega = 0;
    double phi = 0;
    double kappa = 0;
};

// The angles of an orientation matrix, in decimal degrees:
//   kappa = atan(-m(2,1) / m(1,1))   plus or minus a half-turn where m(1,1) < 0
//   omega = atan(-m(3,2) / m(3,3))   plus or minus a half-turn where m(3,3) < 0
//   phi   = atan(cos(kappa) m(3,1) / m(1,1))   with the resolved kappa
// The arc tangent alone gives angles within +-90 degrees only; resolving the
// quadrant by the sign of cos kappa (the sign of m(1,1)) and of cos omega
// (the sign of m(3,3)) gives omega and kappa in (-180, 180], so every matrix
// made from angles with |phi| < 90 degrees gives its angles back.  Within
// +-90 degrees the results carry the bits of the plain arc tangents.
// Throws shell::Error (Arithmetic) when m(1,1) or m(3,3) is 0 (phi or kappa,
// or omega or phi, at 90 degrees): the quotients are undefined there.
Angles AnglesFromMatrix(const Matrix3& m);

}  // namespace fendric
