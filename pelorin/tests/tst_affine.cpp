// The control-point answers, the affine fit with its residual report, and
// the layout of the digitizing window.
#include "affine.h"
#include "layout.h"
#include "marks.h"

#include <QtTest>

#include <cmath>
#include <string>
#include <vector>

using namespace pelorin;

namespace {

// Collects printed lines.
class Lines : public shell::TextSink {
public:
    std::vector<std::string> lines{""};
    void write(std::string_view chars) override { lines.back().append(chars); }
    void endLine() override { lines.emplace_back(); }
};

struct Pt {
    double x, y, X, Y;
};

ControlPointTable tableOf(const std::vector<Pt>& points)
{
    ControlPointTable t;
    t.n = static_cast<std::int16_t>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        t.points[i + 1] = {points[i].X, points[i].Y, points[i].x, points[i].y};
    }
    return t;
}

QStringList report(const AffineSolution& s)
{
    Lines sink;
    shell::Printer out(sink);
    PrintResidualReport(out, s);
    sink.lines.pop_back();  // the empty line after the last line end
    QStringList lines;
    for (const std::string& line : sink.lines) {
        lines << QString::fromUtf8(line);
    }
    return lines;
}

const QString sigma = QString::fromUtf8("\u03C3");

}  // namespace

// A fit's residuals alone, as the marks read them.
AffineSolution residuals(const std::vector<std::pair<double, double>>& v)
{
    AffineSolution s;
    s.outcome = AffineSolution::Outcome::Solved;
    for (const auto& [vx, vy] : v) {
        s.vx.push_back(vx);
        s.vy.push_back(vy);
    }
    return s;
}

using ResidualList = std::vector<std::pair<double, double>>;

Q_DECLARE_METATYPE(std::vector<Pt>)
Q_DECLARE_METATYPE(ResidualList)
Q_DECLARE_METATYPE(std::optional<std::size_t>)
Q_DECLARE_METATYPE(std::optional<Residual>)
Q_DECLARE_METATYPE(std::optional<std::string>)

class TestAffine : public QObject {
    Q_OBJECT
private slots:
    void count_data();
    void count();
    void mapCoordinates_data();
    void mapCoordinates();
    void threePointsFitExactly();
    void residualsAndDivisors();
    void zeroDeterminant_data();
    void zeroDeterminant();
    void twoPointsNeverGiveNaN();
    void overflowIsRefused();
    void hostileControlPoints_data();
    void hostileControlPoints();
    void residualsBesideTheMarks();
    void largestResidual_data();
    void largestResidual();
    void residualDecimals_data();
    void residualDecimals();
    void markCaption_data();
    void markCaption();
    void acceptance_data();
    void acceptance();
    void layout_data();
    void layout();
};

// The count must be one whole number from 3 to 100: a slip is refused with
// the reason, never read as the digits before it or rounded.
void TestAffine::count_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("n");           // when taken
    QTest::addColumn<QString>("message");  // empty: taken
    const QString box = "Number of control points: ";
    QTest::newRow("three") << "3" << 3 << "";
    QTest::newRow("hundred") << "100" << 100 << "";
    QTest::newRow("blanks around") << " 7 " << 7 << "";
    QTest::newRow("whole with a point") << "4.0" << 4 << "";
    QTest::newRow("exponent") << "1E1" << 10 << "";
    QTest::newRow("letters") << "abc" << 0 << box + "\"abc\" is not a number";
    QTest::newRow("words after") << "4 points" << 0 << box + "\"4 points\" is not a number";
    QTest::newRow("empty") << "" << 0 << box + "the box is empty";
    QTest::newRow("blanks only") << "   " << 0 << box + "the box is empty";
    QTest::newRow("decimal comma") << "1,96" << 0 << box + "\"1,96\": use a point as the decimal separator";
    QTest::newRow("blank inside") << "1 96" << 0 << box + "\"1 96\" has a blank inside the number";
    QTest::newRow("beyond a real") << "1e400" << 0 << box + "\"1e400\" is beyond the range of a real";
    QTest::newRow("half") << "2.5" << 0 << box + "\"2.5\" is not a whole number";
    QTest::newRow("zero") << "0" << 0 << box + "\"0\" must be between 3 and 100";
    QTest::newRow("one: no fit") << "1" << 0 << box + "\"1\" must be between 3 and 100";
    QTest::newRow("two: no RMS") << "2" << 0 << box + "\"2\" must be between 3 and 100";
    QTest::newRow("negative") << "-3" << 0 << box + "\"-3\" must be between 3 and 100";
    QTest::newRow("above 100") << "101" << 0 << box + "\"101\" must be between 3 and 100";
    QTest::newRow("beyond 16 bits") << "40000" << 0 << box + "\"40000\" must be between 3 and 100";
}

void TestAffine::count()
{
    QFETCH(QString, answer);
    QFETCH(int, n);
    QFETCH(QString, message);
    const shell::TypedText typed{answer.toStdString(), kCountBox};
    if (message.isEmpty()) {
        QCOMPARE(ControlPointCount(typed), n);
        return;
    }
    try {
        ControlPointCount(typed);
        QFAIL("the count was taken");
    } catch (const shell::Error& e) {
        QCOMPARE(QString::fromStdString(e.what()), message);
        QCOMPARE(e.kind(), shell::Error::Kind::Typed);
    }
}

// "X, Y": the first comma separates the two numbers, each read as one
// number on its own; the comma is never a decimal comma here.
void TestAffine::mapCoordinates_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("X");
    QTest::addColumn<double>("Y");
    QTest::addColumn<QString>("message");  // empty: taken
    QTest::addColumn<QString>("box");
    QTest::newRow("comma") << "12.5,30" << 1 << 12.5 << 30.0 << "" << "";
    QTest::newRow("comma and blank") << "4750, 6250" << 1 << 4750.0 << 6250.0 << "" << "";
    QTest::newRow("comma is no decimal comma") << "1,5" << 1 << 1.0 << 5.0 << "" << "";
    QTest::newRow("blanks around both") << "  -3.5E2 ,  .25 " << 1 << -350.0 << 0.25 << "" << "";
    QTest::newRow("no comma") << "12.5 30" << 1 << 0.0 << 0.0 << "Point 1: \"12.5 30\" has no comma between X and Y"
                              << "Point 1";
    QTest::newRow("letters") << "abc" << 1 << 0.0 << 0.0 << "Point 1: \"abc\" has no comma between X and Y"
                             << "Point 1";
    QTest::newRow("empty") << "" << 1 << 0.0 << 0.0 << "Point 1: the box is empty" << "Point 1";
    QTest::newRow("blanks only") << "  " << 3 << 0.0 << 0.0 << "Point 3: the box is empty" << "Point 3";
    QTest::newRow("Y no number") << "1, abc" << 2 << 0.0 << 0.0 << "Y of point 2: \"abc\" is not a number"
                                 << "Y of point 2";
    QTest::newRow("X no number") << "abc, 2" << 7 << 0.0 << 0.0 << "X of point 7: \"abc\" is not a number"
                                 << "X of point 7";
    QTest::newRow("nothing before") << ",5" << 1 << 0.0 << 0.0 << "X of point 1: nothing is typed before the comma"
                                    << "X of point 1";
    QTest::newRow("nothing after") << "5, " << 1 << 0.0 << 0.0 << "Y of point 1: nothing is typed after the comma"
                                   << "Y of point 1";
    QTest::newRow("comma alone") << "," << 1 << 0.0 << 0.0 << "X of point 1: nothing is typed before the comma"
                                 << "X of point 1";
    QTest::newRow("decimal comma in Y") << "1.5, 2,5" << 1 << 0.0 << 0.0
                                        << "Y of point 1: \"2,5\": use a point as the decimal separator"
                                        << "Y of point 1";
    QTest::newRow("three numbers") << "1,2,3" << 1 << 0.0 << 0.0
                                   << "Y of point 1: \"2,3\": use a point as the decimal separator" << "Y of point 1";
    QTest::newRow("blank inside X") << "1 2.5, -3" << 1 << 0.0 << 0.0
                                    << "X of point 1: \"1 2.5\" has a blank inside the number" << "X of point 1";
    QTest::newRow("X beyond a real") << "1e400, 2" << 1 << 0.0 << 0.0
                                     << "X of point 1: \"1e400\" is beyond the range of a real" << "X of point 1";
    QTest::newRow("Y words after") << "4750, 6250 m" << 1 << 0.0 << 0.0
                                   << "Y of point 1: \"6250 m\" is not a number" << "Y of point 1";
}

void TestAffine::mapCoordinates()
{
    QFETCH(QString, answer);
    QFETCH(int, point);
    QFETCH(double, X);
    QFETCH(double, Y);
    QFETCH(QString, message);
    QFETCH(QString, box);
    if (message.isEmpty()) {
        const MapCoordinates c = ParseMapCoordinates(answer.toStdString(), point);
        QCOMPARE(c.X, X);
        QCOMPARE(c.Y, Y);
        return;
    }
    try {
        ParseMapCoordinates(answer.toStdString(), point);
        QFAIL("the answer was taken");
    } catch (const shell::Error& e) {
        QCOMPARE(QString::fromStdString(e.what()), message);
        QCOMPARE(e.kind(), shell::Error::Kind::Typed);
        QCOMPARE(QString::fromStdString(e.box()), box);
    }
}

// X = 500 + x/2 + y/4, Y = 2000 - x/8 - y/2 on three points: every sum and
// quotient is exact, so the residuals are 0 and the report shows the point
// alone for them.
void TestAffine::threePointsFitExactly()
{
    const AffineSolution s = SolveAffine(tableOf({{0, 0, 500, 2000}, {1000, 0, 1000, 1875}, {0, 1000, 750, 1500}}));
    QCOMPARE(s.outcome, AffineSolution::Outcome::Solved);
    QCOMPARE(s.parameters.A1, 500.0);
    QCOMPARE(s.parameters.A2, 0.5);
    QCOMPARE(s.parameters.A3, 0.25);
    QCOMPARE(s.parameters.B1, 2000.0);
    QCOMPARE(s.parameters.B2, -0.125);
    QCOMPARE(s.parameters.B3, -0.5);
    QCOMPARE(s.sigmaX, 0.0);
    QCOMPARE(s.sigmaY, 0.0);
    QCOMPARE(s.rms, 0.0);
    const QStringList expected{
        "Residuals of map coords",
        "",
        "1        .        .",
        "2        .        .",
        "3        .        .",
        "",
        " " + sigma + "x  = .",
        " " + sigma + "y  = .",
        " RMS = .",
        "",
        " A1 = 500.",
        " A2 = .5",
        " A3 = .25",
        " B1 = 2000.",
        " B2 = -.125",
        " B3 = -.5",
    };
    QCOMPARE(report(s), expected);
}

// Five points: the corners of a square and its centre, the typed X and Y
// off an exact transformation by +d, -d, -d, +d, 0 (d = 0.25 for X, 0.5 for
// Y).  These errors are orthogonal to 1, x and y, so the fit is the exact
// transformation and the residuals are their negatives; sum vx^2 = 0.25,
// sum vy^2 = 1, so sigma x = sqrt(0.25 / 4), sigma y = sqrt(1 / 4) and
// RMS = sqrt(1.25 / 3) = 0.6454972 (the divisors n - 1 and n - 2).
void TestAffine::residualsAndDivisors()
{
    auto X = [](double x, double y) { return 4000 + 0.5 * x + 0.125 * y; };
    auto Y = [](double x, double y) { return 7000 + 0.25 * x - 0.5 * y; };
    const double xs[] = {0, 1000, 0, 1000, 500};
    const double ys[] = {0, 0, 1000, 1000, 500};
    const double e[] = {1, -1, -1, 1, 0};
    std::vector<Pt> points;
    for (int i = 0; i < 5; ++i) {
        points.push_back({xs[i], ys[i], X(xs[i], ys[i]) + 0.25 * e[i], Y(xs[i], ys[i]) + 0.5 * e[i]});
    }
    const AffineSolution s = SolveAffine(tableOf(points));
    QCOMPARE(s.outcome, AffineSolution::Outcome::Solved);
    QVERIFY(std::abs(s.rms - std::sqrt(1.25 / 3)) < 1e-12);
    const QStringList expected{
        "Residuals of map coords",
        "",
        "1        -.25        -.5",
        "2        .25        .5",
        "3        .25        .5",
        "4        -.25        -.5",
        "5        .        .",
        "",
        " " + sigma + "x  = .25",
        " " + sigma + "y  = .5",
        " RMS = .645497",
        "",
        " A1 = 4000.",
        " A2 = .5",
        " A3 = .125",
        " B1 = 7000.",
        " B2 = .25",
        " B3 = -.5",
    };
    QCOMPARE(report(s), expected);
}

// The corners of a square and its centre, the centre typed off an exact
// transformation by +1 in X and -0.6 in Y.  The centre lies at the mean of
// x and y, so the error moves only A1 and B1, by a fifth of it: the fitted
// X is 0.2 above the exact one everywhere, and vx = fitted - typed is 0.2
// at the corners and 0.2 - 1 = -0.8 at the centre; vy likewise -0.12 and
// +0.48.  The centre's residual is the longest, sqrt(0.8704).
void TestAffine::residualsBesideTheMarks()
{
    auto X = [](double x, double y) { return 4000 + 0.5 * x + 0.125 * y; };
    auto Y = [](double x, double y) { return 7000 + 0.25 * x - 0.5 * y; };
    const double xs[] = {0, 1000, 0, 1000, 500};
    const double ys[] = {0, 0, 1000, 1000, 500};
    std::vector<Pt> points;
    for (int i = 0; i < 5; ++i) {
        const double centre = i == 4 ? 1 : 0;
        points.push_back({xs[i], ys[i], X(xs[i], ys[i]) + centre, Y(xs[i], ys[i]) - 0.6 * centre});
    }
    const AffineSolution s = SolveAffine(tableOf(points));
    QCOMPARE(s.outcome, AffineSolution::Outcome::Solved);
    const double vx[] = {0.2, 0.2, 0.2, 0.2, -0.8};
    const double vy[] = {-0.12, -0.12, -0.12, -0.12, 0.48};
    for (std::size_t k = 0; k < 5; ++k) {
        QVERIFY2(std::abs(s.vx[k] - vx[k]) < 1e-9 && std::abs(s.vy[k] - vy[k]) < 1e-9, qPrintable(QString::number(k)));
    }
    QVERIFY(std::abs(ResidualLength(s, 5) - std::sqrt(0.8704)) < 1e-9);
    QCOMPARE(LargestResidual(s), std::optional<std::size_t>(5));
    QCOMPARE(ResidualDecimals(s), 2);
}

void TestAffine::largestResidual_data()
{
    QTest::addColumn<ResidualList>("v");
    QTest::addColumn<std::optional<std::size_t>>("largest");
    QTest::newRow("by length, not by one coordinate")
        << ResidualList{{0.1, 0}, {0, -0.3}, {0.25, -0.25}, {0.29, 0}} << std::optional<std::size_t>(3);
    QTest::newRow("first of equal ones") << ResidualList{{0.3, 0}, {0, 0.3}, {-0.3, 0}, {0.1, 0.1}}
                                         << std::optional<std::size_t>(1);
    QTest::newRow("minimum: three points, none") << ResidualList{{0.1, 0}, {0.5, 0}, {0.2, 0}}
                                                 << std::optional<std::size_t>();
    QTest::newRow("exact fit's rounding noise, none")
        << ResidualList{{1e-12, 0}, {0, -3e-12}, {2e-13, 0}, {0, 0}} << std::optional<std::size_t>();
    QTest::newRow("a micrometre counts") << ResidualList{{0, 0}, {0, 0}, {0, 0}, {0, 1e-6}}
                                         << std::optional<std::size_t>(4);
}

void TestAffine::largestResidual()
{
    QFETCH(ResidualList, v);
    QFETCH(std::optional<std::size_t>, largest);
    QCOMPARE(LargestResidual(residuals(v)), largest);
}

void TestAffine::residualDecimals_data()
{
    QTest::addColumn<double>("longest");
    QTest::addColumn<int>("decimals");
    QTest::newRow("centimetres") << 0.4 << 2;
    QTest::newRow("metres") << 12.3 << 2;
    QTest::newRow("a centimetre") << 0.01 << 2;
    QTest::newRow("just below a centimetre") << 0.0099 << 4;
    QTest::newRow("millimetres") << 0.004 << 4;
    QTest::newRow("half a millimetre") << 0.0005 << 5;
    QTest::newRow("micrometres, at most six") << 2e-6 << 6;
    QTest::newRow("rounding noise shows 0.00") << 1e-13 << 2;
}

void TestAffine::residualDecimals()
{
    QFETCH(double, longest);
    QFETCH(int, decimals);
    // The longest residual among shorter ones, in Y, negative.
    QCOMPARE(ResidualDecimals(residuals({{0, longest / 2}, {0, -longest}, {longest / 3, 0}, {0, 0}})), decimals);
}

void TestAffine::markCaption_data()
{
    QTest::addColumn<std::optional<Residual>>("residual");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("caption");
    QTest::newRow("before a fit") << std::optional<Residual>() << 2 << "3";
    QTest::newRow("after a fit") << std::optional<Residual>(Residual{0.123, -0.4}) << 2 << "3: dX=0.12 dY=-0.40";
    QTest::newRow("noise shows as zero, without a sign")
        << std::optional<Residual>(Residual{-1e-13, 4e-14}) << 2 << "3: dX=0.00 dY=0.00";
    QTest::newRow("millimetres") << std::optional<Residual>(Residual{0.0042, -0.00005}) << 4
                                 << "3: dX=0.0042 dY=-0.0001";
    QTest::newRow("metres") << std::optional<Residual>(Residual{-12.345, 1234.5}) << 2
                            << "3: dX=-12.35 dY=1234.50";
}

void TestAffine::markCaption()
{
    QFETCH(std::optional<Residual>, residual);
    QFETCH(int, decimals);
    QFETCH(QString, caption);
    ControlPointMark mark;
    mark.number = 3;
    mark.residual = residual;
    QCOMPARE(QString::fromStdString(ControlPointCaption(mark, decimals)), caption);
}

void TestAffine::zeroDeterminant_data()
{
    QTest::addColumn<std::vector<Pt>>("points");
    QTest::newRow("one point") << std::vector<Pt>{{1500, 1500, 4750, 6250}};
    QTest::newRow("two points") << std::vector<Pt>{{1500, 1500, 4750, 6250}, {6000, 4500, 7000, 4750}};
    QTest::newRow("three on a line") << std::vector<Pt>{{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 5}};
    QTest::newRow("never clicked") << std::vector<Pt>{{0, 0, 1, 1}, {0, 0, 2, 2}, {0, 0, 3, 5}};
}

void TestAffine::zeroDeterminant()
{
    QFETCH(std::vector<Pt>, points);
    const AffineSolution s = SolveAffine(tableOf(points));
    QCOMPARE(s.outcome, AffineSolution::Outcome::ZeroDeterminant);
    QCOMPARE(s.determinant, 0.0);
    QCOMPARE(s.parameters.A2, 1.0);
    QCOMPARE(s.parameters.B3, 1.0);
}

// Two points whose determinant comes out of rounding different from 0: the
// RMS would divide by n - 2 = 0, so the fit is refused with a message.
void TestAffine::twoPointsNeverGiveNaN()
{
    const AffineSolution s = SolveAffine(tableOf({{15.3, 7.1, 1, 2}, {1001.7, 333.3, 3, 4}}));
    QVERIFY(s.determinant != 0);
    QCOMPARE(s.outcome, AffineSolution::Outcome::Failed);
    QVERIFY(s.error);
    QVERIFY(std::string(s.error->what()).find("n - 2") != std::string::npos);
    QVERIFY(s.vx.empty());
    QCOMPARE(s.parameters.A1, 0.0);
}

void TestAffine::overflowIsRefused()
{
    const AffineSolution s = SolveAffine(tableOf({{0, 0, 1e308, 0}, {1000, 0, -1e308, 0}, {0, 1000, 1e308, 0}}));
    QCOMPARE(s.outcome, AffineSolution::Outcome::Failed);
    QCOMPARE(s.error->kind(), shell::Error::Kind::Overflow);
    QVERIFY(s.vx.empty());
}

// Control points past what the normal sums can carry: the fit is refused
// as an overflow, with nothing of it kept to be shown.
void TestAffine::hostileControlPoints_data()
{
    QTest::addColumn<std::vector<Pt>>("points");
    QTest::addColumn<QString>("message");
    QTest::newRow("image coordinates of 1e200")
        << std::vector<Pt>{{0, 0, 0, 0}, {1e200, 0, 1000, 0}, {0, 1e200, 0, 1000}, {1, 1, 5, 5}}
        << "Overflow: the affine parameter A1 is beyond the range of a real, solution is rejected";
    QTest::newRow("map coordinates of 1e308 both ways")
        << std::vector<Pt>{{0, 0, -1e308, 0}, {1000, 0, 1e308, 0}, {0, 1000, 1e308, 1e308}, {1, 1, -1e308, 5}}
        << "beyond the range of a real, solution is rejected";
    QTest::newRow("residuals past the reals")
        << std::vector<Pt>{{0, 0, 0, 0}, {1, 0, 1e300, 0}, {0, 1, 0, 0}, {1, 1, -1e300, 0}, {0.5, 0.5, 1e300, 0}}
        << "beyond the range of a real, solution is rejected";
}

void TestAffine::hostileControlPoints()
{
    QFETCH(std::vector<Pt>, points);
    QFETCH(QString, message);
    const AffineSolution s = SolveAffine(tableOf(points));
    QCOMPARE(s.outcome, AffineSolution::Outcome::Failed);
    QVERIFY(s.error);
    QCOMPARE(s.error->kind(), shell::Error::Kind::Overflow);
    QVERIFY2(QString(s.error->what()).contains(message), s.error->what());
    QVERIFY(s.vx.empty() && s.vy.empty());
    QCOMPARE(s.parameters.A1, 0.0);
}

void TestAffine::acceptance_data()
{
    QTest::addColumn<std::optional<std::string>>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("n") << std::optional<std::string>("n") << false;
    QTest::newRow("N") << std::optional<std::string>("N") << false;
    QTest::newRow("no") << std::optional<std::string>("no") << true;
    QTest::newRow("n with a blank") << std::optional<std::string>(" n") << true;
    QTest::newRow("Y") << std::optional<std::string>("Y") << true;
    QTest::newRow("empty") << std::optional<std::string>("") << true;
    QTest::newRow("cancelled") << std::optional<std::string>() << true;
}

void TestAffine::acceptance()
{
    QFETCH(std::optional<std::string>, answer);
    QFETCH(bool, accepted);
    QCOMPARE(AcceptsSolution(answer), accepted);
}

void TestAffine::layout_data()
{
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<QList<int>>("values");  // L, T, IW, IH, PW, PH
    // 1280 x 1024 pixels at 96 DPI: h8 = 12288, w8 = 15360, L = 614.4,
    // T = 491.52, PW = 3072, IW = 15360 - 921.6, IH = 12288 - 492.
    QTest::newRow("1280 x 1024") << 19200 << 15360 << QList<int>{614, 492, 14438, 11796, 3072, 5898};
    QTest::newRow("800 x 600") << 12000 << 9000 << QList<int>{384, 288, 9024, 6912, 1920, 3456};
    // Odd IH: IH / 2 ends in one half and goes to the even neighbour.
    // H = 9001: h8 = 7201, T = 288, IH = 6913, 3456.5 gives 3456 (down).
    QTest::newRow("odd IH rounds down") << 12000 << 9001 << QList<int>{384, 288, 9024, 6913, 1920, 3456};
    // H = 9004: h8 = 7203, T = 288, IH = 6915, 3457.5 gives 3458 (up).
    QTest::newRow("odd IH rounds up") << 12000 << 9004 << QList<int>{384, 288, 9024, 6915, 1920, 3458};
    // Wider than 16 bits of twips (2560 x 1440 pixels).
    QTest::newRow("2560 x 1440") << 38400 << 21600 << QList<int>{1229, 691, 28877, 16589, 6144, 8294};
}

void TestAffine::layout()
{
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(QList<int>, values);
    const DigitizerLayout d = LayoutDigitizer(W, H);
    QCOMPARE(d.W, W);
    QCOMPARE(d.H, H);
    QCOMPARE((QList<int>{d.L, d.T, d.IW, d.IH, d.PW, d.PH}), values);
    QCOMPARE(d.panelLeft(), 2 * d.L + d.IW);
    QCOMPARE(d.panelTop(), d.T + d.PH);
}

QTEST_APPLESS_MAIN(TestAffine)
#include "tst_affine.moc"
