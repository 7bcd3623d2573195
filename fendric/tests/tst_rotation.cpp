// The rotation matrix, the angles back from it, and the program's report
// blocks and input file, without a window.
#include "error.h"
#include "linesink.h"
#include "numtext.h"
#include "orientation.h"
#include "rotation.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

using namespace fendric;
using suitetest::readString;

namespace {

// Example input files and their expected reports are found in the directory that
// suitetest::examplesDir gives for "fendric".
QString examples() { return suitetest::examplesDir("fendric"); }

// Tests compare the text the program shows, not raw doubles, so differences below the shown digits
// pass. For example, 0.08506000000000012 shows as "8.50600000000001E-02".
QString display(double value)
{
    return QString::fromStdString(shell::displayText(value));
}

// Tests state angles in degrees. Each angle is turned into radians before RotationMatrix builds
// the matrix.
Matrix3 fromDegrees(double omega, double phi, double kappa)
{
    return RotationMatrix(DegreesToRadians(omega), DegreesToRadians(phi), DegreesToRadians(kappa));
}

// The angles with the plain arc tangents and no quadrant, term for term.
Angles principalAngles(const Matrix3& m)
{
    // kappa stays in radians until the end because the phi term needs cos(kappa). Each quotient
    // goes through a bare arc tangent, so each result lies in (-90, 90) degrees whatever the true
    // quadrant. For omega 120 this gives -60 (see omega120).
    const double kappa = std::atan(-m[1][0] / m[0][0]);
    const double omega = RadiansToDegrees(std::atan(-m[2][1] / m[2][2]));
    const double phi = RadiansToDegrees(std::atan(std::cos(kappa) * m[2][0] / m[0][0]));
    return {omega, phi, RadiansToDegrees(kappa)};
}

// The angle difference brought into (-180, 180].
double angleGap(double a, double b)
{
    // fmod keeps the sign of a - b, so d starts in (-360, 360) and the branches fold it into
    // (-180, 180]. Example: a = -179, b = 179 gives d = -358, then -358 + 360 = 2, so the gap is
    // 2, not 358.
    double d = std::fmod(a - b, 360.0);
    if (d > 180) {
        d -= 360;
    } else if (d <= -180) {
        d += 360;
    }
    return std::fabs(d);
}

// These are the nine 15-digit texts that helpExampleMatrix expects, read back as numbers.
// roundedMatrixBack takes its angles from this matrix rather than from the exact one.
const Matrix3 kHelpMatrix = {{{0.999984798215358, 1.77317907013559E-03, -5.22103190712774E-03},
                              {-1.48455558416395E-03, 0.998497618738956, 5.47750076891995E-02},
                              {5.31031382382817E-03, -0.054766424099256, 0.998485072176081}}};

}  // namespace

// Qt Test runs each private slot as one test. The single dir_ is created with the object and
// shared by every test in it.
class TestRotation : public QObject {
    Q_OBJECT
private slots:
    // init runs before each test. A temporary directory that could not be created fails the test
    // at once, not later at a file write.
    void init() { QVERIFY(dir_.isValid()); }
    void helpExampleMatrix();
    void helpExampleBack();
    void roundedMatrixBack();
    void omega120();
    void quadrants_data();
    void quadrants();
    void principalValuesKeepTheirBits();
    void divisionByZero_data();
    void divisionByZero();
    void hugeAnglesRefused();
    void boxValues();
    void typedBoxesRead();
    void typedRefusals_data();
    void typedRefusals();
    void runNumbers();
    void reportBlocks();
    void inputFileOnDemand();
    void inputFileErrors_data();
    void inputFileErrors();
    void batchExamples_data();
    void batchExamples();
    void batchStopsAtMatrixWithoutAngles();
    void batchFileFailures();

private:
    // Fixture files go into dir_, and the returned path is what the batch tests hand to
    // RunInputFile.
    QString write(const QString& name, const char* content) { return suitetest::writeFixture(dir_, name, content); }
    QTemporaryDir dir_;
};

void TestRotation::helpExampleMatrix()
{
    const Matrix3 m = fromDegrees(3.1395, .30426, .08506);
    const QStringList expected = {"0.999984798215358",     "1.77317907013559E-03", "-5.22103190712774E-03",
                                  "-1.48455558416395E-03", "0.998497618738956",    "5.47750076891995E-02",
                                  "5.31031382382817E-03",  "-0.054766424099256",   "0.998485072176081"};
    QStringList got;
    // Rows are read in order, so got lists m11, m12, m13, m21 and so on, the same order as the
    // report's printed rows.
    for (const auto& row : m) {
        for (double v : row) {
            got << display(v);
        }
    }
    QCOMPARE(got, expected);
    QCOMPARE(m[2][0], std::sin(DegreesToRadians(.30426)));  // m(3,1) = +sin phi
}

void TestRotation::helpExampleBack()
{
    // This is a round trip from angles to matrix and back. Only the shown digits must match, which
    // hides last-bit differences from the arc tangents.
    const Angles a = AnglesFromMatrix(fromDegrees(3.1395, .30426, .08506));
    QCOMPARE(display(a.omega), "3.1395");
    QCOMPARE(display(a.phi), "0.30426");
    QCOMPARE(display(a.kappa), "0.08506");
}

// The matrix rounded to its 15-digit display texts is another matrix: its
// kappa is 0.08506000000000012 (exactly so, not by rounding in the arc
// tangent), and that is what its 15 digits show.
void TestRotation::roundedMatrixBack()
{
    const Angles a = AnglesFromMatrix(kHelpMatrix);
    QCOMPARE(display(a.omega), "3.1395");
    QCOMPARE(display(a.phi), "0.30426");
    QCOMPARE(display(a.kappa), "8.50600000000001E-02");
}

void TestRotation::omega120()
{
    // With phi and kappa zero, m22 is cos 120 = -0.5. The bare arc tangent of -m32/m33 gives -60,
    // which is 180 off. AnglesFromMatrix must choose the quadrant to return 120.
    const Matrix3 m = fromDegrees(120, 0, 0);
    QCOMPARE(display(m[1][1]), "-0.5");
    QCOMPARE(display(principalAngles(m).omega), "-60");  // the principal value alone
    const Angles a = AnglesFromMatrix(m);
    QCOMPARE(display(a.omega), "120");
    QCOMPARE(display(a.phi), "0");
    QCOMPARE(display(a.kappa), "0");
}

void TestRotation::quadrants_data()
{
    // The rows put omega and kappa in every quadrant, at a half-turn, and just past -90 where a
    // bare arc tangent would fold them. phi goes close to either pole, but never to 90 itself.
    QTest::addColumn<double>("omega");
    QTest::addColumn<double>("phi");
    QTest::addColumn<double>("kappa");
    QTest::newRow("all in the first quadrant") << 10.0 << 20.0 << 30.0;
    QTest::newRow("omega in the second") << 120.0 << 15.0 << 40.0;
    QTest::newRow("omega in the third") << -135.0 << -25.0 << 5.0;
    QTest::newRow("kappa in the second") << 3.0 << 44.0 << 100.0;
    QTest::newRow("kappa in the third") << -7.0 << -60.0 << -170.0;
    QTest::newRow("both beyond 90") << 150.0 << 30.0 << -150.0;
    QTest::newRow("both at a half-turn") << 180.0 << 1.0 << 180.0;
    QTest::newRow("phi near the pole") << -100.0 << 89.5 << 95.0;
    QTest::newRow("phi near the other pole") << 170.0 << -89.9 << -91.0;
    QTest::newRow("negative, just past 90") << -90.001 << 0.0 << -90.001;
    QTest::newRow("zero") << 0.0 << 0.0 << 0.0;
}

// Every triple with |phi| < 90 gives its angles back, and the angles rebuild
// the matrix.
void TestRotation::quadrants()
{
    QFETCH(double, omega);
    QFETCH(double, phi);
    QFETCH(double, kappa);
    const Matrix3 m = fromDegrees(omega, phi, kappa);
    const Angles a = AnglesFromMatrix(m);
    // omega and kappa are compared modulo 360 through angleGap. phi is compared directly, since it
    // has no other turn to come back as.
    QVERIFY2(angleGap(a.omega, omega) < 1e-9, qPrintable(display(a.omega)));
    QVERIFY2(std::fabs(a.phi - phi) < 1e-9, qPrintable(display(a.phi)));
    QVERIFY2(angleGap(a.kappa, kappa) < 1e-9, qPrintable(display(a.kappa)));
    // Combined with angleGap, this makes the half-turn row come back as 180, never as -180.
    QVERIFY(a.omega > -180 && a.omega <= 180);
    QVERIFY(a.kappa > -180 && a.kappa <= 180);
    // Rebuilding checks that the three angles fit together as a set. Every element must come
    // within 1e-12 of the original matrix.
    const Matrix3 rebuilt = fromDegrees(a.omega, a.phi, a.kappa);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            QVERIFY2(std::fabs(rebuilt[i][j] - m[i][j]) < 1e-12, qPrintable(QString("m(%1,%2)").arg(i + 1).arg(j + 1)));
        }
    }
}

// Within +-90 degrees the quadrant changes nothing: the same bits as the
// plain arc tangents.
void TestRotation::principalValuesKeepTheirBits()
{
    // The fmod steps spread 2000 triples over [-89.9, 89.9). For example, n = 5 gives omega =
    // -89.9 + fmod(186.5, 179.8) = -83.2. Every angle stays inside the arc tangent's principal
    // range.
    for (int n = 0; n < 2000; ++n) {
        const double omega = -89.9 + std::fmod(n * 37.3, 179.8);
        const double phi = -89.9 + std::fmod(n * 11.7, 179.8);
        const double kappa = -89.9 + std::fmod(n * 53.1, 179.8);
        const Matrix3 m = fromDegrees(omega, phi, kappa);
        const Angles got = AnglesFromMatrix(m);
        const Angles plain = principalAngles(m);
        // Inside that range the quadrant step must leave the plain arc tangent results as they
        // are.
        QCOMPARE(got.omega, plain.omega);
        QCOMPARE(got.phi, plain.phi);
        QCOMPARE(got.kappa, plain.kappa);
    }
}

void TestRotation::divisionByZero_data()
{
    // m11 and m33 are the divisors of the kappa and omega quotients. needle is the part of the
    // message naming the zero element.
    QTest::addColumn<double>("m11");
    QTest::addColumn<double>("m33");
    QTest::addColumn<QString>("needle");
    QTest::newRow("m-11 zero") << 0.0 << 0.5 << "m-11 is 0";
    // -0.0 compares equal to 0, so a negative zero must be caught the same way.
    QTest::newRow("m-11 negative zero") << -0.0 << 0.5 << "m-11 is 0";
    QTest::newRow("m-33 zero") << 0.5 << 0.0 << "m-33 is 0";
    // With both divisors zero the m-11 message is expected, so m11 is checked first.
    QTest::newRow("all empty") << 0.0 << 0.0 << "m-11 is 0";
}

void TestRotation::divisionByZero()
{
    QFETCH(double, m11);
    QFETCH(double, m33);
    QFETCH(QString, needle);
    // Only m11 and m33 vary. The other elements are fixed nonzero values.
    Matrix3 m = {{{m11, 0.1, 0.2}, {0.3, 0.4, 0.5}, {0.6, 0.7, m33}}};
    try {
        AnglesFromMatrix(m);
        QFAIL("no error");
    } catch (const shell::Error& e) {
        // A zero divisor must surface as an Arithmetic error that names the element and says
        // "division by zero", not as an infinite or NaN angle.
        QCOMPARE(e.kind(), shell::Error::Kind::Arithmetic);
        QVERIFY2(QString(e.what()).contains(needle), e.what());
        QVERIFY(QString(e.what()).contains("division by zero"));
    }
}

void TestRotation::hugeAnglesRefused()
{
    // The refusal is a shell::Error, not a non-finite matrix.
    QVERIFY_THROWS_EXCEPTION(shell::Error, MatrixFromAngles({1e308, 0, 0}));
    const Matrix3 m = MatrixFromAngles({1e300, 0, 0});  // large but finite in radians
    // Even for a radian value this large, the cosine the matrix holds must be finite.
    QVERIFY(std::isfinite(m[1][1]));
}

void TestRotation::boxValues()
{
    // Before anything is shown, read parses the text. After show(v), reading back exactly the
    // shown text returns v with all its bits. Any other text, even with one more trailing blank,
    // is parsed as typed.
    shell::BoxValue box;
    const auto typed = [](const std::string& text) { return shell::TypedText{text, "KAPPA"}; };
    // Blanks around a typed number are accepted when no shown text is being matched.
    QCOMPARE(box.read(typed(" 12.5 ")), 12.5);  // nothing kept yet: the number typed
    const double kappa = 0.08506000000000012;
    const std::string shown = box.show(kappa);
    QCOMPARE(shown, std::string("8.50600000000001E-02"));
    QCOMPARE(box.read(typed(shown)), kappa);  // the kept value, all its bits
    QCOMPARE(box.read(typed("8.50600000000001E-02 ")), 0.0850600000000001);  // edited: read as typed
    QCOMPARE(box.read(typed("0.1")), 0.1);
    // show replaces the kept value. Reading its 15-digit text then gives exactly 1/3, not the
    // shorter decimal.
    box.show(1.0 / 3);
    QCOMPARE(box.read(typed("0.333333333333333")), 1.0 / 3);
    // A slip in a box that once showed a kept value is refused, never read
    // as the digits it starts with.
    for (const char* slip : {"12.5 m", "", "0.333333333333333x", "1e999"}) {
        try {
            box.read(typed(slip));
            QFAIL(slip);
        } catch (const shell::Error& e) {
            QCOMPARE(e.kind(), shell::Error::Kind::Typed);
            QCOMPARE(QString::fromStdString(e.box()), "KAPPA");
        }
    }
}

namespace {

// Each text is paired with its box name. QStringList::value returns an empty string past the end,
// so a short list gives empty boxes.
AngleTexts angleTexts(const QStringList& texts)
{
    AngleTexts typed;
    for (std::size_t k = 0; k < typed.size(); ++k) {
        typed[k] = {texts.value(qsizetype(k)).toStdString(), kAngleNames[k]};
    }
    return typed;
}

// The nine texts are paired with kMatrixNames in row order, so index 1 is m-12 and index 5 is
// m-23, as typedRefusals_data relies on.
MatrixTexts matrixTexts(const QStringList& texts)
{
    MatrixTexts typed;
    for (std::size_t k = 0; k < typed.size(); ++k) {
        typed[k] = {texts.value(qsizetype(k)).toStdString(), kMatrixNames[k]};
    }
    return typed;
}

}  // namespace

// Boxes that hold one number each: signs, a leading point, exponents and
// blanks around the number; angles up to the largest that radians hold.
void TestRotation::typedBoxesRead()
{
    // The empty {} means no box has a kept value, so every text is parsed as typed.
    const Angles a = ReadAngles(angleTexts({" -12.5 ", "+.5", "1.77E-03"}), {});
    QCOMPARE(a.omega, -12.5);
    QCOMPARE(a.phi, 0.5);
    QCOMPARE(a.kappa, 1.77E-03);
    // An angle of 5e307 is read, while typedRefusals expects -6e307 to be refused. The limit for
    // turning into radians lies between the two.
    QCOMPARE(ReadAngles(angleTexts({"5e307", "0", "-5e307"}), {}).kappa, -5e307);
    // Matrix elements have no radians limit, so 1e300 is accepted. A leading tab counts as a
    // blank.
    const Matrix3 m = ReadMatrix(matrixTexts({"1e-300", "0", "0", "1e300", "1", "0", "1e300", "1e300", "\t-2"}), {});
    QCOMPARE(m[0][0], 1e-300);
    QCOMPARE(m[1][0], 1e300);
    QCOMPARE(m[2][2], -2.0);
    // A box still showing the text of a value kept for it gives that value.
    std::array<shell::BoxValue, 3> kept;
    // Index 2 is the kappa box, so only the third angle can match a kept value.
    const std::string shown = kept[2].show(0.08506000000000012);
    QCOMPARE(ReadAngles(angleTexts({"0", "0", QString::fromStdString(shown)}), kept).kappa, 0.08506000000000012);
}

// Typing slips, and angles too large for radians, are refused before
// anything is computed, naming the first such box in the order of the
// screen.
void TestRotation::typedRefusals_data()
{
    QTest::addColumn<bool>("matrix");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    const QStringList angles = {"1", "2", "3"};
    // Each row copies the three valid angles and spoils one, so the error can only name that box.
    const auto angleRow = [&](const char* name, int k, const QString& typed, const QString& why) {
        QStringList texts = angles;
        texts[k] = typed;
        const QString box = kAngleNames[std::size_t(k)];
        QTest::newRow(name) << false << texts << box << box + ": " + why;
    };
    angleRow("omega letters", 0, "abc", "\"abc\" is not a number");
    angleRow("phi empty", 1, "", "the box is empty");
    angleRow("kappa blanks only", 2, "   ", "the box is empty");
    angleRow("omega decimal comma", 0, "1,96", "\"1,96\": use a point as the decimal separator");
    angleRow("phi blank inside", 1, "1 96", "\"1 96\" has a blank inside the number");
    angleRow("kappa beyond a real", 2, "1e400", "\"1e400\" is beyond the range of a real");
    angleRow("omega number then words", 0, "12.5 deg", "\"12.5 deg\" is not a number");
    angleRow("omega too large for radians", 0, "1.7e308", "\"1.7e308\" is too large to be turned into radians");
    angleRow("kappa too large for radians", 2, "-6e307", "\"-6e307\" is too large to be turned into radians");
    // Both PHI and KAPPA are wrong here, and PHI is named because it comes first on the screen.
    QTest::newRow("first wrong angle") << false << QStringList{"1", "abc", ""} << "PHI"
                                       << "PHI: \"abc\" is not a number";

    const QStringList matrix = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"};
    const auto matrixRow = [&](const char* name, int k, const QString& typed, const QString& why) {
        QStringList texts = matrix;
        texts[k] = typed;
        const QString box = kMatrixNames[std::size_t(k)];
        QTest::newRow(name) << true << texts << box << box + ": " + why;
    };
    matrixRow("m-11 letters", 0, "abc", "\"abc\" is not a number");
    matrixRow("m-23 empty", 5, "", "the box is empty");
    matrixRow("m-33 decimal comma", 8, "0,998", "\"0,998\": use a point as the decimal separator");
    matrixRow("m-31 beyond a real", 6, "-1e400", "\"-1e400\" is beyond the range of a real");
    // m-12 and m-32 are both wrong, and m-12 is named as the first element.
    QTest::newRow("first wrong element")
        << true << QStringList{"0.1", "x", "0.3", "0.4", "0.5", "0.6", "0.7", "", "0.9"} << "m-12"
        << "m-12: \"x\" is not a number";
}

void TestRotation::typedRefusals()
{
    QFETCH(bool, matrix);
    QFETCH(QStringList, texts);
    QFETCH(QString, box);
    QFETCH(QString, message);
    try {
        if (matrix) {
            ReadMatrix(matrixTexts(texts), {});
        } else {
            ReadAngles(angleTexts(texts), {});
        }
        QFAIL("the boxes were read");
    } catch (const shell::Error& e) {
        QCOMPARE(e.kind(), shell::Error::Kind::Typed);
        QCOMPARE(QString::fromStdString(e.box()), box);
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

void TestRotation::runNumbers()
{
    RunCounter runs;
    QCOMPARE(runs.next(), std::int16_t(1));
    QCOMPARE(runs.next(), std::int16_t(2));
    // After two calls the counter is at 2. The loop's 32765 calls bring it to 32767, the largest
    // 16-bit value.
    for (int k = 2; k < 32767; ++k) {
        runs.next();
    }
    QCOMPARE(runs.current(), std::int16_t(32767));
    // The 32768th run must be refused as Overflow. The counter keeps 32767, so run numbers never
    // wrap to negative.
    try {
        runs.next();
        QFAIL("run 32768 was numbered");
    } catch (const shell::Error& e) {
        QCOMPARE(e.kind(), shell::Error::Kind::Overflow);
        QCOMPARE(QString(e.what()), QString("Overflow: the run number (32768) does not fit a 16-bit whole number"));
    }
    QCOMPARE(runs.current(), std::int16_t(32767));
}

void TestRotation::reportBlocks()
{
    // The sink collects every line the printer writes, so whole report blocks can be compared.
    suitetest::LineSink sink;
    shell::Printer out(sink);
    const Matrix3 m = fromDegrees(3.1395, .30426, .08506);
    PrintAnglesToMatrix(out, 1, {3.1395, .30426, .08506}, m);
    PrintMatrixToAngles(out, 2, m, {3.1395, .30426, .08506});
    // In the expected text, positive numbers lose their leading zero and take a blank in the sign
    // column, while negative ones take a minus. Each block ends with a line holding one blank.
    const QStringList expected = {
        " Input values for run No.  1 ",
        " 3.1395  .30426  .08506 ",
        " ",
        "The elements of the rotation matrix are:",
        " .999984798215358  1.77317907013559E-03 -5.22103190712774E-03 ",
        "-1.48455558416395E-03  .998497618738956  5.47750076891995E-02 ",
        " 5.31031382382817E-03 -.054766424099256  .998485072176081 ",
        " ",
        " Input values for run No.  2 ",
        " .999984798215358  1.77317907013559E-03 -5.22103190712774E-03 ",
        "-1.48455558416395E-03  .998497618738956  5.47750076891995E-02 ",
        " 5.31031382382817E-03 -.054766424099256  .998485072176081 ",
        " ",
        " Rotation angles w-f-k [D.deg]",
        " 3.1395  .30426  .08506 ",
        " ",
        "",
    };
    QCOMPARE(sink.lines, expected);
}

// Angle rows and matrix blocks are read in whatever order they are asked for.
void TestRotation::inputFileOnDemand()
{
    OrientationInput in(shell::FieldReader("mixed.txt", readString(examples() + "mixed.txt")));
    const std::optional<Matrix3> m = in.nextMatrix();
    QVERIFY(m);
    QCOMPARE((*m)[1][2], 5.47750076891995E-02);
    QCOMPARE(in.setLine(), 1);
    std::optional<Angles> a = in.nextAngles();
    QVERIFY(a);
    QCOMPARE(a->phi, .30426);
    QCOMPARE(in.setLine(), 4);
    a = in.nextAngles();
    QVERIFY(a);
    QCOMPARE(a->kappa, -6.4348);
    QVERIFY(!in.nextAngles());  // 0,0,0

    // A first row with a magnitude of 1 or more ends the matrices.
    OrientationInput ends(shell::FieldReader("m.txt", "0.1 0.2 0.3\n0.4 0.5 0.6\n0.7 0.8 0.9\n0.5 -1 0\n"));
    QVERIFY(ends.nextMatrix());
    QVERIFY(!ends.nextMatrix());
    // Three zeros end the angle rows; the end of the file does too.
    OrientationInput noEnd(shell::FieldReader("a.txt", "1 2 3\n0 0 4\n\n"));
    QVERIFY(noEnd.nextAngles());
    QVERIFY(noEnd.nextAngles());  // not all three zero
    QVERIFY(!noEnd.nextAngles());
    // An empty file gives no data set and no error.
    OrientationInput empty(shell::FieldReader("e.txt", ""));
    QVERIFY(!empty.nextMatrix());
}

void TestRotation::inputFileErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("matrix");
    QTest::addColumn<QString>("message");
    // Messages name the file, the line and, for a bad field, its position and text. A cut-off row
    // reports the line where the missing number was due.
    QTest::newRow("letters") << QByteArray("1 2 3\n4 x 6\n") << false
                             << "bad.txt: line 2, field 2: expected a number, found 'x'";
    QTest::newRow("row cut off") << QByteArray("1 2 3\n4 5\n") << false
                                 << "bad.txt: line 2: the file ends where a number was expected";
    QTest::newRow("block cut off") << QByteArray("0.1 0.2 0.3\n0.4 0.5 0.6\n0.7\n") << true
                                   << "bad.txt: line 3: the file ends where a number was expected";
}

void TestRotation::inputFileErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, matrix);
    QFETCH(QString, message);
    OrientationInput in(shell::FieldReader("bad.txt", content.toStdString()));
    try {
        // Up to three reads are made, so the error may come from a later set, not only the first.
        for (int k = 0; k < 3; ++k) {
            if (matrix) {
                in.nextMatrix();
            } else {
                in.nextAngles();
            }
        }
        QFAIL("no error");
    } catch (const shell::Error& e) {
        QCOMPARE(QString(e.what()), message);
    }
}

void TestRotation::batchExamples_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("matrices");
    QTest::addColumn<QString>("report");
    QTest::newRow("angles") << "angles.txt" << false << "angles-report.txt";
    QTest::newRow("matrices") << "matrices.txt" << true << "matrices-report.txt";
}

void TestRotation::batchExamples()
{
    QFETCH(QString, input);
    QFETCH(bool, matrices);
    QFETCH(QString, report);
    const QString out = dir_.filePath("report.txt");
    RunInputFile((examples() + input).toStdString(), out.toStdString(), matrices);
    const std::string expected = readString(examples() + report);
    // Without this check, a missing or empty expected report could let an empty output pass.
    QVERIFY(!expected.empty());
    QCOMPARE(readString(out), expected);
}

void TestRotation::batchStopsAtMatrixWithoutAngles()
{
    const QString in = write("in.txt", "0.1 0.2 0.3\n0.4 0.5 0.6\n0.7 0.8 0.9\n0 0.2 0.3\n0.4 0.5 0.6\n0.7 0.8 0.9\n2 2 2\n");
    const QString out = write("report.txt", "an earlier report\n");
    try {
        RunInputFile(in.toStdString(), out.toStdString(), true);
        QFAIL("no error");
    } catch (const shell::Error& e) {
        QVERIFY2(QString(e.what()).startsWith(in + ": line 4: Arithmetic error: division by zero"), e.what());
    }
    // A batch run that stops writes no report: the earlier one stays.
    QCOMPARE(readString(out), std::string("an earlier report\n"));
}

void TestRotation::batchFileFailures()
{
    const QString out = dir_.filePath("failures.txt");
    // A missing input file is refused, and no report file is created.
    QVERIFY_THROWS_EXCEPTION(shell::Error, RunInputFile(dir_.filePath("none.txt").toStdString(), out.toStdString(), false));
    QVERIFY(!QFile::exists(out));
    const QString in = write("in.txt", "1 2 3\n0 0 0\n");
    // An output path inside a missing directory is refused as a shell::Error.
    QVERIFY_THROWS_EXCEPTION(shell::Error,
                             RunInputFile(in.toStdString(), dir_.filePath("no/such/dir/r.txt").toStdString(), false));
    // Without an end row the end of the file ends the rows.
    write("short.txt", "1 2 3\n4 5 6");
    // Even with no end row and no final newline, both rows give runs.
    RunInputFile(dir_.filePath("short.txt").toStdString(), out.toStdString(), false);
    QCOMPARE(QString::fromStdString(readString(out)).count(" Input values for run No."), 2);
}

// The tests run with no GUI application. The .moc include supplies the meta-object code that
// Q_OBJECT needs for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRotation)
#include "tst_rotation.moc"
