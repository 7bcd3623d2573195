// The epipolar computation without a window: the matrices, the direction of
// the base, the same v in both photographs, the input file and the report.
#include "epipolar.h"
#include "error.h"
#include "linesink.h"
#include "numtext.h"
#include "testsupport.h"

#include <QtTest>

#include <limits>

#include <cmath>

using namespace kastel;
using suitetest::readString;

namespace {

// Checks the epipolar computation on synthetic data. projectAll forms exact image coordinates of
// fixed ground points from a known station pair, so ComputeEpipolar can be held to the property
// the rotation must give: equal v in both photographs. Other slots pin the matrix product, the
// base direction in every quadrant, and what swapping the photographs does. They also check the
// reading of typed boxes and file station texts with their refusal messages, and the report
// against a stored example. windowValues bypasses text parsing, while windowTexts feeds
// ReadWindowValues the texts the window would show.
QString examples() { return suitetest::examplesDir("kastel"); }

// Station is indexed 0..5 as X, Y, Z, omega, phi, kappa; project subtracts 0..2 from a ground
// point and converts 3..5 from degrees.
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
    v.image1 = pair.image1;
    v.image2 = pair.image2;
    v.F = pair.F;
    return v;
}

// The boxes of the example pair as the window shows them after its input
// file was read, with some replaced: "X-1=abc F=_152_" ('_' stands for a
// blank).
WindowTexts windowTexts(const QString& changes = {})
{
    WindowTexts texts;
    for (int k = 0; k < 6; ++k) {
        texts.image1[k].text = shell::displayText(kPair.image1[k]);
        texts.image2[k].text = shell::displayText(kPair.image2[k]);
    }
    texts.F.text = "152";
    // Each change is BOX=TEXT split at the first '=', so a later '=' stays in the text. A '_'
    // becomes a blank, since the change string itself is split at blanks.
    for (const QString& change : changes.split(' ', Qt::SkipEmptyParts)) {
        const std::string box = change.section('=', 0, 0).toStdString();
        const std::string text = change.section('=', 1).replace('_', ' ').toStdString();
        // Box names come from the texts' own box fields, so a change must use the names
        // ReadWindowValues reports, such as X-1 or Kappa-2.
        shell::TypedText* found = box == texts.F.box ? &texts.F : nullptr;
        for (int k = 0; k < 6; ++k) {
            if (texts.image1[k].box == box) found = &texts.image1[k];
            if (texts.image2[k].box == box) found = &texts.image2[k];
        }
        // An unknown name stops the whole run through qFatal, so a mistyped data row cannot pass
        // by leaving every box unchanged.
        if (found == nullptr) {
            qFatal("no box %s", box.c_str());
        }
        found->text = text;
    }
    return texts;
}

// Exchanges the two stations and keeps F. This turns the base around, which the swap and same-v
// tests rely on.
Pair swapped(const Pair& pair)
{
    return {pair.image2, pair.image1, pair.F};
}

// The image coordinates of a ground point in a photograph:
// r = M (point - centre), x = -F r1 / r3, y = -F r2 / r3.
std::pair<double, double> project(const Station& station, const std::array<double, 3>& ground, double F)
{
    const double degree = DegreeFactor();
    // r3 is the depth along the camera axis. The stations here sit hundreds of metres above the
    // ground points and are tilted only a few degrees, so r3 stays far from 0.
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
        // Points are numbered 1, 2, ... in kGround order, so a failing point number is its
        // position in kGround plus one.
        row.number = static_cast<std::int16_t>(rows.size() + 1);
        std::tie(row.x1, row.y1) = project(pair.image1, g, pair.F);
        std::tie(row.x2, row.y2) = project(pair.image2, g, pair.F);
        rows.push_back(row);
    }
    return rows;
}

// Heights run from 80 to 150, well below every station height used in these tests (1000 to 1800).
const std::vector<std::array<double, 3>> kGround = {
    {1300, 2100, 100}, {1250, 1900, 120}, {1400, 2300, 80}, {1500, 2000, 150}, {1100, 2250, 95}, {1350, 1800, 110}};

// The rotation by x radians about axis 1, 2 or 3. Any axis other than 1 or 2 gives the rotation
// about the third.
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
    // dir_ is made once with the test object, so all slots share one directory. init only checks
    // that it exists, and a fixture of the same name, such as bad.txt, is overwritten row by row.
    void init() { QVERIFY(dir_.isValid()); }
    void epipolarMatrixIsTheProduct();
    void baseDirection_data();
    void baseDirection();
    void sameVInBothPhotographs_data();
    void sameVInBothPhotographs();
    void principalDirectionBreaksTheProperty();
    void swappingThePhotographs_data();
    void swappingThePhotographs();
    void typedBoxesRead();
    void typedRefusals_data();
    void typedRefusals();
    void batchRefusesAFocalLengthOfZero();
    void refusals_data();
    void refusals();
    void stationFile();
    void stationFileWithoutEndRow();
    void fileValuesKeptBehindTheirBoxes();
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
    // The second and third angle sets pass a quarter-turn in magnitude, so negative cosines are
    // covered as well as the small-angle case.
    for (const auto& [s, t, a] : {std::array<double, 3>{0.007, -0.03, 0.24}, {1.2, 0.5, -2.8}, {-0.4, -1.1, 3.0}}) {
        const Matrix3 me = EpipolarMatrix(s, t, a);
        const Matrix3 product = Multiply3x3(Multiply3x3(elementary(1, s), elementary(2, t)), elementary(3, a));
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // A bound of 1e-15 leaves room only for rounding, so EpipolarMatrix must equal the
                // rotation about axis 1 by s, times axis 2 by t, times axis 3 by a, in that order.
                QVERIFY(std::fabs(me[i][j] - product[i][j]) < 1e-15);
            }
        }
    }
    const Matrix3 p = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    const Matrix3 q = {{{1, 0, 2}, {0, 1, 0}, {-1, 0, 1}}};
    // Row 1 of p times q: 1*1 + 2*0 + 3*(-1) = -2, 1*0 + 2*1 + 3*0 = 2, 1*2 + 2*0 + 3*1 = 5.
    // Integer entries make the exact QCOMPARE fair.
    const Matrix3 expected = {{{-2, 2, 5}, {-2, 5, 14}, {-2, 8, 23}}};
    QCOMPARE(Multiply3x3(p, q), expected);
    // Transpose moves p[2][0], which is 7, to [0][2].
    QCOMPARE(Transpose(p)[0][2], 7.0);
}

void TestEpipolar::baseDirection_data()
{
    QTest::addColumn<double>("bx");
    QTest::addColumn<double>("by");
    QTest::addColumn<double>("degrees");
    // atan(150 / 600) = atan(0.25) ≈ 14.036 degrees. The west rows turn this by a half-turn to 180
    // - 14.036 or -180 + 14.036, so results cover (-180, 180], with due west giving +180.
    QTest::newRow("east, a little north") << 600.0 << 150.0 << 14.036243467926479;
    QTest::newRow("west, a little north") << -600.0 << 150.0 << 165.96375653207352;
    QTest::newRow("west, a little south") << -600.0 << -150.0 << -165.96375653207352;
    QTest::newRow("due west") << -600.0 << 0.0 << 180.0;
    // bx = 0 cannot go through by / bx, yet due north and due south must still come out as +90 and
    // -90 degrees.
    QTest::newRow("due north") << 0.0 << 50.0 << 90.0;
    QTest::newRow("due south") << 0.0 << -50.0 << -90.0;
}

void TestEpipolar::baseDirection()
{
    QFETCH(double, bx);
    QFETCH(double, by);
    QFETCH(double, degrees);
    const double a = BaseDirection(bx, by);
    // The message shows the angle obtained in degrees to 17 digits, so a failing row states the
    // actual value.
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
    // The second station lies west of the first (bx = -600) and 50 lower, the case that
    // principalDirectionBreaksTheProperty shows a plain arc tangent gets wrong.
    QTest::newRow("bx < 0, bz not 0") << Pair{{1600, 2150, 1480, 2.0, 1.0, -175}, {1000, 2000, 1530, -1.0, -0.5, 178}, 153.2};
    // Equal X gives bx = 0, a base running due north.
    QTest::newRow("bx = 0") << Pair{{1300, 1700, 1500, 0.5, 0.3, 91}, {1300, 2300, 1540, -0.2, 0.1, 89}, 100};
    // Horizontal base of 10 by 5 against 800 up: a nearly vertical base that is still accepted.
    QTest::newRow("steep base") << Pair{{1200, 2000, 1000, 3, -2, 0}, {1210, 2005, 1800, 1, 2, 5}, 150};
}

void TestEpipolar::sameVInBothPhotographs()
{
    QFETCH(Pair, pair);
    // The rows are exact projections of kGround, so any gap in v comes from the epipolar rotation,
    // not from measurement.
    const std::vector<PointRow> rows = projectAll(pair, kGround);
    const EpipolarRun run = ComputeEpipolar(windowValues(pair), &rows);
    QCOMPARE(run.points.size(), kGround.size());
    for (const PointResult& p : run.points) {
        // Both images of one ground point must lie on the same epipolar line, that is, have equal
        // v; 1e-9 leaves room for rounding through the matrices.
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
    // Here bx = -600 and by = -150, so the base direction is the plain 14.04 degrees turned back a
    // half-turn, -165.96 degrees.
    QCOMPARE(m.a, plain - fendric::Pi());
    // The same s and t, but a taken from the plain arc tangent, so the first axis points against
    // the base.
    const Matrix3 meAgainst = EpipolarMatrix(m.s, m.t, plain);
    const double degree = DegreeFactor();
    const Matrix3 M1 = fendric::RotationMatrix(pair.image1[3] * degree, pair.image1[4] * degree, pair.image1[5] * degree);
    const Matrix3 M2 = fendric::RotationMatrix(pair.image2[3] * degree, pair.image2[4] * degree, pair.image2[5] * degree);
    // Forms ME1 and ME2 by hand as ME times each photograph's transposed rotation, so that only a
    // differs from the computation's own run.
    const Matrix3 me1 = Multiply3x3(meAgainst, Transpose(M1));
    const Matrix3 me2 = Multiply3x3(meAgainst, Transpose(M2));
    const PointRow& p = rows[0];
    const double v1 = EpipolarCoordinates(me1, p.x1, p.y1, pair.F, "p").v;
    const double v2 = EpipolarCoordinates(me2, p.x2, p.y2, pair.F, "p").v;
    // A gap above 0.05 shows that the wrong axis breaks v by far more than rounding.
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
    // Example: kPair gives a = 14.04 degrees and the swapped pair -165.96 degrees, a difference of
    // exactly 180 in magnitude, whichever sign it takes.
    QVERIFY(std::fabs(std::fabs(w.a - m.a) - fendric::Pi()) < 1e-15);
}

// Every number in the suite's syntax is read as it stands, blanks around
// it trimmed: the station texts of a file and what a student types alike.
void TestEpipolar::typedBoxesRead()
{
    // An empty KeptValues is passed, so the texts alone give the values.
    const WindowValues shown = ReadWindowValues(windowTexts(), {});
    QCOMPARE(shown.image1, kPair.image1);
    QCOMPARE(shown.image2, kPair.image2);
    QCOMPARE(shown.F, 152.0);
    const WindowValues typed =
        ReadWindowValues(windowTexts("X-1=_1.0E3_ Omega-1=+1.5 Phi-2=1.2000 Kappa-2=.1e2 F=0.000152e6"), {});
    QCOMPARE(typed.image1, kPair.image1);
    QCOMPARE(typed.image2, kPair.image2);
    QCOMPARE(typed.F, 152.0);
    QCOMPARE(ReadWindowValues(windowTexts("F=1e-300"), {}).F, 1e-300);  // small, but a distance
}

// A box that holds no number, or a focal length that is not a distance, is
// refused with the box's name before anything is computed; the first such
// box on the screen (row by row, F, Y-1, ...) is the one named.
void TestEpipolar::typedRefusals_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty X-1") << "X-1=" << "X-1: the box is empty";
    QTest::newRow("blanks only") << "Kappa-2=___" << "Kappa-2: the box is empty";
    QTest::newRow("letters") << "Phi-1=abc" << "Phi-1: \"abc\" is not a number";
    QTest::newRow("decimal comma") << "Y-2=1,96" << "Y-2: \"1,96\": use a point as the decimal separator";
    QTest::newRow("blank inside") << "Z-1=1_96" << "Z-1: \"1 96\" has a blank inside the number";
    // 1e400 exceeds the largest double, about 1.8e308, and is refused rather than read as
    // infinity.
    QTest::newRow("beyond a real") << "Omega-2=1e400" << "Omega-2: \"1e400\" is beyond the range of a real";
    QTest::newRow("digits then letters") << "X-2=1600m" << "X-2: \"1600m\" is not a number";
    QTest::newRow("F empty") << "F=" << "F: the box is empty";
    // F must be strictly above 0, yet the 1e-300 of typedBoxesRead is accepted.
    QTest::newRow("F zero") << "F=0" << "F: \"0\" must be above 0";
    QTest::newRow("F negative") << "F=-152" << "F: \"-152\" must be above 0";
    // Together, the last three rows fix the order of checks: X-2 before F, F before Y-1, and both
    // Phi boxes before the Kappa boxes.
    QTest::newRow("X-2 before F") << "F=abc X-2=" << "X-2: the box is empty";
    QTest::newRow("F before Y-1") << "Y-1=abc F=0" << "F: \"0\" must be above 0";
    QTest::newRow("a row before the next") << "Kappa-1=x Phi-2=y" << "Phi-2: \"y\" is not a number";
}

void TestEpipolar::typedRefusals()
{
    QFETCH(QString, changes);
    QFETCH(QString, message);
    const WindowTexts texts = windowTexts(changes);
    try {
        ReadWindowValues(texts, {});
        QFAIL("no refusal");
    } catch (const shell::Error& e) {
        // Besides the message, the error carries its kind and a box name equal to the message's
        // text before the first colon.
        QCOMPARE(QString(e.what()), message);
        QCOMPARE(e.kind(), shell::Error::Kind::Typed);
        QCOMPARE(QString::fromStdString(e.box()), message.section(':', 0, 0));
    }
}

// The batch reads the station data through the same boxes: a file's F of 0
// is refused before a report is created.
void TestEpipolar::batchRefusesAFocalLengthOfZero()
{
    const QString out = dir_.filePath("flat-report.txt");
    // The station lines are followed by F = 0 on the third line and a point row, so the refusal
    // cannot come from a short file.
    const QString in = write("flat.txt", "0 0 1000 0 0 0\n500 0 1000 0 0 0\n0\n1 1 2 3 4\n");
    try {
        RunBatch(in.toStdString(), out.toStdString());
        QFAIL("no refusal");
    } catch (const shell::Error& e) {
        QCOMPARE(QString(e.what()), "F: \"0\" must be above 0");
    }
    // The file must not exist, so F is checked before REPORT is created.
    QVERIFY(!QFile::exists(out));
}

void TestEpipolar::refusals_data()
{
    QTest::addColumn<Pair>("pair");
    QTest::addColumn<QString>("needle");
    QTest::newRow("vertical base") << Pair{{1000, 2000, 1500, 1, 0, 0}, {1000, 2000, 1700, 0, 1, 0}, 152}
                                   << "the air base is vertical (bx = by = 0)";
    QTest::newRow("one station only") << Pair{{1000, 2000, 1500, 0, 0, 0}, {1000, 2000, 1500, 0, 0, 0}, 152}
                                      << "the air base is vertical";
    // Here F = 0 goes straight into ComputeEpipolar, passing by ReadWindowValues, so the
    // computation's own check is reached at point 1.
    QTest::newRow("F = 0: w3 is 0") << Pair{{0, 0, 1000, 0, 0, 0}, {500, 0, 1000, 0, 0, 0}, 0}
                                    << "division by zero for point 1 in photograph 1: w3 is 0";
    // bx = 1e308 - (-1e308) = 2e308, past the largest real.
    QTest::newRow("base beyond reals") << Pair{{-1e308, 0, 0, 0, 0, 0}, {1e308, 0, 0, 0, 0, 0}, 152}
                                       << "Overflow: the base component bx";
    // bx = 1e200 and by = 2e200 are finite, but the sum of their squares, 5e400, overflows.
    QTest::newRow("base length beyond reals") << Pair{{0, -1e200, 0, 0, 0, 0}, {1e200, 1e200, 0, 0, 0, 0}, 152}
                                              << "Overflow: the horizontal length of the base";
}

void TestEpipolar::refusals()
{
    QFETCH(Pair, pair);
    QFETCH(QString, needle);
    // Only the F = 0 row gets as far as these points; it fails at point 1.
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
    // The file's second point row, number 2, has y2 = -18.723.
    QCOMPARE(file.points[1].y2, -18.723);
    KeptValues kept;
    // StationTexts gives each box both its text and its name, and fills kept from the file.
    WindowTexts texts = StationTexts(file, kept);
    QCOMPARE(texts.image1[4].text, std::string("-0.8"));
    QCOMPARE(texts.image1[4].box, std::string("Phi-1"));
    QCOMPARE(texts.image2[0].text, std::string("1600"));
    QCOMPARE(texts.image2[0].box, std::string("X-2"));
    QCOMPARE(texts.F.text, std::string("152"));
    // Read back with kept, the texts give the file's values unchanged.
    QCOMPARE(ReadWindowValues(texts, kept).image2, kPair.image2);
}

// A station value whose 15-digit text does not give it back (the largest
// real, a value of 17 digits) is used as the file gave it while its box is
// not edited; an edited box is read as typed.
void TestEpipolar::fileValuesKeptBehindTheirBoxes()
{
    StationFile file;
    file.image1 = kPair.image1;
    file.image2 = kPair.image2;
    file.image1[0] = std::numeric_limits<double>::max();
    // 0.1 + 0.2 is the double just above 0.3, which 15 digits cannot tell apart from 0.3.
    file.image2[1] = 0.1 + 0.2;
    file.F = 152;
    KeptValues kept;
    WindowTexts texts = StationTexts(file, kept);
    // The largest real, 1.7976931348623157e308, rounds up at 15 digits to a text that would itself
    // be beyond the range; kept lets it read back exactly.
    QCOMPARE(texts.image1[0].text, std::string("1.79769313486232E+308"));
    const WindowValues read = ReadWindowValues(texts, kept);
    QCOMPARE(read.image1[0], std::numeric_limits<double>::max());
    QCOMPARE(read.image2[1], 0.1 + 0.2);
    texts.image2[1].text = "0.3";
    QCOMPARE(ReadWindowValues(texts, kept).image2[1], 0.3);
    // A typed text past the range is refused even though kept holds a value for this box.
    texts.image1[0].text = "1.79769313486232E+309";
    try {
        ReadWindowValues(texts, kept);
        QFAIL("a typed value beyond the reals was taken");
    } catch (const shell::Error& e) {
        QCOMPARE(QString(e.what()), "X-1: \"1.79769313486232E+309\" is beyond the range of a real");
    }
}

void TestEpipolar::stationFileWithoutEndRow()
{
    // Two station lines, F = 100, then two point rows and no end row, so the end of the file
    // closes the list.
    const QString in = write("noend.txt", "0 0 1000 0 0 0\n500 0 1000 0 0 0\n100\n7 1 2 3 4\n8 0 0 0 1\n");
    const StationFile file = ReadStationFile(in.toStdString());
    QCOMPARE(file.points.size(), std::size_t(2));
    QCOMPARE(file.points[1].y2, 1.0);  // three zeros are not an end row
    // Everything is on one line, so numbers are taken by count, not by line. The first point row,
    // 9 0 0 0 0, has four zero coordinates, ends the list and is itself not kept.
    const StationFile none = ReadStationFile(write("none.txt", "0 0 1000 0 0 0 500 0 1000 0 0 0 100 9 0 0 0 0 5 1 1 1 1").toStdString());
    QVERIFY(none.points.empty());  // the rows after the end row are never read
}

void TestEpipolar::stationFileErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("junk station") << QByteArray("1 2 3 4 5 six\n") << "bad.txt: line 1, field 6: expected a number, found 'six'";
    QTest::newRow("no F") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n") << "bad.txt: line 2: the file ends where a number was expected";
    // A file that stops in the middle of a record names the line where it stopped, not a field.
    QTest::newRow("row cut off") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n152\n1 2 3\n")
                                 << "bad.txt: line 4: the file ends where a number was expected";
    // Point numbers must be whole, so 1.5 is refused at its field.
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
        // Each message starts with the file's full path, here the test directory plus "/bad.txt".
        QCOMPARE(QString(e.what()), dir_.path() + "/" + message);
    }
}

void TestEpipolar::exampleReport()
{
    const QString out = dir_.filePath("report.txt");
    RunBatch((examples() + "pair.txt").toStdString(), out.toStdString());
    const std::string expected = readString(examples() + "pair-report.txt");
    // An empty expected text would let an empty report pass the comparison below.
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
    // 6 is passed as the number of points although no rows are given, so the report states the
    // count last read.
    WriteEpipolarReport(out, values, 6, nullptr, run);
    QCOMPARE(sink.lines.value(3), "  Number of points   6 ");
    QCOMPARE(sink.lines.value(15), "  Input coordinates x1, y1, x2, y2");
    QCOMPARE(sink.lines.value(17), " ");
    // 14.03624 is kPair's base direction a in degrees, atan(150 / 600); values below 1 are written
    // without their leading zero.
    QCOMPARE(sink.lines.value(20), ".4         -1.85219    14.03624     ");
    QCOMPARE(sink.lines.value(25), ".96964     .99927      .99599                  ");
    QCOMPARE(sink.lines.value(35), "  Output coordinates x1, y1, x2, y2");
    QCOMPARE(sink.lines.size(), 38);  // the last entry is the empty line after the final line end
}

void TestEpipolar::batchFailuresWriteNothing()
{
    const QString out = dir_.filePath("refused.txt");
    const QString vertical = write("vertical.txt", "1000 2000 1500 0 0 0\n1000 2000 1700 0 0 0\n152\n1 1 1 1 1\n");
    // The vertical base is refused, and no report may be left behind.
    QVERIFY_THROWS_EXCEPTION(shell::Error, RunBatch(vertical.toStdString(), out.toStdString()));
    QVERIFY(!QFile::exists(out));
    // A report path inside a directory that does not exist must throw as well.
    QVERIFY_THROWS_EXCEPTION(shell::Error, RunBatch((examples() + "pair.txt").toStdString(),
                                                    dir_.filePath("no/such/dir/r.txt").toStdString()));
}

// A QCoreApplication suffices, since no widget is built in these tests.
QTEST_GUILESS_MAIN(TestEpipolar)
#include "tst_epipolar.moc"
