// Packed angles, decimal degrees and grads: the splits, their refusals, the
// reading of packed angles that fall just short in binary, and the 16-bit
// range of whole degrees.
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
    double converted = packed;
    QVERIFY(ConvertDmsToDegrees(converted));
    QCOMPARE(converted, value);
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
    double converted = packed;
    QVERIFY(!ConvertDmsToDegrees(converted));
    QCOMPARE(converted, packed);  // left as it was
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
    QTest::newRow("negative") << -0.5 << "-1.300000000" << -1.3;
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
}

void TestAngles::outsideTheWholeDegreeRange_data()
{
    QTest::addColumn<double>("angle");
    QTest::newRow("32768") << 32768.0;
    QTest::newRow("-32768.5") << -32768.5;
    QTest::newRow("1e300") << 1e300;
}

void TestAngles::outsideTheWholeDegreeRange()
{
    QFETCH(double, angle);
    const QString message =
        QString("Overflow: the angle %1 has whole degrees outside -32768 to 32767")
            .arg(QString::fromStdString(shell::displayText(angle)));
    auto expectOverflow = [&](auto call) {
        try {
            call();
            QFAIL("accepted");
        } catch (const shell::Error& e) {
            QCOMPARE(e.kind(), shell::Error::Kind::Overflow);
            QCOMPARE(QString(e.what()), message);
        }
    };
    double value = angle;
    expectOverflow([&] { PackedToDegrees(angle, value); });
    expectOverflow([&] { DegreesToDms(angle); });
    expectOverflow([&] { DegreesToDmsText(angle); });
    expectOverflow([&] { ConvertDegreesToDms(value); });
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
