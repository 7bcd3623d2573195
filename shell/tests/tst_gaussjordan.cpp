// The Gauss-Jordan inversion the least-squares programs share: the digits
// of its results, which the reports print, and the pivot tests that decide
// where a singular matrix stops it.
#include "gaussjordan.h"

#include <QtTest>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The singularity tests the programs use.
enum class PivotRule {
    NonZero,         // any pivot but 0
    FiniteNonZero,   // neither 0 nor infinite nor NaN
    AboveThreshold,  // magnitude not below 1e-20 (NaN goes on)
    NotLost,         // not 0 and not fallen to 1e-14 of the diagonal element it started from
};

shell::PivotTest pivotTest(PivotRule rule, const std::vector<double>& before, std::size_t stride)
{
    switch (rule) {
    case PivotRule::NonZero:
        return [](std::size_t, double pivot) { return pivot != 0.0; };
    case PivotRule::FiniteNonZero:
        return [](std::size_t, double pivot) { return pivot != 0.0 && std::isfinite(pivot); };
    case PivotRule::AboveThreshold:
        return [](std::size_t, double pivot) { return !(std::fabs(pivot) < 1e-20); };
    case PivotRule::NotLost:
        break;
    }
    return [before, stride](std::size_t k, double pivot) {
        return pivot != 0.0 && std::fabs(pivot) > 1e-14 * std::fabs(before[k * stride + k]);
    };
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every bit of a double, as a hexadecimal float.
QString exactText(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return QString::fromLatin1(text);
}

}  // namespace

Q_DECLARE_METATYPE(PivotRule)

class TestGaussJordan : public QObject {
    Q_OBJECT
private slots:
    void inversion_data();
    void inversion();
    void pivotsAskedOnceInOrder();
    void throwingTestStopsTheElimination();
};

void TestGaussJordan::inversion_data()
{
    QTest::addColumn<std::vector<double>>("matrix");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("stride");
    QTest::addColumn<PivotRule>("rule");
    QTest::addColumn<int>("refused");  // index of the refused pivot, -1 for none
    // Bit for bit: the inverse, or the partly eliminated matrix on refusal.
    QTest::addColumn<std::vector<double>>("expected");

    QTest::newRow("1x1") << std::vector<double>{4.0} << 1 << 1 << PivotRule::NonZero << -1
                         << std::vector<double>{0.25};
    QTest::newRow("2x2, exact in binary") << std::vector<double>{4, 2, 2, 3} << 2 << 2 << PivotRule::NotLost << -1
                                          << std::vector<double>{0.375, -0.25, -0.25, 0.5};
    // A normal matrix: the rounding of every step shows in the last bits
    // (the 2^-57 where the exact inverse has 0).
    QTest::newRow("symmetric positive definite")
        << std::vector<double>{4, 1, 2, 1, 5, 3, 2, 3, 6} << 3 << 3 << PivotRule::FiniteNonZero << -1
        << std::vector<double>{0x1.3333333333333p-2,  0x1p-57,                -0x1.999999999999ap-4,
                               0x0p+0,                0x1.2492492492492p-2,  -0x1.2492492492492p-3,
                               -0x1.999999999999ap-4, -0x1.2492492492492p-3, 0x1.15f15f15f15f1p-2};
    // Not symmetric, but diagonally dominant: the diagonal pivots serve
    // without any exchange.
    QTest::newRow("diagonally dominant, not symmetric")
        << std::vector<double>{10, 2, -1, 3, 7, 2, 1, -4, 9} << 3 << 3 << PivotRule::AboveThreshold << -1
        << std::vector<double>{0x1.ac4ce9c169f1bp-4,  -0x1.51d07eae2f815p-6, 0x1.096cf5d200c1p-6,
                               -0x1.2d9eba4018214p-5, 0x1.127966ed86991p-3,  -0x1.157d8ca15de1p-5,
                               -0x1.ca7662c7d2c1ep-6, 0x1.fab8be054742p-5,   0x1.8212d9eba4018p-4};
    // Ill-conditioned: the exact inverse is whole (9, -36, 30, ...); the
    // rounding noise is pinned as the programs print it.
    QTest::newRow("Hilbert 3x3")
        << std::vector<double>{1, 1.0 / 2, 1.0 / 3, 1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 3, 1.0 / 4, 1.0 / 5} << 3 << 3
        << PivotRule::NotLost << -1
        << std::vector<double>{0x1.200000000001ap+3,  -0x1.2000000000022p+5, 0x1.e00000000003fp+4,
                               -0x1.2000000000022p+5, 0x1.800000000002cp+7,  -0x1.6800000000029p+7,
                               0x1.e00000000003fp+4,  -0x1.6800000000029p+7, 0x1.6800000000026p+7};
    // The upper left corner of a wider array: the rows are 3 apart, and the
    // element beyond each row is left alone.
    QTest::newRow("rows of a wider array") << std::vector<double>{4, 2, 99, 2, 3, 99} << 2 << 3 << PivotRule::NonZero
                                           << -1 << std::vector<double>{0.375, -0.25, 99, -0.25, 0.5, 99};

    // Dependent rows: the second pivot, 4 - 2 * 2, is exactly 0.  The first
    // step is done, the refused pivot stays on the diagonal.
    QTest::newRow("singular, zero pivot") << std::vector<double>{1, 2, 2, 4} << 2 << 2 << PivotRule::NonZero << 1
                                          << std::vector<double>{1, 2, -2, 0};
    QTest::newRow("singular, not a number") << std::vector<double>{kNaN, 1, 1, 1} << 2 << 2
                                            << PivotRule::FiniteNonZero << 0
                                            << std::vector<double>{kNaN, 1, 1, 1};
    QTest::newRow("singular, infinite") << std::vector<double>{1, 1, 1, HUGE_VAL} << 2 << 2
                                        << PivotRule::FiniteNonZero << 1
                                        << std::vector<double>{1, 1, -1, HUGE_VAL};
    QTest::newRow("singular, below the threshold") << std::vector<double>{1e-21} << 1 << 1
                                                   << PivotRule::AboveThreshold << 0 << std::vector<double>{1e-21};
    QTest::newRow("tiny but not zero") << std::vector<double>{1e-21} << 1 << 1 << PivotRule::NonZero << -1
                                       << std::vector<double>{0x1.b1ae4d6e2ef51p+69};
    // The second column equals the first but for the last bit of one
    // element: the second pivot is 2^-52, rounding noise against the 1 it
    // started from.
    QTest::newRow("singular, pivot lost to rounding")
        << std::vector<double>{1, 1, 1, 1 + 0x1p-52} << 2 << 2 << PivotRule::NotLost << 1
        << std::vector<double>{1, 1, -1, 0x1p-52};
    QTest::newRow("the same pivot is not 0") << std::vector<double>{1, 1, 1, 1 + 0x1p-52} << 2 << 2
                                             << PivotRule::NonZero << -1
                                             << std::vector<double>{0x1.0000000000001p+52, -0x1p+52, -0x1p+52,
                                                                    0x1p+52};
}

void TestGaussJordan::inversion()
{
    QFETCH(std::vector<double>, matrix);
    QFETCH(int, order);
    QFETCH(int, stride);
    QFETCH(PivotRule, rule);
    QFETCH(int, refused);
    QFETCH(std::vector<double>, expected);

    const auto n = static_cast<std::size_t>(order);
    const auto step = static_cast<std::size_t>(stride);
    std::vector<double> a = matrix;
    const std::optional<std::size_t> result = shell::invertGaussJordan(a.data(), n, step, pivotTest(rule, matrix, step));

    QCOMPARE(result.has_value(), refused >= 0);
    if (result) {
        QCOMPARE(int(*result), refused);
    }
    QCOMPARE(a.size(), expected.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        QVERIFY2(std::bit_cast<std::uint64_t>(a[i]) == std::bit_cast<std::uint64_t>(expected[i]),
                 qPrintable(QString("element %1 is %2, expected %3")
                                .arg(i)
                                .arg(exactText(a[i]))
                                .arg(exactText(expected[i]))));
    }
}

void TestGaussJordan::pivotsAskedOnceInOrder()
{
    // The second pivot is 5 - 1/4, the third what the first two leave.
    std::vector<double> a{4, 1, 2, 1, 5, 3, 2, 3, 6};
    std::vector<std::pair<std::size_t, double>> asked;
    const auto result = shell::invertGaussJordan(a.data(), 3, 3, [&asked](std::size_t k, double pivot) {
        asked.emplace_back(k, pivot);
        return true;
    });
    QVERIFY(!result);
    QCOMPARE(asked.size(), std::size_t(3));
    QCOMPARE(asked[0], std::make_pair(std::size_t(0), 4.0));
    QCOMPARE(asked[1], std::make_pair(std::size_t(1), 4.75));
    QCOMPARE(asked[2].first, std::size_t(2));
    QCOMPARE(asked[2].second, 5.0 - 2.5 * (2.5 / 4.75));  // 6 - 2 (2 / 4), then less 2.5 times 2.5 / 4.75
}

void TestGaussJordan::throwingTestStopsTheElimination()
{
    // A program that fails in its own words from inside the test: the
    // exception passes through, the matrix stays as the first step left it.
    std::vector<double> a{2, 1, 1, 2};
    QVERIFY_THROWS_EXCEPTION(std::range_error, shell::invertGaussJordan(a.data(), 2, 2, [](std::size_t k, double) {
                                 if (k == 1) {
                                     throw std::range_error("pivot 2");
                                 }
                                 return true;
                             }));
    QCOMPARE(a, (std::vector<double>{0.5, 0.5, -0.5, 1.5}));
}

QTEST_APPLESS_MAIN(TestGaussJordan)
#include "tst_gaussjordan.moc"
