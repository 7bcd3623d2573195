#include "orientation.h"

#include "error.h"
#include "numtext.h"
#include "reportfile.h"

#include <cmath>

namespace fendric {

namespace {

using shell::endl;

void printRow(shell::Printer& out, const std::array<double, 3>& row)
{
    out << row[0] << row[1] << row[2] << endl;
}

void printRunHeading(shell::Printer& out, std::int16_t run)
{
    out << " Input values for run No. " << run << endl;
}

void printAngles(shell::Printer& out, const Angles& a)
{
    out << a.omega << a.phi << a.kappa << endl;
}

void printMatrix(shell::Printer& out, const Matrix3& m)
{
    for (const auto& row : m) {
        printRow(out, row);
    }
}

}  // namespace

std::int16_t RunCounter::next()
{
    runs_ = shell::checkedInt16(std::int64_t(runs_) + 1, "the run number");
    return runs_;
}

Angles ReadAngles(const AngleTexts& typed, const std::array<shell::BoxValue, 3>& kept)
{
    std::array<double, 3> values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        values[k] = kept[k].read(typed[k]);
        if (!std::isfinite(DegreesToRadians(values[k]))) {
            throw shell::typedRefusal(typed[k],
                                      shell::quotedTyped(typed[k].text) + " is too large to be turned into radians");
        }
    }
    return {values[0], values[1], values[2]};
}

Matrix3 ReadMatrix(const MatrixTexts& typed, const std::array<shell::BoxValue, 9>& kept)
{
    Matrix3 m;
    for (std::size_t k = 0; k < typed.size(); ++k) {
        m[k / 3][k % 3] = kept[k].read(typed[k]);
    }
    return m;
}

Matrix3 MatrixFromAngles(const Angles& degrees)
{
    const Matrix3 m = RotationMatrix(DegreesToRadians(degrees.omega), DegreesToRadians(degrees.phi),
                                     DegreesToRadians(degrees.kappa));
    // An angle near the largest real overflows when turned into radians, and
    // the cosine of an infinite angle is undefined.
    for (const auto& row : m) {
        for (double element : row) {
            if (!std::isfinite(element)) {
                throw shell::overflowError("an angle is too large to be turned into radians");
            }
        }
    }
    return m;
}

void PrintAnglesToMatrix(shell::Printer& out, std::int16_t run, const Angles& angles, const Matrix3& m)
{
    printRunHeading(out, run);
    printAngles(out, angles);
    out << " " << endl;
    out << "The elements of the rotation matrix are:" << endl;
    printMatrix(out, m);
    out << " " << endl;
}

void PrintMatrixToAngles(shell::Printer& out, std::int16_t run, const Matrix3& m, const Angles& angles)
{
    printRunHeading(out, run);
    printMatrix(out, m);
    out << " " << endl;
    out << " Rotation angles w-f-k [D.deg]" << endl;
    printAngles(out, angles);
    out << " " << endl;
}

OrientationInput OrientationInput::open(const std::string& path)
{
    return OrientationInput(shell::FieldReader::open(path));
}

std::optional<Angles> OrientationInput::nextAngles()
{
    if (in_.atEnd()) {
        return std::nullopt;
    }
    Angles a;
    a.omega = in_.real();
    setLine_ = in_.line();
    a.phi = in_.real();
    a.kappa = in_.real();
    if (a.omega == 0 && a.phi == 0 && a.kappa == 0) {
        return std::nullopt;
    }
    return a;
}

std::optional<Matrix3> OrientationInput::nextMatrix()
{
    if (in_.atEnd()) {
        return std::nullopt;
    }
    Matrix3 m;
    m[0][0] = in_.real();
    setLine_ = in_.line();
    m[0][1] = in_.real();
    m[0][2] = in_.real();
    // The elements of a rotation matrix lie within [-1, 1]; a first row with
    // a magnitude of 1 or more marks the end of the matrices (so a matrix
    // whose first row holds a 1, the identity say, cannot come from a file).
    for (double element : m[0]) {
        if (std::fabs(element) >= 1) {
            return std::nullopt;
        }
    }
    for (int i = 1; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[i][j] = in_.real();
        }
    }
    return m;
}

void RunInputFile(const std::string& inputPath, const std::string& reportPath, bool matrices)
{
    OrientationInput in = OrientationInput::open(inputPath);
    shell::refuseReportOverInput(inputPath, reportPath);
    shell::ReportFile report(reportPath);
    shell::Printer out(report);
    RunCounter runs;
    auto where = [&in] { return in.name() + ": line " + std::to_string(in.setLine()) + ": "; };
    if (matrices) {
        while (const std::optional<Matrix3> m = in.nextMatrix()) {
            Angles angles;
            try {
                angles = AnglesFromMatrix(*m);
            } catch (const shell::Error& e) {
                throw shell::Error(e.kind(), where() + e.what());
            }
            PrintMatrixToAngles(out, runs.next(), *m, angles);
        }
    } else {
        while (const std::optional<Angles> a = in.nextAngles()) {
            Matrix3 m;
            try {
                m = MatrixFromAngles(*a);
            } catch (const shell::Error& e) {
                throw shell::Error(e.kind(), where() + e.what());
            }
            PrintAnglesToMatrix(out, runs.next(), *a, m);
        }
    }
    report.close();
}

void PrintHelp(shell::Printer& out)
{
    out << "  Fendric: orientation matrix and angles of a photograph, Mervantis teaching suite" << endl;
    out << " " << endl;
    out << "  This program creates the orientation matrix from w-f-k [D.deg] and reverse" << endl;
    out << "  From orientation matrix it cretes the w-f-k [D.deg]" << endl;
    out << "  " << endl;
    out << "  w-f-k values may be entered either from a file, or from corresponding textBoxes  " << endl;
    out << "  Orientation matrix may be enter either from a file, or from corresponding textBoxes" << endl;
    out << "  " << endl;
    out << "  Example of w-f-k [D.deg] data: " << endl;
    out << "  0.1256, -2.9167, 0.7864" << endl;
    out << "  3.8256, -2.9167, 1.0612" << endl;
    out << "  ......................." << endl;
    out << "  0,0,0" << endl;
    out << "  " << endl;
    out << "  Example of Orientation matrix data: " << endl;
    out << "  0.0356, -0.9167,-0.0864" << endl;
    out << "  0.0256, -0.6157, 0.1834" << endl;
    out << "  -0.0756, 0.1213, 0.0236" << endl;
    out << "  ......................." << endl;
    out << "  2,2,2" << endl;
    out << "  Example of mixed Orientation matrix data and w-f-k [D.deg] data: " << endl;
    out << "   0.999984798215358  1.77317907013559E-03 -5.22103190712774E-03" << endl;
    out << "  -1.48455558416395E-03  0.998497618738956  5.47750076891995E-02" << endl;
    out << "   5.31031382382817E-03 -0.054766424099256  0.998485072176081" << endl;
    out << "   3.1395  .30426  .08506" << endl;
    out << "   0.1374  0.0156 -6.4348" << endl;
    out << "  0,0,0" << endl;
}

}  // namespace fendric
