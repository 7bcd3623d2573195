// The normal-distribution approximations without the window: the figures a
// student checks against tables, the accuracy the approximations promise,
// and every refusal.
#include "normal.h"

#include <QtTest>

#include <cmath>

using namespace gavesh;

namespace {

// The exact standard normal distribution function.
double phi(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// The exact quantile, by Newton's method on phi from a bracketing bisection;
// good to a few units in the last place, far below the approximation's error.
double exactQuantile(double p)
{
    double lo = -40;
    double hi = 40;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (phi(mid) < p ? lo : hi) = mid;
    }
    double z = (lo + hi) / 2;
    for (int i = 0; i < 3; ++i) {
        z -= (phi(z) - p) / (std::exp(-z * z / 2) / std::sqrt(2 * M_PI));
    }
    return z;
}

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

class TestNormal : public QObject {
    Q_OBJECT
private slots:
    void probability_data();
    void probability();
    void probabilityIsSymmetric();
    void probabilityWithinTheApproximationError();
    void quantile_data();
    void quantile();
    void inverseNormalWithinItsRelativeError_data();
    void inverseNormalWithinItsRelativeError();
    void inverseNormalAtTheSplitPoint();
    void refusals_data();
    void refusals();
    void outputMasks_data();
    void outputMasks();
};

void TestNormal::probability_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("probability");
    QTest::addColumn<QString>("density");
    QTest::newRow("1.96") << "1.96" << "0" << "1" << "0.9749941495" << "0.0584409443";
    QTest::newRow("-1.96") << "-1.96" << "0" << "1" << "0.0250058505" << "0.0584409443";
    QTest::newRow("X = mean") << "12.5" << "12.5" << "3" << "0.5000000548" << "0.3989422804";
    // The density is that of the standard score, not divided by s.
    QTest::newRow("scaled") << "23.92" << "20" << "2" << "0.9749941495" << "0.0584409443";
    QTest::newRow("blanks around the numbers") << " 1.96\t" << " 0 " << "  1" << "0.9749941495" << "0.0584409443";
    // Far out the density underflows to 0 and P is exactly 1 or 0.
    QTest::newRow("far right") << "50" << "0" << "1" << "1." << "0.";
    QTest::newRow("far left") << "-50" << "0" << "1" << "0." << "0.";
}

void TestNormal::probability()
{
    QFETCH(QString, x);
    QFETCH(QString, mean);
    QFETCH(QString, s);
    const ProbabilityRun run = ComputeProbability({{x.toStdString(), "X"}, {mean.toStdString(), "mean"},
                                                   {s.toStdString(), "s"}});
    QVERIFY(run.ok());
    QTEST(q(ProbabilityText(run.probability)), "probability");
    QTEST(q(ProbabilityText(run.density)), "density");
}

void TestNormal::probabilityIsSymmetric()
{
    for (double z = 0.05; z < 8; z += 0.137) {
        QVERIFY2(std::fabs(CumulativeProbability(z) + CumulativeProbability(-z) - 1) < 1e-15,
                 qPrintable(QString::number(z)));
    }
}

// Abramowitz and Stegun give an absolute error of about 1e-5 for 26.2.16
// (1.153e-5 at z = 0.526 with these constants); a wrong constant or a lost
// term shows up far above that.
void TestNormal::probabilityWithinTheApproximationError()
{
    double worst = 0;
    for (double z = -8; z <= 8; z += 0.01) {
        worst = std::max(worst, std::fabs(CumulativeProbability(z) - phi(z)));
    }
    QVERIFY2(worst < 1.16e-5, qPrintable(QString::number(worst)));
    QVERIFY(worst > 1e-7);  // it is the approximation, not the exact function
}

void TestNormal::quantile_data()
{
    QTest::addColumn<QString>("p");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("z");
    // Mean and s are 0 and 1 unless given.  With "##.##########" a zero
    // whole part writes no digit, and 0 is the point alone.
    QTest::newRow("0.975") << "0.975" << "0" << "1" << "1.9599639861" << "1.9599639861";
    QTest::newRow("0.025") << "0.025" << "0" << "1" << "-1.9599639861" << "-1.9599639861";
    QTest::newRow("0.01 lower tail") << "0.01" << "0" << "1" << "-2.3263478744" << "-2.3263478744";
    QTest::newRow("0.99 folded") << "0.99" << "0" << "1" << "2.3263478744" << "2.3263478744";
    QTest::newRow("0.5 is the mean") << "0.5" << "0" << "1" << "." << ".";
    QTest::newRow("0.5 with a mean") << "0.5" << "100" << "7" << "100." << ".";
    QTest::newRow("scaled") << "0.975" << "10" << "2" << "13.9199279722" << "1.9599639861";
    QTest::newRow("0.84") << "0.84" << "0" << "1" << ".9944578841" << ".9944578841";
}

void TestNormal::quantile()
{
    QFETCH(QString, p);
    QFETCH(QString, mean);
    QFETCH(QString, s);
    const QuantileRun run = ComputeQuantile({{p.toStdString(), "P"}, {mean.toStdString(), "mean"},
                                             {s.toStdString(), "s"}});
    QVERIFY(run.ok());
    QTEST(q(QuantileText(run.x)), "x");
    QTEST(q(QuantileText(run.z)), "z");
}

void TestNormal::inverseNormalWithinItsRelativeError_data()
{
    QTest::addColumn<double>("p");
    for (double p : {1e-300, 1e-50, 1e-10, 1e-5, 0.001, 0.01, 0.02, 0.0242, 0.02425, 0.0243, 0.05, 0.1, 0.2,
                     0.3, 0.4, 0.45, 0.49, 0.4999}) {
        QTest::newRow(qPrintable(QString::number(p, 'g', 6))) << p;
    }
}

// Acklam's approximation is good to a relative error of 1.15e-9 over its
// whole range, in both regions.
void TestNormal::inverseNormalWithinItsRelativeError()
{
    QFETCH(double, p);
    const double exact = exactQuantile(p);
    const double got = InverseNormal(p);
    QVERIFY2(std::fabs(got - exact) <= 1.2e-9 * std::fabs(exact),
             qPrintable(QString("%1 against %2").arg(got, 0, 'g', 17).arg(exact, 0, 'g', 17)));
}

// Both formulas meet at 0.02425 within the approximation's error, so the
// quantile has no visible step there.
void TestNormal::inverseNormalAtTheSplitPoint()
{
    const double below = InverseNormal(std::nextafter(0.02425, 0.0));
    const double at = InverseNormal(0.02425);
    QVERIFY(below < at);
    QVERIFY(at - below < 1e-8);
    QCOMPARE(InverseNormal(0.5), 0.0);
}

// Each refusal names its box (empty for a failure of the computation
// itself); nothing is computed.
void TestNormal::refusals_data()
{
    QTest::addColumn<bool>("probability");  // which computation: P of X, or X of P
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    const QString zero = "The standard deviation must not be zero";
    const QString range = "The probability value must be greater than zero and less than one";
    QTest::newRow("P: s = 0") << true << QStringList{"1", "0", "0"} << "s" << zero;
    QTest::newRow("P: s = -0") << true << QStringList{"1", "0", "-0"} << "s" << zero;
    QTest::newRow("P: s negative") << true << QStringList{"1.96", "0", "-1"} << "s" << "s: \"-1\" must be above 0";
    QTest::newRow("P: s empty") << true << QStringList{"1", "0", " "} << "s" << "s: the box is empty";
    QTest::newRow("P: X letters") << true << QStringList{"abc", "0", "1"} << "X" << "X: \"abc\" is not a number";
    QTest::newRow("P: X decimal comma") << true << QStringList{"1,96", "0", "1"} << "X"
                                        << "X: \"1,96\": use a point as the decimal separator";
    QTest::newRow("P: X blank inside") << true << QStringList{"1 96", "0", "1"} << "X"
                                       << "X: \"1 96\" has a blank inside the number";
    QTest::newRow("P: mean empty") << true << QStringList{"1", "", "1"} << "mean" << "mean: the box is empty";
    QTest::newRow("P: s with a unit") << true << QStringList{"1", "0", "1 m"} << "s" << "s: \"1 m\" is not a number";
    QTest::newRow("P: number beyond reals") << true << QStringList{"1e400", "0", "1"} << "X"
                                            << "X: \"1e400\" is beyond the range of a real";
    QTest::newRow("P: z beyond reals") << true << QStringList{"1e308", "-1e308", "1"} << ""
                                       << "Overflow: the standard score (X - mean) / s is beyond the range of a real";
    QTest::newRow("X: P = 0 before s = 0") << false << QStringList{"0", "0", "0"} << "P" << range;
    QTest::newRow("X: P = 1 before s = 0") << false << QStringList{"1", "0", "0"} << "P" << range;
    QTest::newRow("X: P negative") << false << QStringList{"-0.5", "0", "1"} << "P" << range;
    QTest::newRow("X: P above 1") << false << QStringList{"1.5", "0", "1"} << "P" << range;
    QTest::newRow("X: P text") << false << QStringList{"half", "0", "1"} << "P" << "P: \"half\" is not a number";
    // Every box holds a number before the probability's range is looked at.
    QTest::newRow("X: s text before P range") << false << QStringList{"2", "0", "abc"} << "s"
                                              << "s: \"abc\" is not a number";
    QTest::newRow("X: s = 0") << false << QStringList{"0.5", "0", "0"} << "s" << zero;
    QTest::newRow("X: s negative") << false << QStringList{"0.975", "0", "-1"} << "s" << "s: \"-1\" must be above 0";
    QTest::newRow("X: X beyond reals") << false << QStringList{"0.01", "0", "1e308"} << ""
                                       << "Overflow: the value X = mean + s Z is beyond the range of a real";
}

void TestNormal::refusals()
{
    QFETCH(bool, probability);
    QFETCH(QStringList, boxes);
    QFETCH(QString, box);
    QFETCH(QString, message);
    const std::string a = boxes[0].toStdString(), b = boxes[1].toStdString(), c = boxes[2].toStdString();
    const std::optional<shell::Error> error =
        probability ? ComputeProbability({{a, "X"}, {b, "mean"}, {c, "s"}}).error
                    : ComputeQuantile({{a, "P"}, {b, "mean"}, {c, "s"}}).error;
    QVERIFY(error.has_value());
    QCOMPARE(QString::fromStdString(error->what()), message);
    QCOMPARE(QString::fromStdString(error->box()), box);
}

void TestNormal::outputMasks_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("probability");
    QTest::addColumn<QString>("quantile");
    QTest::newRow("zero") << 0.0 << "0." << ".";
    QTest::newRow("one") << 1.0 << "1." << "1.";
    QTest::newRow("ten decimals rounded") << 0.97499414951710 << "0.9749941495" << ".9749941495";
    QTest::newRow("negative below one") << -0.5 << "-0.5" << "-.5";
    QTest::newRow("large") << 1234.5 << "1234.5" << "1234.5";
}

void TestNormal::outputMasks()
{
    QFETCH(double, value);
    QTEST(q(ProbabilityText(value)), "probability");
    QTEST(q(QuantileText(value)), "quantile");
}

QTEST_APPLESS_MAIN(TestNormal)
#include "tst_normal.moc"
