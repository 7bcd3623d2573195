#include "affine.h"

#include "numtext.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace pelorin {

namespace {

const shell::Mask kNumberMask("####");
const shell::Mask kResidualMask("#####.###");
const shell::Mask kSigmaMask("#####.######");
const shell::Mask kParameterMask("####.######");

constexpr const char* kColumnGap = "        ";

// The sums of the normal equations over points 1..n.
struct NormalSums {
    double n = 0;
    double Sx = 0, Sy = 0, Sxx = 0, Syy = 0, Sxy = 0;
    double RX1 = 0, RX2 = 0, RX3 = 0;
    double RY1 = 0, RY2 = 0, RY3 = 0;
};

NormalSums accumulate(const ControlPointTable& table)
{
    NormalSums s;
    s.n = table.n;
    for (int i = 1; i <= table.n; ++i) {
        const ControlPoint& p = table.points[std::size_t(i)];
        s.Sx += p.x;
        s.Sy += p.y;
        s.Sxx += p.x * p.x;
        s.Syy += p.y * p.y;
        s.Sxy += p.x * p.y;
        s.RX1 += p.X;
        s.RX2 += p.X * p.x;
        s.RX3 += p.X * p.y;
        s.RY1 += p.Y;
        s.RY2 += p.Y * p.x;
        s.RY3 += p.Y * p.y;
    }
    return s;
}

// Each term is multiplied from the left, as written, so that the digits do
// not depend on how a compiler would regroup the products.
double determinant(const NormalSums& s)
{
    return 2 * s.Sx * s.Sy * s.Sxy + s.n * s.Sxx * s.Syy - s.Sy * s.Sy * s.Sxx - s.n * (s.Sxy * s.Sxy)
           - s.Sx * s.Sx * s.Syy;
}

struct Solved3 {
    double c1, c2, c3;
};

// Cramer's rule for one coordinate: R1, R2, R3 are sum X, sum X x, sum X y
// (or the same with Y).
Solved3 cramer(const NormalSums& s, double D, double R1, double R2, double R3)
{
    const double c1 = (R1 * s.Sxx * s.Syy + R2 * s.Sy * s.Sxy + R3 * s.Sx * s.Sxy - R3 * s.Sxx * s.Sy
                       - R1 * (s.Sxy * s.Sxy) - R2 * s.Sx * s.Syy)
                      / D;
    const double c2 = (s.n * R2 * s.Syy + R1 * s.Sxy * s.Sy + R3 * s.Sx * s.Sy - s.Sy * s.Sy * R2
                       - s.n * R3 * s.Sxy - R1 * s.Sx * s.Syy)
                      / D;
    const double c3 = (s.n * R3 * s.Sxx + R2 * s.Sx * s.Sy + R1 * s.Sx * s.Sxy - R1 * s.Sxx * s.Sy
                       - s.n * R2 * s.Sxy - s.Sx * s.Sx * R3)
                      / D;
    return {c1, c2, c3};
}

void requireFinite(const AffineSolution& f)
{
    const AffineParameters& p = f.parameters;
    shell::finiteReal(p.A1, "the affine parameter A1");
    shell::finiteReal(p.A2, "the affine parameter A2");
    shell::finiteReal(p.A3, "the affine parameter A3");
    shell::finiteReal(p.B1, "the affine parameter B1");
    shell::finiteReal(p.B2, "the affine parameter B2");
    shell::finiteReal(p.B3, "the affine parameter B3");
    shell::finiteReal(f.sigmaX, "sigma x");
    shell::finiteReal(f.sigmaY, "sigma y");
    shell::finiteReal(f.rms, "the RMS");
}

}  // namespace

std::string PointBox(int point)
{
    return "Point " + std::to_string(point);
}

std::string XBox(int point)
{
    return "X of point " + std::to_string(point);
}

std::string YBox(int point)
{
    return "Y of point " + std::to_string(point);
}

std::int16_t ControlPointCount(const shell::TypedText& answer)
{
    return static_cast<std::int16_t>(shell::typedWholeBetween(answer, kMinControlPoints, kMaxControlPoints));
}

namespace {

// One side of an "X, Y" answer: a side left empty is named as such, since
// "the box is empty" would not tell which side of the comma is missing.
double coordinate(std::string_view text, const std::string& box, const char* where)
{
    const shell::TypedText typed{std::string(text), box};
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
        throw shell::typedRefusal(typed, std::string("nothing is typed ") + where + " the comma");
    }
    return shell::typedReal(typed);
}

}  // namespace

MapCoordinates ParseMapCoordinates(std::string_view answer, int point)
{
    const shell::TypedText whole{std::string(answer), PointBox(point)};
    if (answer.find_first_not_of(" \t") == std::string_view::npos) {
        throw shell::typedRefusal(whole, "the box is empty");
    }
    const std::size_t comma = answer.find(',');
    if (comma == std::string_view::npos) {
        throw shell::typedRefusal(whole, shell::quotedTyped(answer) + " has no comma between X and Y");
    }
    const double X = coordinate(answer.substr(0, comma), XBox(point), "before");
    const double Y = coordinate(answer.substr(comma + 1), YBox(point), "after");
    return {X, Y};
}

AffineSolution SolveAffine(const ControlPointTable& table)
{
    AffineSolution f;
    const NormalSums s = accumulate(table);
    f.determinant = determinant(s);
    if (f.determinant == 0) {
        f.outcome = AffineSolution::Outcome::ZeroDeterminant;
        return f;
    }
    if (table.n == 2) {
        f.outcome = AffineSolution::Outcome::Failed;
        f.error = shell::Error(shell::Error::Kind::Arithmetic,
                               "Two control points cannot give an RMS (its divisor n - 2 is 0), "
                               "solution is rejected");
        return f;
    }

    const Solved3 a = cramer(s, f.determinant, s.RX1, s.RX2, s.RX3);
    const Solved3 b = cramer(s, f.determinant, s.RY1, s.RY2, s.RY3);
    AffineParameters p{a.c1, a.c2, a.c3, b.c1, b.c2, b.c3};

    double SVX = 0;
    double SVY = 0;
    for (int i = 1; i <= table.n; ++i) {
        const ControlPoint& c = table.points[std::size_t(i)];
        const double vx = p.A1 + p.A2 * c.x + p.A3 * c.y - c.X;
        const double vy = p.B1 + p.B2 * c.x + p.B3 * c.y - c.Y;
        f.vx.push_back(vx);
        f.vy.push_back(vy);
        SVX += vx * vx;
        SVY += vy * vy;
    }
    f.rms = std::sqrt((SVX + SVY) / (s.n - 2));
    f.sigmaX = std::sqrt(SVX / (s.n - 1));
    f.sigmaY = std::sqrt(SVY / (s.n - 1));
    f.parameters = p;

    try {
        requireFinite(f);
    } catch (const shell::Error& e) {
        f = AffineSolution{};
        f.outcome = AffineSolution::Outcome::Failed;
        f.error = shell::Error(e.kind(), std::string(e.what()) + ", solution is rejected");
        return f;
    }
    f.outcome = AffineSolution::Outcome::Solved;
    return f;
}

void PrintResidualReport(shell::Printer& out, const AffineSolution& solution)
{
    out << "Residuals of map coords" << shell::endl;
    out << shell::endl;
    for (std::size_t k = 0; k < solution.vx.size(); ++k) {
        out << shell::Masked{double(k + 1), kNumberMask} << kColumnGap << shell::Masked{solution.vx[k], kResidualMask}
            << kColumnGap << shell::Masked{solution.vy[k], kResidualMask} << shell::endl;
    }
    out << shell::endl;
    out << " " << shell::kSmallSigma << "x  = " << shell::Masked{solution.sigmaX, kSigmaMask} << shell::endl;
    out << " " << shell::kSmallSigma << "y  = " << shell::Masked{solution.sigmaY, kSigmaMask} << shell::endl;
    out << " RMS = " << shell::Masked{solution.rms, kSigmaMask} << shell::endl;
    out << shell::endl;
    const AffineParameters& p = solution.parameters;
    const std::pair<const char*, double> rows[] = {{" A1 = ", p.A1}, {" A2 = ", p.A2}, {" A3 = ", p.A3},
                                                   {" B1 = ", p.B1}, {" B2 = ", p.B2}, {" B3 = ", p.B3}};
    for (const auto& [name, value] : rows) {
        out << name << shell::Masked{value, kParameterMask} << shell::endl;
    }
}

double ResidualLength(const AffineSolution& solution, std::size_t k)
{
    return std::hypot(solution.vx[k - 1], solution.vy[k - 1]);
}

namespace {

double longestResidual(const AffineSolution& solution)
{
    double longest = 0;
    for (std::size_t k = 1; k <= solution.vx.size(); ++k) {
        longest = std::max(longest, ResidualLength(solution, k));
    }
    return longest;
}

}  // namespace

std::optional<std::size_t> LargestResidual(const AffineSolution& solution)
{
    if (solution.vx.size() <= std::size_t(kMinControlPoints) || longestResidual(solution) < kNegligibleResidual) {
        return std::nullopt;
    }
    std::size_t largest = 1;
    for (std::size_t k = 2; k <= solution.vx.size(); ++k) {
        if (ResidualLength(solution, k) > ResidualLength(solution, largest)) {
            largest = k;
        }
    }
    return largest;
}

int ResidualDecimals(const AffineSolution& solution)
{
    const double longest = longestResidual(solution);
    if (longest < kNegligibleResidual || longest >= 0.01) {
        return 2;
    }
    // 0.004 has its first digit in the third decimal: show four.
    const int firstDigit = -int(std::floor(std::log10(longest)));
    return std::min(6, firstDigit + 1);
}

bool AcceptsSolution(const std::optional<std::string>& answer)
{
    return !(answer && (*answer == "n" || *answer == "N"));
}

}  // namespace pelorin
