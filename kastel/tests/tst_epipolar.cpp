// The epipolar computation without a window: the matrices, the direction of
// the base, the same v in both photographs, the input file and the report.
#include "epipolar.h"
#include "error.h"
#include "linesink.h"
#include "numtext.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

using namespace kastel;
using suitetest::readString;

namespace {

QString examples() { return suitetest::examplesDir("kastel"); }

struct Pair {
    Station image1;
    Station image2;
    double F;
};

// The example pair of the program's documentation.
const Pair kPair = {{1000, 2000, 1500, 1.5, -0.8, 12}, {1600, 2150, 1520, -0.7, 1.2, 10}, 152};

WindowValues windowValues(const Pair& pair)
{
    WindowValues v;
    for (int k = 0; k < 6; ++k) {
        v.image1[k] = pair.image1[k];
        v.image2[k] = pair.image2[k];
    }
    v.angles[0] = pair.F;
    return v;
}

Pair swapped(const Pair& pair)
{
    return {pair.image2, pair.image1, pair.F};
}

// The image coordinates of a ground point in a photograph:
// r = M (point - centre), x = -F r1 / r3, y = -F r2 / r3.
std::pair<double, double> project(const Station& station, const std::array<double, 3>& ground, double F)
{
    const double degree = DegreeFactor();
    const Matrix3 M = fendric::RotationMatrix(station[3] * degree, station[4] * degree, station[5] * degree);
    double r[3];
    for (int i = 0; i < 3; ++i) {
        r[i] = 0;
        for (int k = 0; k < 3; ++k) {
            r[i] += M[i][k] * (ground[k] - station[k]);
        }
    }
    return {-F * r[0] / r[2], -F * r[1] / r[2]};
}

std::vector<PointRow> projectAll(const Pair& pair, const std::vector<std::array<double, 3>>& ground)
{
    std::vector<PointRow> rows;
    for (const auto& g : ground) {
        PointRow row;
        row.number = static_cast<std::int16_t>(rows.size() + 1);
        std::tie(row.x1, row.y1) = project(pair.image1, g, pair.F);
        std::tie(row.x2, row.y2) = project(pair.image2, g, pair.F);
        rows.push_back(row);
    }
    return rows;
}

const std::vector<std::array<double, 3>> kGround = {
    {1300, 2100, 100}, {1250, 1900, 120}, {1400, 2300, 80}, {1500, 2000, 150}, {1100, 2250, 95}, {1350, 1800, 110}};

Matrix3 elementary(int axis, double x)
{
    const double c = std::cos(x), s = std::sin(x);
    switch (axis) {
    case 1:
        return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
    case 2:
        return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
    default:
        return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
    }
}

}  // namespace

class TestEpipolar : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(dir_.isValid()); }
    void epipolarMatrixIsTheProduct();
    void baseDirection_data();
    void baseDirection();
    void sameVInBothPhotographs_data();
    void sameVInBothPhotographs();
    void principalDirectionBreaksTheProperty();
    void swappingThePhotographs_data();
    void swappingThePhotographs();
    void shownOnlyAnglesChangeNothing();
    void refusals_data();
    void refusals();
    void stationFile();
    void stationFileWithoutEndRow();
    void stationFileErrors_data();
    void stationFileErrors();
    void exampleReport();
    void reportWithoutInput();
    void batchFailuresWriteNothing();

private:
    QString write(const QString& name, const char* content) { return suitetest::writeFixture(dir_, name, content); }
    QTemporaryDir dir_;
};

void TestEpipolar::epipolarMatrixIsTheProduct()
{
    for (const auto& [s, t, a] : {std::array<double, 3>{0.007, -0.03, 0.24}, {1.2, 0.5, -2.8}, {-0.4, -1.1, 3.0}}) {
        const Matrix3 me = EpipolarMatrix(s, t, a);
        const Matrix3 product = Multiply3x3(Multiply3x3(elementary(1, s), elementary(2, t)), elementary(3, a));
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                QVERIFY(std::fabs(me[i][j] - product[i][j]) < 1e-15);
            }
        }
    }
    const Matrix3 p = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    const Matrix3 q = {{{1, 0, 2}, {0, 1, 0}, {-1, 0, 1}}};
    const Matrix3 expected = {{{-2, 2, 5}, {-2, 5, 14}, {-2, 8, 23}}};
    QCOMPARE(Multiply3x3(p, q), expected);
    QCOMPARE(Transpose(p)[0][2], 7.0);
}

void TestEpipolar::baseDirection_data()
{
    QTest::addColumn<double>("bx");
    QTest::addColumn<double>("by");
    QTest::addColumn<double>("degrees");
    QTest::newRow("east, a little north") << 600.0 << 150.0 << 14.036243467926479;
    QTest::newRow("west, a little north") << -600.0 << 150.0 << 165.96375653207352;
    QTest::newRow("west, a little south") << -600.0 << -150.0 << -165.96375653207352;
    QTest::newRow("due west") << -600.0 << 0.0 << 180.0;
    QTest::newRow("due north") << 0.0 << 50.0 << 90.0;
    QTest::newRow("due south") << 0.0 << -50.0 << -90.0;
}

void TestEpipolar::baseDirection()
{
    QFETCH(double, bx);
    QFETCH(double, by);
    QFETCH(double, degrees);
    const double a = BaseDirection(bx, by);
    QVERIFY2(std::fabs(a / DegreeFactor() - degrees) < 1e-12, qPrintable(QString::number(a / DegreeFactor(), 'g', 17)));
    QCOMPARE(std::cos(a) * bx + std::sin(a) * by, std::hypot(bx, by));  // along the base, not against it
    if (bx > 0) {
        QCOMPARE(a, std::atan(by / bx));  // the same bits as the plain arc tangent
    }
}

void TestEpipolar::sameVInBothPhotographs_data()
{
    QTest::addColumn<Pair>("pair");
    QTest::newRow("example pair") << kPair;
    QTest::newRow("example pair swapped") << swapped(kPair);
    QTest::newRow("bx < 0, bz not 0") << Pair{{1600, 2150, 1480, 2.0, 1.0, -175}, {1000, 2000, 1530, -1.0, -0.5, 178}, 153.2};
    QTest::newRow("bx = 0") << Pair{{1300, 1700, 1500, 0.5, 0.3, 91}, {1300, 2300, 1540, -0.2, 0.1, 89}, 100};
    QTest::newRow("steep base") << Pair{{1200, 2000, 1000, 3, -2, 0}, {1210, 2005, 1800, 1, 2, 5}, 150};
}

void TestEpipolar::sameVInBothPhotographs()
{
    QFETCH(Pair, pair);
    const std::vector<PointRow> rows = projectAll(pair, kGround);
    const EpipolarRun run = ComputeEpipolar(windowValues(pair), &rows);
    QCOMPARE(run.points.size(), kGround.size());
    for (const PointResult& p : run.points) {
        QVERIFY2(std::fabs(p.image1.v - p.image2.v) < 1e-9,
                 qPrintable(QString("point %1: v1 %2, v2 %3").arg(p.row.number).arg(p.image1.v, 0, 'g', 17).arg(p.image2.v, 0, 'g', 17)));
    }
}

// Pointing the first axis by the plain arc tangent, against the base when
// bx < 0, tilts it off the base once bz is not 0: v no longer agrees.
void TestEpipolar::principalDirectionBreaksTheProperty()
{
    const Pair pair{{1600, 2150, 1520, -0.7, 1.2, 10}, {1000, 2000, 1500, 1.5, -0.8, 12}, 152};
    const std::vector<PointRow> rows = projectAll(pair, kGround);
    const WindowValues values = windowValues(pair);
    EpipolarMatrices m = ComputeEpipolarMatrices(values);
    const double plain = std::atan(150.0 / 600.0);
    QCOMPARE(m.a, plain - fendric::Pi());
    const Matrix3 meAgainst = EpipolarMatrix(m.s, m.t, plain);
    const double degree = DegreeFactor();
    const Matrix3 M1 = fendric::RotationMatrix(pair.image1[3] * degree, pair.image1[4] * degree, pair.image1[5] * degree);
    const Matrix3 M2 = fendric::RotationMatrix(pair.image2[3] * degree, pair.image2[4] * degree, pair.image2[5] * degree);
    const Matrix3 me1 = Multiply3x3(meAgainst, Transpose(M1));
    const Matrix3 me2 = Multiply3x3(meAgainst, Transpose(M2));
    const PointRow& p = rows[0];
    const double v1 = EpipolarCoordinates(me1, p.x1, p.y1, pair.F, "p").v;
    const double v2 = EpipolarCoordinates(me2, p.x2, p.y2, pair.F, "p").v;
    QVERIFY2(std::fabs(v1 - v2) > 0.05, qPrintable(QString::number(v1 - v2)));
}

void TestEpipolar::swappingThePhotographs_data()
{
    QTest::addColumn<Pair>("pair");
    QTest::newRow("example pair") << kPair;
    QTest::newRow("bx < 0") << Pair{{1600, 2150, 1480, 2.0, 1.0, -175}, {1000, 2000, 1530, -1.0, -0.5, 178}, 153.2};
    QTest::newRow("bx = 0") << Pair{{1300, 1700, 1500, 0.5, 0.3, 91}, {1300, 2300, 1540, -0.2, 0.1, 89}, 100};
}

// Swapping turns a by a half-turn, changes the sign of t and keeps s.
void TestEpipolar::swappingThePhotographs()
{
    QFETCH(Pair, pair);
    const EpipolarMatrices m = ComputeEpipolarMatrices(windowValues(pair));
    const EpipolarMatrices w = ComputeEpipolarMatrices(windowValues(swapped(pair)));
    QCOMPARE(w.s, m.s);
    QCOMPARE(w.t, -m.t);
    QVERIFY(std::fabs(std::fabs(w.a - m.a) - fendric::Pi()) < 1e-15);
}

void TestEpipolar::shownOnlyAnglesChangeNothing()
{
    WindowTexts texts;
    for (int k = 0; k < 6; ++k) {
        texts.image1[k] = shell::displayText(kPair.image1[k]);
        texts.image2[k] = shell::displayText(kPair.image2[k]);
    }
    texts.angles = {"152", "", "", ""};
    const EpipolarMatrices plain = ComputeEpipolarMatrices(ReadWindowValues(texts));
    texts.angles = {"152", "33.3", "junk", "-1e300"};
    const EpipolarMatrices junk = ComputeEpipolarMatrices(ReadWindowValues(texts));
    QCOMPARE(junk.ME, plain.ME);
    QCOMPARE(junk.ME1, plain.ME1);
    QCOMPARE(junk.a, plain.a);
}

void TestEpipolar::refusals_data()
{
    QTest::addColumn<Pair>("pair");
    QTest::addColumn<QString>("needle");
    QTest::newRow("vertical base") << Pair{{1000, 2000, 1500, 1, 0, 0}, {1000, 2000, 1700, 0, 1, 0}, 152}
                                   << "the air base is vertical (bx = by = 0)";
    QTest::newRow("one station only") << Pair{{1000, 2000, 1500, 0, 0, 0}, {1000, 2000, 1500, 0, 0, 0}, 152}
                                      << "the air base is vertical";
    QTest::newRow("F = 0: w3 is 0") << Pair{{0, 0, 1000, 0, 0, 0}, {500, 0, 1000, 0, 0, 0}, 0}
                                    << "division by zero for point 1 in photograph 1: w3 is 0";
    QTest::newRow("base beyond reals") << Pair{{-1e308, 0, 0, 0, 0, 0}, {1e308, 0, 0, 0, 0, 0}, 152}
                                       << "Overflow: the base component bx";
    QTest::newRow("base length beyond reals") << Pair{{0, -1e200, 0, 0, 0, 0}, {1e200, 1e200, 0, 0, 0, 0}, 152}
                                              << "Overflow: the horizontal length of the base";
}

void TestEpipolar::refusals()
{
    QFETCH(Pair, pair);
    QFETCH(QString, needle);
    const std::vector<PointRow> rows = {{1, 10, 20, -30, 21}, {2, 5, 5, 5, 5}};
    try {
        ComputeEpipolar(windowValues(pair), &rows);
        QFAIL("no error");
    } catch (const shell::Error& e) {
        QVERIFY2(QString(e.what()).contains(needle), e.what());
    }
}

void TestEpipolar::stationFile()
{
    const StationFile file = ReadStationFile((examples() + "pair.txt").toStdString());
    QCOMPARE(file.image1, kPair.image1);
    QCOMPARE(file.image2, kPair.image2);
    QCOMPARE(file.F, 152.0);
    QCOMPARE(file.points.size(), std::size_t(6));
    QCOMPARE(file.points[1].number, std::int16_t(2));
    QCOMPARE(file.points[1].y2, -18.723);
    const WindowTexts texts = StationTexts(file);
    QCOMPARE(texts.image1[4], std::string("-0.8"));
    QCOMPARE(texts.image2[0], std::string("1600"));
    QCOMPARE(texts.angles[0], std::string("152"));
    QCOMPARE(texts.image1[6], std::string());
    QCOMPARE(texts.angles[1], std::string());
}

void TestEpipolar::stationFileWithoutEndRow()
{
    const QString in = write("noend.txt", "0 0 1000 0 0 0\n500 0 1000 0 0 0\n100\n7 1 2 3 4\n8 0 0 0 1\n");
    const StationFile file = ReadStationFile(in.toStdString());
    QCOMPARE(file.points.size(), std::size_t(2));
    QCOMPARE(file.points[1].y2, 1.0);  // three zeros are not an end row
    const StationFile none = ReadStationFile(write("none.txt", "0 0 1000 0 0 0 500 0 1000 0 0 0 100 9 0 0 0 0 5 1 1 1 1").toStdString());
    QVERIFY(none.points.empty());  // the rows after the end row are never read
}

void TestEpipolar::stationFileErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("junk station") << QByteArray("1 2 3 4 5 six\n") << "bad.txt: line 1, field 6: expected a number, found 'six'";
    QTest::newRow("no F") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n") << "bad.txt: line 2: the file ends where a number was expected";
    QTest::newRow("row cut off") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n152\n1 2 3\n")
                                 << "bad.txt: line 4: the file ends where a number was expected";
    QTest::newRow("point number") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n152\n1.5 2 3 4 5\n")
                                  << "bad.txt: line 4, field 1: expected a whole number, found '1.5'";
}

void TestEpipolar::stationFileErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = write("bad.txt", content.constData());
    try {
        ReadStationFile(path.toStdString());
        QFAIL("no error");
    } catch (const shell::Error& e) {
        QCOMPARE(QString(e.what()), dir_.path() + "/" + message);
    }
}

void TestEpipolar::exampleReport()
{
    const QString out = dir_.filePath("report.txt");
    RunBatch((examples() + "pair.txt").toStdString(), out.toStdString());
    const std::string expected = readString(examples() + "pair-report.txt");
    QVERIFY(!expected.empty());
    QCOMPARE(readString(out), expected);
}

// Without an input file the report has its station, angle and matrix parts
// and no point lines; the number of points is the one last read.
void TestEpipolar::reportWithoutInput()
{
    const WindowValues values = windowValues(kPair);
    const EpipolarRun run = ComputeEpipolar(values, nullptr);
    QVERIFY(run.points.empty());
    suitetest::LineSink sink;
    shell::Printer out(sink);
    WriteEpipolarReport(out, values, 6, nullptr, run);
    QCOMPARE(sink.lines.value(3), "  Number of points   6 ");
    QCOMPARE(sink.lines.value(15), "  Input coordinates x1, y1, x2, y2");
    QCOMPARE(sink.lines.value(17), " ");
    QCOMPARE(sink.lines.value(20), ".4         -1.85219    14.03624     ");
    QCOMPARE(sink.lines.value(25), ".96964     .99927      .99599                  ");
    QCOMPARE(sink.lines.value(35), "  Output coordinates x1, y1, x2, y2");
    QCOMPARE(sink.lines.size(), 38);  // the last entry is the empty line after the final line end
}

void TestEpipolar::batchFailuresWriteNothing()
{
    const QString out = dir_.filePath("refused.txt");
    const QString vertical = write("vertical.txt", "1000 2000 1500 0 0 0\n1000 2000 1700 0 0 0\n152\n1 1 1 1 1\n");
    QVERIFY_THROWS_EXCEPTION(shell::Error, RunBatch(vertical.toStdString(), out.toStdString()));
    QVERIFY(!QFile::exists(out));
    QVERIFY_THROWS_EXCEPTION(shell::Error, RunBatch((examples() + "pair.txt").toStdString(),
                                                    dir_.filePath("no/such/dir/r.txt").toStdString()));
}

QTEST_GUILESS_MAIN(TestEpipolar)
#include "tst_epipolar.moc"
