// Clicks carried between the map box's twips and the picture's own pixels:
// the stretch across and down taken apart, boxes of other sizes, and the
// sizes that leave no scale at all.
#include "picturescale.h"

#include <QtTest>

#include <bit>
#include <cstdint>
#include <limits>

using namespace pelorin;

Q_DECLARE_METATYPE(pelorin::PictureScale)

namespace {

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

class TestPictureScale : public QObject {
    Q_OBJECT
private slots:
    void pixelsOfTwips_data();
    void pixelsOfTwips();
    void roundTripIsBitwiseWhereExact_data();
    void roundTripIsBitwiseWhereExact();
    void oneSpotInBoxesOfOtherSizes();
    void noScaleWithoutBothSizes_data();
    void noScaleWithoutBothSizes();
};

void TestPictureScale::pixelsOfTwips_data()
{
    QTest::addColumn<PictureScale>("scale");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("column");
    QTest::addColumn<double>("row");
    QTest::newRow("corner") << PictureScale{21660, 13830, 48, 32} << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("far corner is the picture's size") << PictureScale{21660, 13830, 48, 32} << 21660.0 << 13830.0
                                                      << 48.0 << 32.0;
    QTest::newRow("middle") << PictureScale{21660, 13830, 48, 32} << 10830.0 << 6915.0 << 24.0 << 16.0;
    // 4 pixels to the twip across, a quarter of a pixel down.
    QTest::newRow("stretched unlike across and down") << PictureScale{1000, 8000, 4000, 2000} << 250.0 << 250.0
                                                      << 1000.0 << 62.5;
    QTest::newRow("outside the box stays outside")
        << PictureScale{3000, 2000, 300, 100} << -30.0 << 2200.0 << -3.0 << 110.0;
}

void TestPictureScale::pixelsOfTwips()
{
    QFETCH(PictureScale, scale);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, column);
    QFETCH(double, row);
    const PicturePixel at = PixelOfTwips(scale, {x, y});
    QCOMPARE(at.column, column);
    QCOMPARE(at.row, row);
    const BoxTwips back = TwipsOfPixel(scale, {column, row});
    QCOMPARE(back.x, x);
    QCOMPARE(back.y, y);
}

void TestPictureScale::roundTripIsBitwiseWhereExact_data()
{
    QTest::addColumn<PictureScale>("scale");
    QTest::newRow("same size") << PictureScale{1444, 922, 1444, 922};
    QTest::newRow("half across, double down") << PictureScale{2000, 500, 1000, 1000};
    QTest::newRow("large powers of two") << PictureScale{3 * 1024.0, 5 * 4096.0, 3 * 65536.0, 5 * 0.25};
}

// Each axis goes through one ratio and back through its inverse, so where
// both ratios are exact (powers of two) no bit of any twips value is lost,
// whatever its digits, its sign or its size.
void TestPictureScale::roundTripIsBitwiseWhereExact()
{
    QFETCH(PictureScale, scale);
    for (const double twips : {0.1 + 0.2, 1.0 / 3, -0.0, 1500.0000000000002, -7.25e-5, 123456789.123456789,
                               21659.999999999996}) {
        const BoxTwips back = TwipsOfPixel(scale, PixelOfTwips(scale, {twips, -twips}));
        QVERIFY2(sameBits(back.x, twips) && sameBits(back.y, -twips),
                 qPrintable(QString("%1 came back as %2, %3").arg(twips, 0, 'g', 17).arg(back.x, 0, 'g', 17)
                                .arg(back.y, 0, 'g', 17)));
    }
}

// A spot clicked in one box is the same picture pixel in a box of another
// size (another screen), and lands at that box's own twips for it.
void TestPictureScale::oneSpotInBoxesOfOtherSizes()
{
    const PictureScale large{21660, 13830, 48, 32};  // 1920 x 1200 screen
    const PictureScale small{15360, 10500, 48, 32};  // 1366 x 912 screen
    const PicturePixel spot = PixelOfTwips(large, {6000, 4500});
    const BoxTwips there = TwipsOfPixel(small, spot);
    QCOMPARE(there.x, 6000.0 * 15360 / 21660);
    QCOMPARE(there.y, 4500.0 * 10500 / 13830);
    const PicturePixel again = PixelOfTwips(small, there);
    QCOMPARE(again.column, spot.column);
    QCOMPARE(again.row, spot.row);
}

void TestPictureScale::noScaleWithoutBothSizes_data()
{
    QTest::addColumn<double>("boxWidth");
    QTest::addColumn<double>("boxHeight");
    QTest::addColumn<double>("pictureWidth");
    QTest::addColumn<double>("pictureHeight");
    QTest::addColumn<bool>("scaled");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("both") << 21660.0 << 13830.0 << 48.0 << 32.0 << true;
    QTest::newRow("no picture") << 21660.0 << 13830.0 << 0.0 << 0.0 << false;
    QTest::newRow("a picture with no rows") << 21660.0 << 13830.0 << 48.0 << 0.0 << false;
    QTest::newRow("box not laid out") << 0.0 << 0.0 << 48.0 << 32.0 << false;
    QTest::newRow("negative width") << -21660.0 << 13830.0 << 48.0 << 32.0 << false;
    QTest::newRow("endless box") << inf << 13830.0 << 48.0 << 32.0 << false;
    QTest::newRow("not a number") << 21660.0 << 13830.0 << 48.0 << nan << false;
}

void TestPictureScale::noScaleWithoutBothSizes()
{
    QFETCH(double, boxWidth);
    QFETCH(double, boxHeight);
    QFETCH(double, pictureWidth);
    QFETCH(double, pictureHeight);
    QFETCH(bool, scaled);
    QCOMPARE(MakePictureScale(boxWidth, boxHeight, pictureWidth, pictureHeight).has_value(), scaled);
}

QTEST_APPLESS_MAIN(TestPictureScale)
#include "tst_picturescale.moc"
