#include "adjustment.h"

#include "fieldreader.h"
#include "gaussjordan.h"
#include "numtext.h"

#include <cmath>
#include <optional>
#include <initializer_list>

namespace tamrik {

namespace {

using shell::endl;
using shell::Masked;
using shell::Tab;

const shell::Mask kMask8("########.00000000");
const shell::Mask kMask9("########.000000000");
const shell::Mask kCorrectionMask("##0.000000000");
const shell::Mask kUnitWeightMask("##0.00000000");

constexpr const char* kApproximateSingular =
    "Singular matrix invertion to calculate approximate values, you may rearrange input file data";
constexpr const char* kBxSingular = "Singular Bx-matrix invertion to calculate solution values";
constexpr const char* kBySingular = "Singular By-matrix invertion to calculate solution values";

// The pivot below which InvertChecked calls a matrix singular.
constexpr double kSingularPivot = 1e-20;

// Three parameters or coefficients on one line, each unmasked and followed by
// five blanks.
void printUnmaskedRow(shell::Printer& out, const Vector3& values)
{
    for (double value : values) {
        out << value << "     ";
    }
    out << endl;
}

// Parameters on one line, each with the 8-decimal mask followed by ",  ".
void printParameterRow(shell::Printer& out, const Vector3& values)
{
    for (double value : values) {
        out << Masked{value, kMask8} << ",  ";
    }
    out << endl;
}

bool finite(std::initializer_list<double> values)
{
    for (double value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

bool finite(const Vector3& v)
{
    return finite({v[0], v[1], v[2]});
}

bool finite(const Matrix3& a)
{
    return finite(a[0]) && finite(a[1]) && finite(a[2]);
}

// Reals past the double range would print as "Inf" or "NaN": the
// computation stops before showing them.  `what` names the quantities.
shell::Error beyondRange(const std::string& what)
{
    return shell::overflowError(what + " beyond the range of a real");
}

void requireFinite(bool isFinite, const std::string& what)
{
    if (!isFinite) {
        throw beyondRange(what);
    }
}

std::string ofPoint(const char* what, std::size_t i)
{
    return std::string(what) + " of point " + std::to_string(i + 1) + " are";
}

// p = N^-1 r, the sum taken over k ascending.
Vector3 multiply(const Matrix3& inverse, const Vector3& r)
{
    Vector3 p{};
    for (std::size_t a = 0; a < 3; ++a) {
        double sum = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            sum += inverse[a][k] * r[k];
        }
        p[a] = sum;
    }
    return p;
}

// The weight of one condition: the reciprocal of its variance propagated from
// the control coordinate (factor -1) and from u and v (factors b and c, or h
// and k).
double conditionWeight(double sControl, double b, double sU, double c, double sV, std::size_t point)
{
    const double variance = sControl * sControl + (b * sU) * (b * sU) + (c * sV) * (c * sV);
    // Standard errors so large that the variance overflows would give a
    // weight of 0, and the normal matrix would look singular.
    shell::finiteReal(variance, [point] {
        return "the variance of a condition of point " + std::to_string(point + 1) + ", from its standard errors,";
    });
    if (variance == 0) {
        throw shell::arithmeticError("division by zero: the condition of point " + std::to_string(point + 1) +
                                     " has no variance (its standard errors are 0, or too small to square)");
    }
    return 1 / variance;
}

// A correction's share of vPv, V^2 / variance.  An observation with a
// standard error of 0 is free of error: its correction kBQ is 0 and so is
// its share (the limit of k^2 B^2 Q), not 0 / 0.
double weightedSquare(double correction, double variance)
{
    return variance == 0 ? 0.0 : correction * correction / variance;
}

void printStepHeader(shell::Printer& out)
{
    out << "  " << endl;
    out << " GENERALIZED LEAST SQUARES OPTIMUM ALGORITHM " << endl;
    out << " -------------------------------------------------------- " << endl;
    out << " ******************************************************** " << endl;
    out << "  " << endl;
    out << "  f-vector for x and y " << endl;
    out << " ------------------------------- " << endl;
    out << " fx-vector  " << endl;
}

void printMisclosures(shell::Printer& out, const StepValues& s)
{
    for (double f : s.fx) {
        out << Masked{f, kMask8} << ",  ";
    }
    out << endl;
    out << " fy-vector  " << endl;
    for (double f : s.fy) {
        out << Masked{f, kMask9} << ",  ";
    }
    out << endl;
}

void printWeights(shell::Printer& out, const StepValues& s)
{
    out << "  " << endl;
    out << "  Wc-matrix Wcx, Wcy diagonal elements" << endl;
    out << " -------------------------------------------- " << endl;
    for (std::size_t i = 0; i < s.Wcx.size(); ++i) {
        out << Masked{s.Wcx[i], kMask9} << "        " << Masked{s.Wcy[i], kMask9} << endl;
    }
}

// The rows (1, u, v) of the design matrix, the same for both equations.
void printDesignRows(shell::Printer& out, const PointData& data)
{
    out << " " << endl;
    out << "  B-matrix" << endl;
    out << " -------------" << endl;
    for (std::size_t i = 0; i < data.u.size(); ++i) {
        out << 1 << Tab{15} << data.u[i] << Tab{30} << data.v[i] << endl;
    }
}

void printNormalMatrices(shell::Printer& out, const StepValues& s)
{
    out << " " << endl;
    out << " " << endl;
    out << " Qx-matrix, Qy-matrix" << endl;
    out << " ---------------------------" << endl;
    for (std::size_t c = 0; c < 3; ++c) {
        out << s.Nx[c][0] << "  " << s.Nx[c][1] << "  " << s.Nx[c][2] << Tab{90};
        out << s.Ny[c][0] << "  " << s.Ny[c][1] << "  " << s.Ny[c][2] << endl;
    }
    out << " " << endl;
}

void printSolutionRow(shell::Printer& out, const Vector3& solution, const Vector3& correction)
{
    for (std::size_t e = 0; e < 3; ++e) {
        out << Masked{solution[e], kMask9} << ",     " << Masked{correction[e], kMask9} << ",     ";
    }
    out << endl;
}

void printSolution(shell::Printer& out, const StepValues& s)
{
    static constexpr const char* kRule = " -------------------------------------------------------------------------  ";
    out << "  " << endl;
    out << " Solution values for X, a, b, c:  X = a + bu + cv are  " << endl;
    out << kRule << endl;
    printSolutionRow(out, s.solutionX, s.dX);
    out << "  " << endl;
    out << " solution values for Y, g, h, k:  Y = g + hu + kv are  " << endl;
    out << kRule << endl;
    printSolutionRow(out, s.solutionY, s.dY);
}

void printCorrections(shell::Printer& out, const StepValues& s)
{
    out << "  " << endl;
    out << " Corrections to observed values are:  " << endl;
    out << " -------------------------------------------------  " << endl;
    out << "  No.          Vx                                        Vy" << endl;
    for (std::size_t row = 0; row < s.Vx.size(); ++row) {
        // The table numbers its points as 16-bit whole numbers.
        const std::int16_t point =
            shell::checkedInt16(static_cast<std::int64_t>(row / 3 + 1), "the point number of the corrections table");
        out << point << Tab{7} << Masked{s.Vx[row], kCorrectionMask} << ",  " << Tab{40}
            << Masked{s.Vy[row], kCorrectionMask} << endl;
    }
}

void printInverse(shell::Printer& out, const char* equation, const Matrix3& inverse)
{
    out << "  " << endl;
    out << " Q-Inverse matrix for " << equation << "  " << endl;
    out << " ------------------------------- " << endl;
    for (const Vector3& row : inverse) {
        printUnmaskedRow(out, row);
    }
}

void printUnitWeightErrors(shell::Printer& out, const StepValues& s)
{
    out << "  " << endl;
    out << "  Degrees of freedom: " << s.dof << endl;
    out << "  " << endl;
    out << "  Sox = " << Masked{s.Sox, kUnitWeightMask} << "     " << "  Soy = " << Masked{s.Soy, kUnitWeightMask}
        << endl;
    out << " " << endl;
    out << "  " << endl;
    out << "    a/b/c                           Stdv                                 g/h/k                                Stdv"
        << endl;
}

void printStandardDeviations(shell::Printer& out, const StepValues& s)
{
    for (std::size_t i = 0; i < 3; ++i) {
        out << Masked{s.solutionX[i], kMask9} << Tab{22} << Masked{s.deviationX[i], kMask9} << Tab{50}
            << Masked{s.solutionY[i], kMask9} << Tab{72} << Masked{s.deviationY[i], kMask9} << endl;
    }
}

// Misclosures, weights and normal equations of both equations.
void accumulateNormals(const PointData& data, const Parameters& start, StepValues& s)
{
    const auto m = static_cast<std::size_t>(data.m);
    const auto [a, b, c] = start.pX;
    const auto [g, h, k] = start.pY;
    s.fx.resize(m);
    s.fy.resize(m);
    s.Wcx.resize(m);
    s.Wcy.resize(m);
    for (std::size_t i = 0; i < m; ++i) {
        s.fx[i] = data.X[i] - (a + b * data.u[i] + c * data.v[i]);
        s.fy[i] = data.Y[i] - (g + h * data.u[i] + k * data.v[i]);
        if (!finite({s.fx[i], s.fy[i]})) {
            throw beyondRange(ofPoint("the misclosures", i));
        }
    }
    for (std::size_t i = 0; i < m; ++i) {
        s.Wcx[i] = conditionWeight(data.sX[i], b, data.sU[i], c, data.sV[i], i);
        s.Wcy[i] = conditionWeight(data.sY[i], h, data.sU[i], k, data.sV[i], i);
        if (!finite({s.Wcx[i], s.Wcy[i]})) {
            throw beyondRange(ofPoint("the weights", i));
        }
    }
    for (std::size_t i = 0; i < m; ++i) {
        const Vector3 r{1.0, data.u[i], data.v[i]};
        for (std::size_t row = 0; row < 3; ++row) {
            s.ux[row] += s.fx[i] * r[row] * s.Wcx[i];
            s.uy[row] += s.fy[i] * r[row] * s.Wcy[i];
            for (std::size_t col = 0; col < 3; ++col) {
                s.Nx[row][col] += r[col] * r[row] * s.Wcx[i];
                s.Ny[row][col] += r[col] * r[row] * s.Wcy[i];
            }
        }
    }
    requireFinite(finite(s.Nx) && finite(s.Ny) && finite(s.ux) && finite(s.uy), "the normal equations are");
}

// Corrections of the observations and the weighted sums of their squares.
void computeCorrections(const PointData& data, const Parameters& start, StepValues& s)
{
    const auto m = static_cast<std::size_t>(data.m);
    s.kx.resize(m);
    s.ky.resize(m);
    s.Vx.resize(3 * m);
    s.Vy.resize(3 * m);
    const Vector3 Bx{-1.0, start.pX[1], start.pX[2]};
    const Vector3 By{-1.0, start.pY[1], start.pY[2]};
    for (std::size_t i = 0; i < m; ++i) {
        s.kx[i] = (s.fx[i] - (s.dX[0] + s.dX[1] * data.u[i] + s.dX[2] * data.v[i])) * s.Wcx[i];
        s.ky[i] = (s.fy[i] - (s.dY[0] + s.dY[1] * data.u[i] + s.dY[2] * data.v[i])) * s.Wcy[i];
    }
    for (std::size_t i = 0; i < m; ++i) {
        const Vector3 Qx{data.sX[i] * data.sX[i], data.sU[i] * data.sU[i], data.sV[i] * data.sV[i]};
        const Vector3 Qy{data.sY[i] * data.sY[i], data.sU[i] * data.sU[i], data.sV[i] * data.sV[i]};
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t row = 3 * i + j;
            s.Vx[row] = s.kx[i] * Bx[j] * Qx[j];
            s.Vy[row] = s.ky[i] * By[j] * Qy[j];
            if (!finite({s.Vx[row], s.Vy[row]})) {
                throw beyondRange(ofPoint("the corrections", i));
            }
            s.vPvx += weightedSquare(s.Vx[row], Qx[j]);
            s.vPvy += weightedSquare(s.Vy[row], Qy[j]);
        }
    }
}

// sqrt(Q(i, i)) So for each parameter.
Vector3 standardDeviations(const Matrix3& inverse, double So, const char* equation)
{
    Vector3 deviation{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (inverse[i][i] < 0) {
            throw shell::arithmeticError("square root of a negative number: diagonal element " +
                                         std::to_string(i + 1) + " of the inverse normal matrix for " + equation +
                                         " is " + shell::displayText(inverse[i][i]) +
                                         " (the points hardly fix the transformation)");
        }
        deviation[i] = std::sqrt(inverse[i][i]) * So;
    }
    return deviation;
}

}  // namespace

PointData ReadPointData(shell::FieldReader& in)
{
    PointData data;
    data.title = in.text();
    data.Sx = in.real();
    data.Sy = in.real();
    data.Su = in.real();
    data.Sv = in.real();

    struct Record {
        double number, first, second;
        int line;
    };
    std::vector<Record> records;
    for (;;) {
        const std::int16_t number = in.count16();
        const int line = in.line();
        const double first = in.real();
        const double second = in.real();
        if (number == 0 && first == 0 && second == 0) {
            records.push_back({0, 0, 0, line});
            break;
        }
        records.push_back({static_cast<double>(number), first, second, line});
    }
    const std::size_t counted = records.size() - 1;
    data.m = shell::roundToInt32(static_cast<double>(counted) / 2, "the number of point pairs");
    // An odd count of records cannot be split in two halves: the student is
    // told which record stands in, or which is left out.
    const auto m = static_cast<std::size_t>(data.m);
    if (2 * m > counted) {
        data.notes.push_back(in.name() + ": line " + std::to_string(records[counted].line) + ": " +
                             std::to_string(counted) + " records, an odd number: the closing record 0, 0, 0 "
                             "stands in as measured point " + std::to_string(m));
    } else if (2 * m < counted) {
        data.notes.push_back(in.name() + ": line " + std::to_string(records[2 * m].line) + ": " +
                             std::to_string(counted) + " records, an odd number: the last is not used");
    }
    // The file ends with its closing record; what follows is not read.
    if (const std::optional<int> line = in.lineOfNextField()) {
        data.notes.push_back(in.name() + ": line " + std::to_string(*line) +
                             ": the lines after the closing record 0, 0, 0 are not read");
    }

    for (auto* column : {&data.idC, &data.X, &data.Y, &data.idM, &data.u, &data.v}) {
        column->resize(m);
    }
    data.sX.assign(m, data.Sx);
    data.sY.assign(m, data.Sy);
    data.sU.assign(m, data.Su);
    data.sV.assign(m, data.Sv);
    for (std::size_t i = 0; i < m; ++i) {
        const Record& control = records[i];
        const Record& measured = records[m + i];
        data.idC[i] = control.number;
        data.X[i] = control.first;
        data.Y[i] = control.second;
        data.idM[i] = measured.number;
        data.u[i] = measured.first;
        data.v[i] = measured.second;
    }
    return data;
}

PointData ReadPointData(const std::string& inputPath)
{
    shell::FieldReader in = shell::FieldReader::open(inputPath);
    return ReadPointData(in);
}

void PrintHeading(shell::Printer& out, const std::string& title)
{
    out << "    ";
    out << "    " << kSuiteTitle << endl;
    out << "    " << title << endl;
    out << "    ";
}

void PrintSampleInput(shell::Printer& out)
{
    out << "  " << endl;
    out << "  " << endl;
    out << "  " << endl;
    out << " The structure of the input file is:" << endl;
    out << "Test on Generalized adjustment affine transformation --> Title up to 80 characters" << endl;
    out << " 0.1,0.1,1.5,1.5 --> Standard errors Sx, Sy, Su, Sv" << endl;
    out << "  1, 1000, 11000 --> Control points" << endl;
    out << "  2, 3000, 11000" << endl;
    out << "  3, 3000,  9000" << endl;
    out << "  4, 1000,  9000" << endl;
    out << "  1, 2775 , 1260 --> Measured points" << endl;
    out << "  2, 12300, 1260" << endl;
    out << "  3, 12345, 8220" << endl;
    out << "  4, 2775,  8235" << endl;
    out << "  0, 0, 0 --> Last record with zeros" << endl;
}

bool InvertChecked(double* a, int n)
{
    const auto size = static_cast<std::size_t>(n);
    // Only a magnitude below the threshold is singular: a pivot that is not
    // a number goes on, and the checks of the results name what it spoiled.
    const auto aboveThreshold = [](std::size_t, double pivot) { return !(std::fabs(pivot) < kSingularPivot); };
    return !shell::invertGaussJordan(a, size, size, aboveThreshold).has_value();
}

bool InvertChecked(Matrix3& a)
{
    // std::array of std::array holds its nine elements back to back.
    static_assert(sizeof(Matrix3) == 9 * sizeof(double));
    return InvertChecked(a[0].data(), 3);
}

ApproximateValues ComputeApproximateValues(const PointData& data, bool perturb)
{
    // Three parameters per equation need three pairs; with fewer the normal
    // matrix is singular even when rounding leaves its last pivot above the
    // threshold.
    if (data.m < 3) {
        throw SingularMatrix(kApproximateSingular);
    }
    Matrix3 N{};
    Vector3 rx{}, ry{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(data.m); ++i) {
        const Vector3 r{1.0, data.u[i], data.v[i]};
        for (std::size_t k = 0; k < 3; ++k) {
            rx[k] += data.X[i] * r[k];
            ry[k] += data.Y[i] * r[k];
            for (std::size_t l = 0; l < 3; ++l) {
                N[k][l] += r[k] * r[l];
            }
        }
    }
    requireFinite(finite(N) && finite(rx) && finite(ry), "the normal equations of the approximate values are");
    if (!InvertChecked(N)) {
        throw SingularMatrix(kApproximateSingular);
    }
    ApproximateValues values;
    values.fit.pX = multiply(N, rx);
    values.fit.pY = multiply(N, ry);
    requireFinite(finite(N) && finite(values.fit.pX) && finite(values.fit.pY), "the approximate values are");
    values.start = values.fit;
    if (perturb) {
        Perturbation p;
        const Vector3& x = values.fit.pX;
        const Vector3& y = values.fit.pY;
        p.dX = {x[0] / 100, x[1] / 10, x[2] / 10};
        p.dY = {y[0] / 1000, y[1] / 10, y[2] / 10};
        for (std::size_t e = 0; e < 3; ++e) {
            values.start.pX[e] += p.dX[e];
            values.start.pY[e] += p.dY[e];
        }
        requireFinite(finite(values.start.pX) && finite(values.start.pY), "the disturbed approximate values are");
        values.perturbation = p;
    }
    return values;
}

void PrintApproximateValues(shell::Printer& out, Target target, const ApproximateValues& values)
{
    static constexpr const char* kRule = " -----------------------------------";
    const bool window = target == Target::Window;
    if (window) {
        out << "    Possible correct values for X" << endl;
        out << "    -----------------------------------" << endl;
    } else {
        out << "  " << endl;
        out << " Possible correct values for X" << endl;
        out << kRule << endl;
    }
    printUnmaskedRow(out, values.fit.pX);
    out << "  " << endl;
    out << " Possible correct values for Y" << endl;
    out << kRule << endl;
    printUnmaskedRow(out, values.fit.pY);

    if (values.perturbation) {
        const Perturbation& p = *values.perturbation;
        out << "  " << endl;
        out << " Perturbation values" << endl;
        out << " ---------------------------" << endl;
        out << "  Dx-a = " << p.dX[0] << "     Dy-a = " << p.dY[0] << "     ";
        out << "  Dx-b = " << p.dX[1] << "     Dy-b = " << p.dY[1] << "     ";
        out << "  Dx-c = " << p.dX[2] << "     Dy-c = " << p.dY[2] << endl;
        if (window) {
            out << "  " << endl;
            out << "  " << endl;
        }
    }

    out << " Approximate values " << endl;
    out << " ---------------------------------------------- " << endl;
    out << " X-values a, b, c:  x = a + bu + cv  " << endl;
    if (window) {
        out << "  " << endl;
    }
    printParameterRow(out, values.start.pX);
    out << "  " << endl;
    out << " Y-values g, h, k:  y = g + hu + kv  " << endl;
    printParameterRow(out, values.start.pY);
}

StepValues GeneralizedLsStep(const PointData& data, const Parameters& start, shell::Printer& window,
                             shell::Printer& report)
{
    StepValues s;
    accumulateNormals(data, start, s);
    for (shell::Printer* out : {&window, &report}) {
        printStepHeader(*out);
        printMisclosures(*out, s);
        printWeights(*out, s);
        printDesignRows(*out, data);
        printNormalMatrices(*out, s);
    }

    // Fewer than three pairs cannot fix three parameters, whatever the
    // rounding leaves of the last pivot.
    s.NxInverse = s.Nx;
    if (data.m < 3 || !InvertChecked(s.NxInverse)) {
        throw SingularMatrix(kBxSingular);
    }
    s.NyInverse = s.Ny;
    if (!InvertChecked(s.NyInverse)) {
        throw SingularMatrix(kBySingular);
    }
    requireFinite(finite(s.NxInverse) && finite(s.NyInverse), "the inverse normal matrices are");
    s.dX = multiply(s.NxInverse, s.ux);
    s.dY = multiply(s.NyInverse, s.uy);
    for (std::size_t e = 0; e < 3; ++e) {
        s.solutionX[e] = start.pX[e] + s.dX[e];
        s.solutionY[e] = start.pY[e] + s.dY[e];
    }
    requireFinite(finite(s.dX) && finite(s.dY) && finite(s.solutionX) && finite(s.solutionY),
                  "the solution values are");
    computeCorrections(data, start, s);

    s.dof = shell::checkedInt32(2 * static_cast<std::int64_t>(data.m) - 3, "the degrees of freedom");
    s.Sox = std::sqrt(s.vPvx / s.dof);
    s.Soy = std::sqrt(s.vPvy / s.dof);
    requireFinite(finite({s.Sox, s.Soy}), "the standard errors of unit weight are");
    s.deviationX = standardDeviations(s.NxInverse, s.Sox, "x");
    s.deviationY = standardDeviations(s.NyInverse, s.Soy, "y");
    requireFinite(finite(s.deviationX) && finite(s.deviationY), "the standard deviations are");

    printSolution(report, s);
    printCorrections(report, s);
    printInverse(report, "x", s.NxInverse);
    printInverse(report, "y", s.NyInverse);
    report << "   " << endl;
    for (shell::Printer* out : {&window, &report}) {
        printUnitWeightErrors(*out, s);
        printStandardDeviations(*out, s);
    }
    return s;
}

}  // namespace tamrik
