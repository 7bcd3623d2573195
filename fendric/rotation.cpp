#include "rotation.h"

#include "error.h"

#include <cmath>

namespace fendric {

namespace {

// The arc tangent gives the principal value in (-90, 90) degrees; the angle
// whose cosine is negative lies a half-turn away.  The result stays in
// (-180, 180] degrees.
double oppositeHalfTurn(double principal)
{
    return principal <= 0 ? principal + Pi() : principal - Pi();
}

}  // namespace

double Pi()
{
    static const double pi = 4 * std::atan(1.0);
    return pi;
}

double DegreesToRadians(double degrees)
{
    return degrees * Pi() / 180;
}

double RadiansToDegrees(double radians)
{
    return radians * 180 / Pi();
}

Matrix3 RotationMatrix(double omega, double phi, double kappa)
{
    const double cw = std::cos(omega), sw = std::sin(omega);
    const double cf = std::cos(phi), sf = std::sin(phi);
    const double ck = std::cos(kappa), sk = std::sin(kappa);
    Matrix3 m;
    m[0] = {cf * ck, cw * sk + sf * sw * ck, sw * sk - sf * cw * ck};
    m[1] = {-cf * sk, cw * ck - sf * sw * sk, sw * ck + sf * cw * sk};
    m[2] = {sf, -sw * cf, cw * cf};
    return m;
}

Angles AnglesFromMatrix(const Matrix3& m)
{
    if (m[0][0] == 0) {
        throw shell::arithmeticError(
            "division by zero: m-11 is 0 (phi or kappa at 90 degrees), so kappa and phi cannot be computed from "
            "this matrix");
    }
    if (m[2][2] == 0) {
        throw shell::arithmeticError(
            "division by zero: m-33 is 0 (omega or phi at 90 degrees), so omega cannot be computed from this matrix");
    }
    // m(1,1) = cos phi cos kappa and m(2,1) = -cos phi sin kappa; with
    // |phi| < 90 degrees cos phi > 0, so m(1,1) has the sign of cos kappa.
    double kappa = std::atan(-m[1][0] / m[0][0]);
    if (m[0][0] < 0) {
        kappa = oppositeHalfTurn(kappa);
    }
    // m(3,3) = cos omega cos phi and m(3,2) = -sin omega cos phi.
    double omega = std::atan(-m[2][1] / m[2][2]);
    if (m[2][2] < 0) {
        omega = oppositeHalfTurn(omega);
    }
    // cos kappa / m(1,1) = 1 / cos phi once kappa is in its quadrant, so the
    // quotient is tan phi.
    const double phi = std::atan(std::cos(kappa) * m[2][0] / m[0][0]);
    return {RadiansToDegrees(omega), RadiansToDegrees(phi), RadiansToDegrees(kappa)};
}

}  // namespace fendric
