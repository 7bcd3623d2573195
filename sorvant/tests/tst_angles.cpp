// Packed angles, decimal degrees and grads: the splits, their refusals, the
// reading of packed angles that fall just short in binary, the 16-bit range
// of whole degrees, and the conversion frame's reading of negative angles by
// their sign.
#include "angles.h"
#include "error.h"
#include "numtext.h"

#include <QtTest>

#include <cmath>
#include <cstdlib>

using namespace sorvant;

namespace {

double parse(const char* text)
{
    return std::strtod(text, nullptr);
}

}  // namespace

class TestAngles : public QObject {
    Q_OBJECT
private slots:
    void packedToDegrees_data();
    void packedToDegrees();
    void refused_data();
    void refused();
    void frameReadsBySign_data();
    void frameReadsBySign();
    void writtenParts_data();
    void writtenParts();
    void everyWholeSecondIsAccepted();
    void dmsToDegreesRefusesWithItsMessage();
    void degreesToDms();
    void roundTrip();
    void dmsText_data();
    void dmsText();
    void outsideTheWholeDegreeRange_data();
    void outsideTheWholeDegreeRange();
    void grads();
};

void TestAngles::packedToDegrees_data()
{
    QTest::addColumn<double>("packed");
    QTest::addColumn<double>("degrees");
    // The worked value keeps the last bits of the binary steps.
    QTest::newRow("35.2837") << 35.2837 << 35.476944444444456;
    QTest::newRow("0.3") << 0.3 << 0.5;
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("whole degrees") << 271.0 << 271.0;
    // Just short in binary: m lands below the whole minutes, the decimal
    // form gives them back, exactly.
    QTest::newRow("1.15") << 1.15 << 15 / 60.0 + 1 + 0 / 3600.0;
    QTest::newRow("1.45") << 1.45 << 45 / 60.0 + 1 + 0 / 3600.0;
    QTest::newRow("2.15") << 2.15 << 15 / 60.0 + 2 + 0 / 3600.0;
    QTest::newRow("4.35") << 4.35 << 35 / 60.0 + 4 + 0 / 3600.0;
    QTest::newRow("32767.15") << 32767.15 << 15 / 60.0 + 32767 + 0 / 3600.0;
    // 59.99999999 seconds itself is accepted, whichever side binary puts it.
    QTest::newRow("59.99999999 seconds") << parse("10.125999999999") << 12 / 60.0 + 10 + 59.99999999 / 3600.0;
    // Negative: the degrees below plus positive minutes and seconds.
    QTest::newRow("-10.7") << -10.7 << 30 / 60.0 - 11;
    QTest::newRow("lowest whole degree") << -32768.0 << -32768.0;
}

void TestAngles::packedToDegrees()
{
    QFETCH(double, packed);
    QFETCH(double, degrees);
    double value = -1.0;
    QVERIFY(PackedToDegrees(packed, value));
    if (value != degrees) {
        QVERIFY2(std::fabs(value - degrees) <= 1e-14 * std::max(1.0, std::fabs(degrees)),
                 qPrintable(QString::number(value, 'g', 17)));
    }
    if (QByteArray(QTest::currentDataTag()) == "35.2837" || QByteArray(QTest::currentDataTag()).startsWith("1.")) {
        QCOMPARE(value, degrees);  // to the last bit
    }
    // An angle not below 0 reads the same in the conversion frame, to the
    // last bit; the frame reads negative ones by their sign (below).
    if (packed >= 0) {
        double converted = packed;
        QVERIFY(ConvertDmsToDegrees(converted));
        QCOMPARE(converted, value);
    }
}

void TestAngles::refused_data()
{
    QTest::addColumn<double>("packed");
    QTest::newRow("60 minutes") << 12.60;
    QTest::newRow("60 seconds") << 12.5960;
    QTest::newRow("61 seconds") << 59.5961;
    QTest::newRow("negative reads 70 minutes") << -10.3;
    QTest::newRow("tiny negative reads 99 minutes") << -1e-20;
    QTest::newRow("just above 59.99999999 s") << parse("10.1259999999991");
    // Written with 14 nines it is 14 minutes 99.99999999 seconds: the
    // decimal form does not round it to 15 minutes.
    QTest::newRow("1.1499999999999") << parse("1.1499999999999");
}

void TestAngles::refused()
{
    QFETCH(double, packed);
    double value = 7.0;
    QVERIFY(!PackedToDegrees(packed, value));
    QCOMPARE(value, 7.0);
    // The frame refuses the angle and its negative twin alike, and leaves
    // the value as it was.  (It reads the negative rows by their sign.)
    if (packed >= 0) {
        for (const double angle : {packed, -packed}) {
            double converted = angle;
            QVERIFY(!ConvertDmsToDegrees(converted));
            QCOMPARE(converted, angle);
        }
    }
}

// The conversion frame converts the magnitude and puts the sign back, as a
// surveyor reads -10.2030: minus 10 deg 20' 30".  The traverse's own split
// (the degrees below plus positive minutes) is left to the traverse.
void TestAngles::frameReadsBySign_data()
{
    QTest::addColumn<double>("packed");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("-10.2030") << -10.2030 << -(20 / 60.0 + 10 + 30 / 3600.0) << true;
    QTest::newRow("-35.2837") << -35.2837 << -35.476944444444456 << true;
    QTest::newRow("-0.3") << -0.3 << -0.5 << true;
    QTest::newRow("-10.3: 30 minutes, not 70") << -10.3 << -10.5 << true;
    QTest::newRow("-1.15 falls short in binary") << -1.15 << -1.25 << true;
    QTest::newRow("-32767.5959") << -32767.5959 << -(59 / 60.0 + 32767 + 59 / 3600.0) << true;
    QTest::newRow("59.99999999 seconds, negative") << -parse("10.125999999999")
                                                   << -(12 / 60.0 + 10 + 59.99999999 / 3600.0) << true;
    QTest::newRow("-10.7: 70 minutes") << -10.7 << 0.0 << false;
    QTest::newRow("-12.5960: 60 seconds") << -12.5960 << 0.0 << false;
    QTest::newRow("-32767.99999999999: 99 minutes") << -parse("32767.99999999999") << 0.0 << false;
    QTest::newRow("32767.99999999999: 99 minutes") << parse("32767.99999999999") << 0.0 << false;
}

void TestAngles::frameReadsBySign()
{
    QFETCH(double, packed);
    QFETCH(double, degrees);
    QFETCH(bool, accepted);
    double value = packed;
    QCOMPARE(ConvertDmsToDegrees(value), accepted);
    if (!accepted) {
        QCOMPARE(value, packed);
        return;
    }
    if (value != degrees) {
        QVERIFY2(std::fabs(value - degrees) <= 1e-14 * std::max(1.0, std::fabs(degrees)),
                 qPrintable(QString::number(value, 'g', 17)));
    }
    // Exactly the traverse's reading of the magnitude, with the sign.
    double magnitude = 0.0;
    QVERIFY(PackedToDegrees(-packed, magnitude));
    QCOMPARE(value, -magnitude);
}

// The parts a refusal names, as the angle is written (its 15 digits).
void TestAngles::writtenParts_data()
{
    QTest::addColumn<double>("packed");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<double>("seconds");
    QTest::newRow("35.6: 60 minutes") << 35.6 << 35.0 << 60 << 0.0;
    QTest::newRow("10.206: 60 seconds") << 10.206 << 10.0 << 20 << 60.0;
    QTest::newRow("10.20605: 60.5 seconds") << 10.20605 << 10.0 << 20 << 60.5;
    QTest::newRow("12.5960") << 12.5960 << 12.0 << 59 << 60.0;
    QTest::newRow("1.15 short in binary") << 1.15 << 1.0 << 15 << 0.0;
    QTest::newRow("1.1499999999999") << parse("1.1499999999999") << 1.0 << 14 << 99.999999999;
    QTest::newRow("10.1259999999991") << parse("10.1259999999991") << 10.0 << 12 << 59.999999991;
    QTest::newRow("0") << 0.0 << 0.0 << 0 << 0.0;
    QTest::newRow(".99") << 0.99 << 0.0 << 99 << 0.0;
}

void TestAngles::writtenParts()
{
    QFETCH(double, packed);
    QFETCH(double, degrees);
    QFETCH(int, minutes);
    QFETCH(double, seconds);
    const PackedParts parts = WrittenParts(packed);
    QCOMPARE(parts.degrees, degrees);
    QCOMPARE(parts.minutes, minutes);
    QCOMPARE(QString::fromStdString(shell::displayText(parts.seconds)),
             QString::fromStdString(shell::displayText(seconds)));
    // Where the decimal form rounds up into the next degree, the binary
    // split speaks: 32767 deg 99'.
    const PackedParts top = WrittenParts(parse("32767.99999999999"));
    QCOMPARE(top.degrees, 32767.0);
    QCOMPARE(top.minutes, 99);
}

// Every packed angle typed with whole seconds reads as the angle it writes,
// over the circle and at the top of the 16-bit range.
void TestAngles::everyWholeSecondIsAccepted()
{
    int checked = 0;
    char text[32];
    for (int d : {0, 1, 2, 4, 45, 89, 90, 135, 179, 180, 271, 336, 359, 32766, 32767}) {
        for (int m = 0; m < 60; ++m) {
            for (int s = 0; s < 60; ++s) {
                std::snprintf(text, sizeof text, "%d.%02d%02d", d, m, s);
                const double packed = parse(text);
                double degrees = 0.0;
                QVERIFY2(PackedToDegrees(packed, degrees), text);
                const double expected = d + m / 60.0 + s / 3600.0;
                QVERIFY2(std::fabs(degrees - expected) < 1e-9 / 3600.0 * std::max(1, d), text);
                ++checked;
            }
        }
    }
    QCOMPARE(checked, 15 * 3600);
}

void TestAngles::dmsToDegreesRefusesWithItsMessage()
{
    QCOMPARE(DmsToDegrees(35.2837), 35.476944444444456);
    try {
        DmsToDegrees(59.5961);
        QFAIL("59.5961 was accepted");
    } catch (const shell::Error& e) {
        QCOMPARE(QString(e.what()), QString("Minutes or seconds larger than 59.99999999"));
    }
}

void TestAngles::degreesToDms()
{
    QCOMPARE(DegreesToDms(35.476944444444456), 35.2837);
    QCOMPARE(DegreesToDms(0.5), 0.3);
    QVERIFY(std::fabs(DegreesToDms(-0.5) + 0.7) < 1e-15);  // -1 degree plus 30 minutes
    // The seconds keep their decimals: 12 deg 59' 59.5".
    QCOMPARE(shell::formatMasked(DegreesToDms(12 + 59 / 60.0 + 59.5 / 3600), "####.000000"), "12.595950");
    QCOMPARE(shell::formatMasked(DegreesToDms(1 + 1 / 60.0), "####.000000"), "1.010000");
    QCOMPARE(shell::formatMasked(DegreesToDms(359 + 59 / 60.0 + 59.999999999 / 3600), "####.000000"), "360.000000");
    QVERIFY_THROWS_EXCEPTION(shell::Error, DegreesToDms(32767 + 59 / 60.0 + 59.999999999 / 3600));
}

// Packed angles of the adjustment go out through DegreesToDms and back in
// through DmsToDegrees: whole minutes, which binary leaves a hair short of
// 60 seconds (1 deg 01' as 1 deg 00' 59.9999999999998"), must survive that trip.
void TestAngles::roundTrip()
{
    for (int d = 0; d < 360; ++d) {
        for (int m = 0; m < 60; ++m) {
            const double degrees = d + m / 60.0;
            double back = 0.0;
            QVERIFY2(PackedToDegrees(DegreesToDms(degrees), back), qPrintable(QString("%1 %2").arg(d).arg(m)));
            QVERIFY(std::fabs(back - degrees) < 1e-12);
        }
    }
}

void TestAngles::dmsText_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("packed");
    QTest::newRow("30.0041666666667") << 30.0041666666667 << "30.001500000" << 30.0015;
    QTest::newRow("0.5: no digit before the point") << 0.5 << ".300000000" << 0.3;
    QTest::newRow("0") << 0.0 << ".000000000" << 0.0;
    // A negative angle by its sign: the magnitude's text behind a '-'.
    QTest::newRow("-0.5") << -0.5 << "-.300000000" << -0.3;
    QTest::newRow("-10.341666666666667") << -10.341666666666667 << "-10.203000000" << -10.203;
    QTest::newRow("-30.0041666666667") << -30.0041666666667 << "-30.001500000" << -30.0015;
    QTest::newRow("tiny negative: no sign on zero") << -1e-20 << ".000000000" << 0.0;
    QTest::newRow("32767.5") << 32767.5 << "32767.300000000" << 32767.3;
    QTest::newRow("-32767.5") << -32767.5 << "-32767.300000000" << -32767.3;
    // The seconds are cut after five decimals, never rounded up to 60.
    QTest::newRow("just below a minute") << 10 + 59 / 60.0 + 59.999999999 / 3600 << "10.595999999" << 10.595999999;
    QTest::newRow("35.476944444444456") << 35.476944444444456 << "35.283700000" << 35.2837;
}

void TestAngles::dmsText()
{
    QFETCH(double, degrees);
    QFETCH(QString, text);
    QFETCH(double, packed);
    QCOMPARE(QString::fromStdString(DegreesToDmsText(degrees)), text);
    double value = degrees;
    ConvertDegreesToDms(value);
    QCOMPARE(value, packed);
    QCOMPARE(std::signbit(value), std::signbit(packed));
}

void TestAngles::outsideTheWholeDegreeRange_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("traverseRefuses");
    QTest::newRow("32768") << 32768.0 << true;
    QTest::newRow("-32768.5") << -32768.5 << true;
    QTest::newRow("1e300") << 1e300 << true;
    // The traverse splits -32768 as itself; the frame splits its magnitude,
    // 32768, which 16 bits do not hold.
    QTest::newRow("-32768") << -32768.0 << false;
}

void TestAngles::outsideTheWholeDegreeRange()
{
    QFETCH(double, angle);
    QFETCH(bool, traverseRefuses);
    const QString shown = QString::fromStdString(shell::displayText(angle));
    auto expectOverflow = [&](const QString& message, auto call) {
        try {
            call();
            QFAIL("accepted");
        } catch (const shell::Error& e) {
            QCOMPARE(e.kind(), shell::Error::Kind::Overflow);
            QCOMPARE(QString(e.what()), message);
        }
    };
    double value = angle;
    const QString traverse = QString("Overflow: the angle %1 has whole degrees outside -32768 to 32767").arg(shown);
    if (traverseRefuses) {
        expectOverflow(traverse, [&] { PackedToDegrees(angle, value); });
        expectOverflow(traverse, [&] { DegreesToDms(angle); });
    } else {
        QVERIFY(PackedToDegrees(angle, value));
        QCOMPARE(value, angle);
    }
    const QString frame = QString("Overflow: the angle %1 has whole degrees outside -32767 to 32767").arg(shown);
    expectOverflow(frame, [&] { ConvertDmsToDegrees(value); });
    expectOverflow(frame, [&] { DegreesToDmsText(angle); });
    expectOverflow(frame, [&] { ConvertDegreesToDms(value); });
    QCOMPARE(value, angle);
    QCOMPARE(WholeDegrees(32767.999), std::int16_t(32767));
    QCOMPARE(WholeDegrees(-32768.0), std::int16_t(-32768));
}

void TestAngles::grads()
{
    QCOMPARE(shell::formatMasked(DegreesToGrads(90), "####.000000000"), "100.000000000");
    QCOMPARE(shell::formatMasked(GradsToDegrees(100), "####.000000000"), "90.000000000");
    QCOMPARE(shell::formatMasked(DegreesToGrads(-45), "####.000000000"), "-50.000000000");
    QVERIFY_THROWS_EXCEPTION(shell::Error, DegreesToGrads(1.7e308));
}

QTEST_GUILESS_MAIN(TestAngles)
#include "tst_angles.moc"
