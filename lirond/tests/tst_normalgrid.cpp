// The grid of equal-probability intervals and the shuffle, as the normal
// value simulation and the simulation of levelling observations use them.
#include "error.h"
#include "normalgrid.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

using lirond::AreaForIntervals;
using lirond::ShuffleValues;
using lirond::StepNormalGrid;

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

bool near(double got, double expected, double tolerance)
{
    return std::abs(got - expected) <= tolerance;
}

QString listed(const std::vector<double>& v)
{
    QStringList s;
    for (double x : v)
        s << QString::number(x, 'f', 6);
    return s.join(", ");
}

}  // namespace

class TestNormalGrid : public QObject {
    Q_OBJECT
private slots:
    void area();
    void workedGridPoints_data();
    void workedGridPoints();
    void intervalsHoldEqualProbability_data();
    void intervalsHoldEqualProbability();
    void observationWorkingSet();
    void shortCounts();
    void runningPastTheTailIsAnError();
    void shuffle_data();
    void shuffle();
    void shuffleIsAPermutation();
};

void TestNormalGrid::area()
{
    // 2 sqrt(2 pi) / K, pi from 4 arctan 1.
    QCOMPARE(AreaForIntervals(1), 2.0 * std::sqrt(2.0 * (4.0 * std::atan(1.0))));
    QVERIFY(near(AreaForIntervals(101), 5.0132565492620005 / 101, 1e-15));
    QCOMPARE(AreaForIntervals(19), AreaForIntervals(1) / 19);
}

// x(k) of the grid of the simulation: start -(3 + u/2) with u = 0, first
// guess half the start, K = 10N + 1 intervals.
void TestNormalGrid::workedGridPoints_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("expected");
    QTest::newRow("N 10, x(5)") << 101 << 5 << -1.7630;
    QTest::newRow("N 10, x(101): not as far right as left") << 101 << 101 << 2.2937;
    QTest::newRow("N 10, x(50)") << 101 << 50 << -0.0390;
    QTest::newRow("N 10, x(95)") << 101 << 95 << 1.4758;
    QTest::newRow("N 10, x(90)") << 101 << 90 << 1.1776;
    QTest::newRow("N 2, x(5)") << 21 << 5 << -0.9305;
    QTest::newRow("N 2, x(15)") << 21 << 15 << 0.3928;
}

void TestNormalGrid::workedGridPoints()
{
    QFETCH(int, count);
    QFETCH(int, point);
    QFETCH(double, expected);
    const std::vector<double> x = StepNormalGrid(-3.0, -1.5, AreaForIntervals(count), count);
    QCOMPARE(int(x.size()), count);
    QCOMPARE(x[0], -3.0);
    QVERIFY2(near(x[std::size_t(point - 1)], expected, 0.00005), qPrintable(QString::number(x[point - 1], 'f', 6)));
    QVERIFY(std::is_sorted(x.begin(), x.end()));
}

// Whatever the start and count, every interval's trapezoid (e0 + e) d is
// the area asked for, to well within the iteration's tolerance: Newton's
// last correction of at most 1E-5 leaves an error of its square.
void TestNormalGrid::intervalsHoldEqualProbability_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("guess");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("intervals");
    QTest::newRow("simulation, N 10") << -3.0 << -1.5 << 101 << 101;
    QTest::newRow("simulation, start -3.5, N 500") << -3.5 << -1.75 << 4995 << 5001;
    QTest::newRow("observations, u 0") << -3.0 << -2.0 << 20 << 19;
    QTest::newRow("observations, u near 1") << -2.5 << -1.5 << 20 << 19;
}

void TestNormalGrid::intervalsHoldEqualProbability()
{
    QFETCH(double, start);
    QFETCH(double, guess);
    QFETCH(int, count);
    QFETCH(int, intervals);
    const double area = AreaForIntervals(intervals);
    const std::vector<double> x = StepNormalGrid(start, guess, area, count);
    for (std::size_t i = 1; i < x.size(); ++i) {
        const double trapezoid = (std::exp(-x[i - 1] * x[i - 1] / 2) + std::exp(-x[i] * x[i] / 2)) * (x[i] - x[i - 1]);
        QVERIFY2(near(trapezoid, area, area * 1e-6),
                 qPrintable(QString("interval %1: %2 against %3").arg(i).arg(trapezoid).arg(area)));
    }
}

// The working set of one simulated observation: 20 points from
// -3 + u/2, first guess one further, 19 intervals of probability 1/19; the
// set is the start and the 19 interval midpoints.
void TestNormalGrid::observationWorkingSet()
{
    const double start = -3.0;
    std::array<double, 20> x{};
    StepNormalGrid(start, start + 1, AreaForIntervals(19), x);
    const std::vector<double> same = StepNormalGrid(start, start + 1, AreaForIntervals(19), 20);
    QVERIFY(std::equal(x.begin(), x.end(), same.begin(), same.end()));
    std::vector<double> w{x[0]};
    for (std::size_t k = 1; k < x.size(); ++k)
        w.push_back((x[k - 1] + x[k]) / 2);
    const std::vector<double> expected{-3.0000, -2.3899, -1.5633, -1.2101, -0.9680, -0.7735, -0.6050,
                                       -0.4524, -0.3098, -0.1734, -0.0401, 0.0925,  0.2267,  0.3652,
                                       0.5112,  0.6692,  0.8463,  1.0559,  1.3291,  1.7827};
    QCOMPARE(w.size(), expected.size());
    for (std::size_t k = 0; k < w.size(); ++k)
        QVERIFY2(near(w[k], expected[k], 0.00005), qPrintable(listed(w)));
}

void TestNormalGrid::shortCounts()
{
    QVERIFY(StepNormalGrid(-3, -1.5, 1.0, 0).empty());
    QVERIFY(StepNormalGrid(-3, -1.5, 1.0, -5).empty());
    QCOMPARE(StepNormalGrid(-3, -1.5, 1.0, 1), std::vector<double>{-3.0});
}

// A grid asked for more probability than lies right of its start: from -3
// only 0.99865 does, and 10000 intervals of 1/10001 need 0.9999.  The last
// steps grow without bound and then find no point; that is an error, never
// a hang or a non-number.
void TestNormalGrid::runningPastTheTailIsAnError()
{
    const int count = 10001;
    try {
        const std::vector<double> x = StepNormalGrid(-3.0, -1.5, AreaForIntervals(count), count);
        QFAIL(qPrintable("no error; last point " + QString::number(x.back())));
    } catch (const shell::Error& e) {
        QCOMPARE(e.kind(), shell::Error::Kind::Arithmetic);
        const QString message = e.what();
        QVERIFY2(message.contains("runs past the right tail") && message.contains(" of 10001"), qPrintable(message));
    }
}

// Draws and the order they give (values 1..n in, positions 1..n out).
void TestNormalGrid::shuffle_data()
{
    QTest::addColumn<std::vector<double>>("draws");
    QTest::addColumn<std::vector<double>>("order");
    // Every draw 0: each last place swaps with the first, the first value
    // ends last and the others move up by one.
    QTest::newRow("draws 0") << std::vector<double>{0.0} << std::vector<double>{2, 3, 4, 5, 1};
    // Draws just below 1 pick the last unplaced value: nothing moves.
    QTest::newRow("draws near 1") << std::vector<double>{1 - 0x1p-53} << std::vector<double>{1, 2, 3, 4, 5};
    // c = 5, 4, 3, 2; j = floor(u c) + 1 = 3, 1, 3, 2.
    QTest::newRow("mixed") << std::vector<double>{0.5, 0.2, 0.9, 0.5} << std::vector<double>{4, 2, 5, 1, 3};
    // Draws outside [0, 1) from a faulty generator stay inside the values.
    QTest::newRow("out of range") << std::vector<double>{1.0, -0.5, std::numeric_limits<double>::quiet_NaN(), 7.0}
                                  << std::vector<double>{3, 2, 4, 1, 5};
}

void TestNormalGrid::shuffle()
{
    QFETCH(std::vector<double>, draws);
    QFETCH(std::vector<double>, order);
    std::vector<double> v{1, 2, 3, 4, 5};
    shell::ScriptedRandom random(draws);
    ShuffleValues(v, random);
    QCOMPARE(v, order);
    QCOMPARE(random.drawn(), std::size_t(4));
}

void TestNormalGrid::shuffleIsAPermutation()
{
    shell::ClockSeededRandom random(12345);
    for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(37)}) {
        std::vector<double> v(n);
        for (std::size_t i = 0; i < n; ++i)
            v[i] = double(i);
        ShuffleValues(v, random);
        std::sort(v.begin(), v.end());
        for (std::size_t i = 0; i < n; ++i)
            QCOMPARE(v[i], double(i));
    }
}

QTEST_GUILESS_MAIN(TestNormalGrid)
#include "tst_normalgrid.moc"
