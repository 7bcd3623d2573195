#include "epipolar.h"

#include "boxreader.h"
#include "error.h"
#include "fieldreader.h"
#include "numtext.h"
#include "reportfile.h"

#include <cmath>

namespace kastel {

namespace {

using shell::endl;
using shell::Masked;
using shell::Tab;

const shell::Mask kStationMask("#####.######");
const shell::Mask kNumberMask("######");
const shell::Mask kCoordinateMask("#####.000");
const shell::Mask kAngleMask("##.#####");

void requireFinite(const Matrix3& m, const char* name)
{
    for (const auto& row : m) {
        for (double element : row) {
            shell::finiteReal(element, [name] { return std::string("an element of ") + name; });
        }
    }
}

Station readStation(shell::FieldReader& in)
{
    Station station;
    for (double& value : station) {
        value = in.real();
    }
    return station;
}

// The point rows up to the end row (four zero coordinates) or the end of
// the file.
std::vector<PointRow> readPointRows(shell::FieldReader& in)
{
    std::vector<PointRow> rows;
    while (!in.atEnd()) {
        PointRow row;
        row.number = in.count16();
        row.x1 = in.real();
        row.y1 = in.real();
        row.x2 = in.real();
        row.y2 = in.real();
        if (row.x1 == 0 && row.y1 == 0 && row.x2 == 0 && row.y2 == 0) {
            break;
        }
        if (rows.size() == 32767) {
            throw shell::overflowError(in.name() + ": line " + std::to_string(in.line()) +
                                       ": more than 32767 point rows");
        }
        rows.push_back(row);
    }
    return rows;
}

void printPointLine(shell::Printer& out, std::int16_t number, double c1, double c2, double c3, double c4)
{
    out << Masked{double(number), kNumberMask} << Tab{8} << Masked{c1, kCoordinateMask} << Tab{20}
        << Masked{c2, kCoordinateMask} << Tab{32} << Masked{c3, kCoordinateMask} << Tab{44}
        << Masked{c4, kCoordinateMask} << endl;
}

}  // namespace

StationFile ReadStationFile(const std::string& path)
{
    shell::FieldReader in = shell::FieldReader::open(path);
    StationFile file;
    file.image1 = readStation(in);
    file.image2 = readStation(in);
    file.F = in.real();
    file.points = readPointRows(in);
    return file;
}

WindowTexts StationTexts(const StationFile& file, KeptValues& kept)
{
    WindowTexts texts;
    for (std::size_t k = 0; k < file.image1.size(); ++k) {
        texts.image1[k].text = kept.image1[k].show(file.image1[k]);
        texts.image2[k].text = kept.image2[k].show(file.image2[k]);
    }
    texts.F.text = kept.F.show(file.F);
    return texts;
}

WindowValues ReadWindowValues(const WindowTexts& texts, const KeptValues& kept)
{
    WindowValues values;
    for (std::size_t k = 0; k < values.image1.size(); ++k) {
        values.image1[k] = kept.image1[k].read(texts.image1[k]);
        values.image2[k] = kept.image2[k].read(texts.image2[k]);
        if (k == 0) {
            // F stands beside X on the screen.
            values.F = kept.F.read(texts.F);
            if (!(values.F > 0)) {
                throw shell::typedRefusal(texts.F, shell::quotedTyped(texts.F.text) + " must be above 0");
            }
        }
    }
    return values;
}

double DegreeFactor()
{
    return fendric::Pi() / 180;
}

Matrix3 EpipolarMatrix(double s, double t, double a)
{
    const double cs = std::cos(s), ss = std::sin(s);
    const double ct = std::cos(t), st = std::sin(t);
    const double ca = std::cos(a), sa = std::sin(a);
    Matrix3 me;
    me[0] = {ct * ca, ct * sa, -st};
    me[1] = {-cs * sa + st * ss * ca, cs * ca + st * ss * sa, ss * ct};
    me[2] = {ss * sa + st * cs * ca, -ss * ca + st * cs * sa, cs * ct};
    return me;
}

Matrix3 Multiply3x3(const Matrix3& P, const Matrix3& Q)
{
    Matrix3 product;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                sum += P[i][k] * Q[k][j];
            }
            product[i][j] = sum;
        }
    }
    return product;
}

Matrix3 Transpose(const Matrix3& m)
{
    Matrix3 t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            t[i][j] = m[j][i];
        }
    }
    return t;
}

double BaseDirection(double bx, double by)
{
    const double pi = fendric::Pi();
    if (bx > 0) {
        return std::atan(by / bx);
    }
    if (bx < 0) {
        // The arc tangent points against the base here; the base itself
        // lies a half-turn away.
        const double against = std::atan(by / bx);
        return by >= 0 ? against + pi : against - pi;
    }
    return by > 0 ? pi / 2 : -pi / 2;
}

EpipolarMatrices ComputeEpipolarMatrices(const WindowValues& values)
{
    const auto& p1 = values.image1;
    const auto& p2 = values.image2;
    const double bx = shell::finiteReal(p2[0] - p1[0], "the base component bx");
    const double by = shell::finiteReal(p2[1] - p1[1], "the base component by");
    const double bz = shell::finiteReal(p2[2] - p1[2], "the base component bz");
    if (bx == 0 && by == 0) {
        throw shell::arithmeticError(
            "the air base is vertical (bx = by = 0): the base has no direction in the XY plane, so the angles a "
            "and t of the epipolar system cannot be computed");
    }
    const double degree = DegreeFactor();
    EpipolarMatrices result;
    result.a = BaseDirection(bx, by);
    const double horizontal = shell::finiteReal(std::sqrt(by * by + bx * bx), "the horizontal length of the base");
    if (horizontal == 0) {
        // bx and by so small that their squares vanish: t = arctan(-bz / 0).
        throw shell::arithmeticError("division by zero: the horizontal length of the base (bx = " +
                                     shell::displayText(bx) + ", by = " + shell::displayText(by) +
                                     ") is too small for its square, so the angle t cannot be computed");
    }
    result.t = std::atan(-bz / horizontal);
    result.s = shell::finiteReal((p1[3] + p2[3]) * degree / 2, "the angle s");
    result.ME = EpipolarMatrix(result.s, result.t, result.a);
    const Matrix3 M1 = fendric::RotationMatrix(p1[3] * degree, p1[4] * degree, p1[5] * degree);
    const Matrix3 M2 = fendric::RotationMatrix(p2[3] * degree, p2[4] * degree, p2[5] * degree);
    result.ME1 = Multiply3x3(result.ME, Transpose(M1));
    result.ME2 = Multiply3x3(result.ME, Transpose(M2));
    requireFinite(result.ME, "ME");
    requireFinite(result.ME1, "ME1");
    requireFinite(result.ME2, "ME2");
    return result;
}

EpipolarPoint EpipolarCoordinates(const Matrix3& MEk, double x, double y, double F, const std::string& where)
{
    const double image[3] = {x, y, -F};
    double w[3];
    for (int i = 0; i < 3; ++i) {
        w[i] = 0;
        for (int k = 0; k < 3; ++k) {
            w[i] += MEk[i][k] * image[k];
        }
    }
    if (w[2] == 0) {
        throw shell::arithmeticError("division by zero for " + where +
                                     ": w3 is 0 (the ray runs parallel to the epipolar image plane), so u and v "
                                     "have no value");
    }
    EpipolarPoint p;
    p.u = shell::finiteReal(w[0] * -F / w[2], [&where] { return "u of " + where; });
    p.v = shell::finiteReal(w[1] * -F / w[2], [&where] { return "v of " + where; });
    return p;
}

EpipolarRun ComputeEpipolar(const WindowValues& values, const std::vector<PointRow>* points)
{
    EpipolarRun run;
    run.matrices = ComputeEpipolarMatrices(values);
    if (points != nullptr) {
        run.points.reserve(points->size());
        for (const PointRow& row : *points) {
            const std::string name = "point " + std::to_string(row.number);
            PointResult r;
            r.row = row;
            r.image1 = EpipolarCoordinates(run.matrices.ME1, row.x1, row.y1, values.F, name + " in photograph 1");
            r.image2 = EpipolarCoordinates(run.matrices.ME2, row.x2, row.y2, values.F, name + " in photograph 2");
            run.points.push_back(r);
        }
    }
    return run;
}

void WriteEpipolarReport(shell::Printer& out, const WindowValues& values, std::int16_t numberOfPoints,
                         const std::vector<PointRow>* points, const EpipolarRun& run)
{
    out << "  Epipolar plane transformation" << endl;
    out << "  ----------------------------------" << endl;
    out << " " << endl;
    out << "  Number of points  " << numberOfPoints << endl;
    out << " " << endl;
    out << "  Input station data Xo, Yo, Zo, w, f, k" << endl;
    out << "  -----------------------------------------------" << endl;
    // X, Y, Z, omega, phi, kappa, x, y of both photographs side by side; no
    // point is read yet, so x and y are 0.
    for (std::size_t k = 0; k < values.image1.size(); ++k) {
        out << Masked{values.image1[k], kStationMask} << Tab{20} << Masked{values.image2[k], kStationMask} << endl;
    }
    for (int xy = 0; xy < 2; ++xy) {
        out << Masked{0.0, kStationMask} << Tab{20} << Masked{0.0, kStationMask} << endl;
    }
    out << "  Input coordinates x1, y1, x2, y2" << endl;
    out << "  --------------------------------------" << endl;
    if (points != nullptr) {
        for (const PointRow& p : *points) {
            printPointLine(out, p.number, p.x1, p.y1, p.x2, p.y2);
        }
    }

    const double degree = DegreeFactor();
    const EpipolarMatrices& m = run.matrices;
    out << " " << endl;
    out << "  s, t, a Values" << endl;
    out << "  -----------------" << endl;
    out << Masked{m.s / degree, kAngleMask} << Tab{12} << Masked{m.t / degree, kAngleMask} << Tab{24}
        << Masked{m.a / degree, kAngleMask} << Tab{36} << " " << endl;
    out << " " << endl;
    out << "  Orientation matrices ME, M-E1, M-E2" << endl;
    out << "  ---------------------------------------------" << endl;
    out << " " << endl;
    for (int k = 0; k < 9; ++k) {
        const int i = k / 3, j = k % 3;
        out << Masked{m.ME[i][j], kAngleMask} << Tab{12} << Masked{m.ME1[i][j], kAngleMask} << Tab{24}
            << Masked{m.ME2[i][j], kAngleMask} << Tab{48} << endl;
    }
    out << " " << endl;
    out << "  Output coordinates x1, y1, x2, y2" << endl;
    out << "  ---------------------------------------" << endl;
    for (const PointResult& p : run.points) {
        printPointLine(out, p.row.number, p.image1.u, p.image1.v, p.image2.u, p.image2.v);
    }
}

void RunBatch(const std::string& inputPath, const std::string& reportPath)
{
    const StationFile file = ReadStationFile(inputPath);
    KeptValues kept;
    const WindowValues values = ReadWindowValues(StationTexts(file, kept), kept);
    const EpipolarRun run = ComputeEpipolar(values, &file.points);
    shell::refuseReportOverInput(inputPath, reportPath);
    shell::ReportFile report(reportPath);
    shell::Printer out(report);
    WriteEpipolarReport(out, values, static_cast<std::int16_t>(file.points.size()), &file.points, run);
    report.close();
}

}  // namespace kastel
