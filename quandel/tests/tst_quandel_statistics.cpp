// The statistics after the adjustment: the quantiles, the global test of the
// model, the standardized residuals (checked against a dense computation of
// Q_vv written here) and the statistics report.
#include "adjustment.h"
#include "error.h"
#include "statistics.h"

#include "linesink.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>
#include <random>
#include <vector>

using namespace quandel;

namespace {

struct Course {
    std::int32_t from;
    std::int32_t to;
    double dh;
    double sigma;
};

// A standard-error job of n points whose first b points are bench marks at
// the given elevations, each with standard error `benchMarkError`.
Job networkJob(std::int32_t n, const std::vector<double>& benchMarks, double benchMarkError,
               const std::vector<Course>& courses)
{
    Job job;
    job.titles = {"Statistics test network", "", "", "", ""};
    job.option = -1;
    job.benchMarks = static_cast<std::int32_t>(benchMarks.size());
    for (std::int32_t h = 1; h <= n; ++h) {
        Point p;
        p.name = "P" + std::to_string(h);
        p.name.resize(kNameWidth, ' ');
        if (h <= job.benchMarks) {
            p.elevation = benchMarks[static_cast<std::size_t>(h - 1)];
            p.elevationError = benchMarkError;
        }
        job.points.push_back(p);
    }
    for (const Course& c : courses) {
        Observation o;
        o.from = c.from;
        o.to = c.to;
        o.dh = c.dh;
        o.sigma = c.sigma;
        job.observations.push_back(o);
    }
    return job;
}

// The triangle of the worked example: point 1 a bench mark at 100 m with
// S = 2 mm, three courses of 5 mm (or `sigma`).
Job triangle(double sigma = 0.005)
{
    return networkJob(3, {100.0}, 0.002, {{1, 2, 1.234, sigma}, {2, 3, 0.500, sigma}, {1, 3, 1.740, sigma}});
}

// Six points on a ring with both diagonals of each square and two bench
// marks: every course is checked by several others.  The differences carry
// errors of alternating sign of 1 to 3 mm, about their standard error.
Job redundantNetwork()
{
    const double h[] = {100.0, 101.5, 99.2, 102.8, 100.7, 98.9};
    const std::pair<int, int> pairs[] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1},
                                         {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 1}, {6, 2}};
    std::vector<Course> courses;
    int k = 0;
    for (const auto& [a, c] : pairs) {
        const double error = (k % 2 == 0 ? 1.0 : -1.0) * 0.001 * (1 + k % 3);
        courses.push_back({a, c, h[c - 1] - h[a - 1] + error, 0.002});
        ++k;
    }
    return networkJob(6, {h[0], h[1]}, 0.001, courses);
}

QStringList printed(const Adjustment& a, const Statistics& s)
{
    suitetest::LineSink sink;
    shell::Printer out(sink);
    PrintStatisticsReport(out, a, s);
    return sink.lines;
}

// ---- the independent computation: dense matrices, Gaussian elimination ----

using Matrix = std::vector<std::vector<double>>;

// The inverse of a symmetric positive-definite matrix by Gauss-Jordan
// elimination with partial pivoting on [M | I].
Matrix denseInverse(Matrix m)
{
    const std::size_t n = m.size();
    Matrix inv(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        inv[i][i] = 1.0;
    }
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r) {
            if (std::abs(m[r][col]) > std::abs(m[pivot][col])) {
                pivot = r;
            }
        }
        std::swap(m[col], m[pivot]);
        std::swap(inv[col], inv[pivot]);
        const double d = m[col][col];
        for (std::size_t c = 0; c < n; ++c) {
            m[col][c] /= d;
            inv[col][c] /= d;
        }
        for (std::size_t r = 0; r < n; ++r) {
            if (r == col) {
                continue;
            }
            const double f = m[r][col];
            for (std::size_t c = 0; c < n; ++c) {
                m[r][c] -= f * m[col][c];
                inv[r][c] -= f * inv[col][c];
            }
        }
    }
    return inv;
}

// w, r of every observation (courses, then bench marks) from
// Q_vv = P^-1 - A (A'PA)^-1 A' and v = A x - l, x = (A'PA)^-1 A'P l, with A
// the design matrix of all m + b observations.  The bench marks' residuals
// are turned to the program's sign, known minus adjusted.
struct DenseResult {
    std::vector<double> w;  // NaN: no redundancy
    std::vector<double> r;
};

DenseResult denseStandardizedResiduals(const Job& job)
{
    const std::size_t n = job.points.size();
    Matrix A;
    std::vector<double> l, variance;
    for (const Observation& o : job.observations) {
        std::vector<double> row(n, 0.0);
        row[static_cast<std::size_t>(o.from - 1)] = -1.0;
        row[static_cast<std::size_t>(o.to - 1)] = 1.0;
        A.push_back(row);
        l.push_back(o.dh);
        variance.push_back(o.sigma * o.sigma);
    }
    for (std::int32_t k = 1; k <= job.benchMarks; ++k) {
        std::vector<double> row(n, 0.0);
        row[static_cast<std::size_t>(k - 1)] = 1.0;
        A.push_back(row);
        l.push_back(job.point(k).elevation);
        variance.push_back(job.point(k).elevationError * job.point(k).elevationError);
    }
    const std::size_t rows = A.size();
    Matrix N(n, std::vector<double>(n, 0.0));
    std::vector<double> u(n, 0.0);
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t p = 0; p < n; ++p) {
            u[p] += A[i][p] * l[i] / variance[i];
            for (std::size_t q = 0; q < n; ++q) {
                N[p][q] += A[i][p] * A[i][q] / variance[i];
            }
        }
    }
    const Matrix Q = denseInverse(N);
    std::vector<double> x(n, 0.0);
    for (std::size_t p = 0; p < n; ++p) {
        for (std::size_t q = 0; q < n; ++q) {
            x[p] += Q[p][q] * u[q];
        }
    }
    DenseResult result;
    for (std::size_t i = 0; i < rows; ++i) {
        double adjusted = 0.0;  // (A Q A')(i, i)
        double ax = 0.0;
        for (std::size_t p = 0; p < n; ++p) {
            ax += A[i][p] * x[p];
            for (std::size_t q = 0; q < n; ++q) {
                adjusted += A[i][p] * Q[p][q] * A[i][q];
            }
        }
        const double qvv = variance[i] - adjusted;
        const bool benchMark = i >= job.observations.size();
        const double v = benchMark ? l[i] - ax : ax - l[i];
        const double r = qvv / variance[i];
        result.r.push_back(r < kNoRedundancy ? 0.0 : r);
        result.w.push_back(r < kNoRedundancy ? std::nan("") : v / std::sqrt(qvv));
    }
    return result;
}

// A connected network with random courses: a random tree over the points
// (each point tied to an earlier one), then `extra` random courses; true
// elevations 90..110 m, standard errors 1..5 mm, errors of about that size.
Job randomNetwork(std::mt19937& random, std::int32_t n, std::int32_t b, std::int32_t extra)
{
    std::uniform_real_distribution<double> elevation(90.0, 110.0), sigma(0.001, 0.005), unit(-1.0, 1.0);
    std::vector<double> h;
    for (std::int32_t p = 0; p < n; ++p) {
        h.push_back(elevation(random));
    }
    std::vector<Course> courses;
    const auto course = [&](std::int32_t a, std::int32_t c) {
        const double s = sigma(random);
        courses.push_back({a, c, h[static_cast<std::size_t>(c - 1)] - h[static_cast<std::size_t>(a - 1)] + s * unit(random), s});
    };
    for (std::int32_t p = 2; p <= n; ++p) {
        course(std::uniform_int_distribution<std::int32_t>(1, p - 1)(random), p);
    }
    for (std::int32_t k = 0; k < extra; ++k) {
        const std::int32_t a = std::uniform_int_distribution<std::int32_t>(1, n)(random);
        std::int32_t c = std::uniform_int_distribution<std::int32_t>(1, n - 1)(random);
        c += c >= a ? 1 : 0;
        course(a, c);
    }
    std::vector<double> benchMarks;
    for (std::int32_t k = 0; k < b; ++k) {
        benchMarks.push_back(h[static_cast<std::size_t>(k)] + 0.001 * unit(random));
    }
    return networkJob(n, benchMarks, 0.002, courses);
}

}  // namespace

class TestQuandelStatistics : public QObject {
    Q_OBJECT
private slots:
    void chiSquareQuantiles_data();
    void chiSquareQuantiles();
    void normalQuantiles_data();
    void normalQuantiles();
    void upperQuantiles();
    void significanceText_data();
    void significanceText();
    void workedExample();
    void globalTestVerdicts_data();
    void globalTestVerdicts();
    void blunderIsTheFirstSuspect();
    void againstDenseComputation_data();
    void againstDenseComputation();
    void noRedundancyAtAll();
    void courseWithoutRedundancy();
};

// Tabulated values (printed tables give three or four decimals).
void TestQuandelStatistics::chiSquareQuantiles_data()
{
    QTest::addColumn<double>("probability");
    QTest::addColumn<int>("f");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("0.95, f = 1") << 0.95 << 1 << 3.841 << 5e-4;
    QTest::newRow("0.95, f = 10") << 0.95 << 10 << 18.307 << 5e-4;
    QTest::newRow("0.95, f = 100") << 0.95 << 100 << 124.342 << 5e-4;
    QTest::newRow("0.025, f = 1") << 0.025 << 1 << 0.000982 << 5e-7;
    QTest::newRow("0.975, f = 1") << 0.975 << 1 << 5.024 << 5e-4;
    QTest::newRow("0.025, f = 5") << 0.025 << 5 << 0.831 << 5e-4;
    QTest::newRow("0.975, f = 5") << 0.975 << 5 << 12.833 << 5e-4;
    QTest::newRow("0.025, f = 10") << 0.025 << 10 << 3.247 << 5e-4;
    QTest::newRow("0.975, f = 10") << 0.975 << 10 << 20.483 << 5e-4;
    QTest::newRow("0.005, f = 2") << 0.005 << 2 << 0.0100 << 5e-5;
    QTest::newRow("0.995, f = 2") << 0.995 << 2 << 10.597 << 5e-4;
}

void TestQuandelStatistics::chiSquareQuantiles()
{
    QFETCH(double, probability);
    QFETCH(int, f);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double x = chiSquareQuantile(probability, f);
    QVERIFY2(std::abs(x - expected) <= tolerance, qPrintable(QString::number(x, 'g', 10)));
}

void TestQuandelStatistics::normalQuantiles_data()
{
    QTest::addColumn<double>("probability");
    QTest::addColumn<double>("expected");
    QTest::newRow("0.975") << 0.975 << 1.959964;
    QTest::newRow("0.995") << 0.995 << 2.575829;
    QTest::newRow("0.95") << 0.95 << 1.644854;
    QTest::newRow("0.025") << 0.025 << -1.959964;
}

void TestQuandelStatistics::normalQuantiles()
{
    QFETCH(double, probability);
    QFETCH(double, expected);
    const double z = normalQuantile(probability);
    QVERIFY2(std::abs(z - expected) <= 5e-7, qPrintable(QString::number(z, 'g', 10)));
}

// The upper quantiles agree with the plain ones, and stay finite for a
// level so small that 1 - alpha/2 is 1 in double precision.
void TestQuandelStatistics::upperQuantiles()
{
    QVERIFY(std::abs(chiSquareUpperQuantile(0.025, 10) - chiSquareQuantile(0.975, 10)) < 1e-9);
    QVERIFY(std::abs(normalUpperQuantile(0.025) - 1.959964) < 5e-7);
    const double alpha = significanceFromPercentText({"0.00000000000000000001", "level"});
    QCOMPARE(1.0 - alpha / 2.0, 1.0);
    const Statistics s = ComputeStatistics(AdjustNetwork(triangle()), alpha);
    QVERIFY(std::isfinite(*s.global.upperBound) && *s.global.upperBound > 90.0);
    QVERIFY(std::isfinite(s.criticalValue) && s.criticalValue > 9.0);
    QCOMPARE(s.global.verdict, GlobalTest::Verdict::Accepted);
}

// A level is one number in percent, a percent sign after it allowed,
// strictly between 0 and 50; anything else is refused naming the box.
void TestQuandelStatistics::significanceText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("alpha");  // 0: refused
    QTest::addColumn<QString>("why");
    QTest::newRow("5") << "5" << 0.05 << "";
    QTest::newRow("blanks and percent sign") << " 2.5 % " << 0.025 << "";
    QTest::newRow("percent sign at once") << "10%" << 0.10 << "";
    QTest::newRow("just below 50") << "49.9" << 0.499 << "";
    QTest::newRow("tiny") << "0.001" << 0.00001 << "";
    QTest::newRow("exponent") << "1e1" << 0.10 << "";
    QTest::newRow("0") << "0" << 0.0 << "\"0\" must be a percentage above 0 and below 50 (for example 5)";
    QTest::newRow("50") << "50" << 0.0 << "\"50\" must be a percentage above 0 and below 50 (for example 5)";
    QTest::newRow("60 %") << "60 %" << 0.0 << "\"60 %\" must be a percentage above 0 and below 50 (for example 5)";
    QTest::newRow("negative") << "-5" << 0.0 << "\"-5\" must be a percentage above 0 and below 50 (for example 5)";
    QTest::newRow("too small for a real") << "1e-400" << 0.0
                                          << "\"1e-400\" must be a percentage above 0 and below 50 (for example 5)";
    QTest::newRow("not a number") << "five" << 0.0 << "\"five\" is not a number";
    QTest::newRow("empty") << "" << 0.0 << "the box is empty";
    QTest::newRow("blanks only") << "   " << 0.0 << "the box is empty";
    QTest::newRow("percent sign alone") << " % " << 0.0 << "\"%\" is not a number";
    QTest::newRow("two percent signs") << "5 %%" << 0.0 << "\"5 %\" is not a number";
    QTest::newRow("text after the number") << "5 x" << 0.0 << "\"5 x\" is not a number";
    QTest::newRow("decimal comma") << "2,5 %" << 0.0 << "\"2,5\": use a point as the decimal separator";
    QTest::newRow("blank inside") << "1 5" << 0.0 << "\"1 5\" has a blank inside the number";
    QTest::newRow("beyond a real") << "1e400" << 0.0 << "\"1e400\" is beyond the range of a real";
}

void TestQuandelStatistics::significanceText()
{
    QFETCH(QString, text);
    QFETCH(double, alpha);
    QFETCH(QString, why);
    const shell::TypedText typed{text.toStdString(), "Significance level [%]"};
    if (alpha > 0.0) {
        QCOMPARE(significanceFromPercentText(typed), alpha);
        return;
    }
    try {
        significanceFromPercentText(typed);
        QFAIL("accepted");
    } catch (const shell::Error& e) {
        QCOMPARE(e.kind(), shell::Error::Kind::Typed);
        QCOMPARE(QString::fromStdString(e.box()), "Significance level [%]");
        QCOMPARE(QString(e.what()), "Significance level [%]: " + why);
    }
}

// The worked example: v'Pv = 0.48 + 0 with f = 1, inside the bounds 0.000982
// and 5.024 at 5 %.  The three courses of a closed triangle each have
// r = 1/3, so w = 0.002 / sqrt(0.005^2 / 3) = 0.69282; the bench mark alone
// holds the datum and cannot be tested.
void TestQuandelStatistics::workedExample()
{
    const Adjustment a = AdjustNetwork(triangle());
    const Statistics s = ComputeStatistics(a, 0.05);
    QCOMPARE(s.global.degreesOfFreedom, 1);
    QVERIFY(std::abs(s.global.vtvDifferences - 0.48) < 1e-9);
    QVERIFY(std::abs(s.global.vtvBenchMarks) < 1e-12);
    QVERIFY(std::abs(s.global.vtv - 0.48) < 1e-9);
    QVERIFY(std::abs(*s.global.lowerBound - 0.000982) < 5e-7);
    QVERIFY(std::abs(*s.global.upperBound - 5.024) < 5e-4);
    QCOMPARE(s.global.verdict, GlobalTest::Verdict::Accepted);
    QVERIFY(std::abs(s.criticalValue - 1.959964) < 5e-7);

    QCOMPARE(s.differences.size(), std::size_t(3));
    const double w[] = {0.6928203, 0.6928203, -0.6928203};
    for (std::size_t i = 0; i < 3; ++i) {
        QVERIFY(std::abs(s.differences[i].redundancy - 1.0 / 3.0) < 1e-9);
        QVERIFY(std::abs(s.differences[i].residualError - 0.005 / std::sqrt(3.0)) < 1e-12);
        QVERIFY(std::abs(*s.differences[i].w - w[i]) < 1e-6);
    }
    QCOMPARE(s.benchMarks.size(), std::size_t(1));
    QVERIFY(!s.benchMarks[0].w);
    QCOMPARE(s.benchMarks[0].redundancy, 0.0);
    // All three have one |w| to rounding: the first is named.
    QVERIFY(s.largest);
    QVERIFY(!s.largest->benchMark);
    QCOMPARE(s.largest->number, 1);
    QVERIFY(!s.largest->suspect);
}

// Two-sided: a v'Pv below the lower bound says the a priori standard errors
// are too large, above the upper one a blunder or too small errors.
void TestQuandelStatistics::globalTestVerdicts_data()
{
    QTest::addColumn<double>("sigma");         // of the three courses
    QTest::addColumn<double>("alpha");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("reportLine");
    using V = GlobalTest::Verdict;
    // v'Pv = 0.48 (0.005 / sigma)^2
    QTest::newRow("accepted") << 0.005 << 0.05 << int(V::Accepted)
                              << " Accepted: lower bound <= v'Pv <= upper bound.";
    QTest::newRow("pessimistic errors") << 0.5 << 0.05 << int(V::TooSmall)
                                        << " Rejected, v'Pv below the lower bound: the a priori standard errors are";
    QTest::newRow("optimistic errors") << 0.0005 << 0.05 << int(V::TooLarge)
                                       << " Rejected, v'Pv above the upper bound: a blunder among the observations, or";
    // v'Pv = 0.0048: inside at 1 % (lower bound 0.0000393).
    QTest::newRow("1 % widens the bounds") << 0.05 << 0.01 << int(V::Accepted)
                                           << " Accepted: lower bound <= v'Pv <= upper bound.";
    // v'Pv = 4.32: inside at 5 % (upper 5.024), above at 10 % (3.841).
    QTest::newRow("10 % narrows them") << 0.005 / 3.0 << 0.10 << int(V::TooLarge)
                                       << " Rejected, v'Pv above the upper bound: a blunder among the observations, or";
}

void TestQuandelStatistics::globalTestVerdicts()
{
    QFETCH(double, sigma);
    QFETCH(double, alpha);
    QFETCH(int, verdict);
    QFETCH(QString, reportLine);
    const Adjustment a = AdjustNetwork(triangle(sigma));
    const Statistics s = ComputeStatistics(a, alpha);
    QCOMPARE(int(s.global.verdict), verdict);
    QVERIFY(*s.global.lowerBound < *s.global.upperBound);
    QVERIFY2(printed(a, s).contains(reportLine), qPrintable(printed(a, s).join('\n')));
}

// 5 cm added to one course of a network in which every course is checked
// by others: its w is by far the largest, above the critical value, and it
// alone is named the first suspect; the global test rejects the model.
void TestQuandelStatistics::blunderIsTheFirstSuspect()
{
    const Statistics clean = ComputeStatistics(AdjustNetwork(redundantNetwork()), 0.05);
    QCOMPARE(clean.global.verdict, GlobalTest::Verdict::Accepted);
    QVERIFY(clean.largest && !clean.largest->suspect);

    Job job = redundantNetwork();
    job.observations[7].dh += 0.05;
    const Adjustment a = AdjustNetwork(job);
    const Statistics s = ComputeStatistics(a, 0.05);
    QCOMPARE(s.global.verdict, GlobalTest::Verdict::TooLarge);
    QVERIFY(s.largest);
    QVERIFY(!s.largest->benchMark);
    QCOMPARE(s.largest->number, 8);
    QVERIFY(s.largest->suspect);
    QVERIFY(std::abs(s.largest->w) > s.criticalValue);

    const QStringList lines = printed(a, s);
    int suspects = 0;
    for (const QString& line : lines) {
        if (line.endsWith("SUSPECT")) {
            ++suspects;
            QVERIFY2(line.startsWith("   8     2     4"), qPrintable(line));
        }
    }
    QCOMPARE(suspects, 1);
    QVERIFY(lines.contains("Largest |w| = " + QString::fromStdString(shell::formatMasked(std::abs(s.largest->w),
                                                                                         "0.0000")) +
                           ": elevation difference 8 (from 2 to 4)"));
    QVERIFY(lines.contains("above the critical value: the first suspect for a blunder."));
}

void TestQuandelStatistics::againstDenseComputation_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("benchMarks");
    QTest::addColumn<int>("extra");  // courses beyond a spanning tree
    QTest::newRow("small, one bench mark") << 1 << 5 << 1 << 3;
    QTest::newRow("some bridges") << 2 << 12 << 2 << 4;
    QTest::newRow("dense") << 3 << 20 << 3 << 40;
    QTest::newRow("many bench marks") << 4 << 15 << 6 << 10;
}

void TestQuandelStatistics::againstDenseComputation()
{
    QFETCH(int, seed);
    QFETCH(int, points);
    QFETCH(int, benchMarks);
    QFETCH(int, extra);
    std::mt19937 random(static_cast<unsigned>(seed));
    const Job job = randomNetwork(random, points, benchMarks, extra);
    const Statistics s = ComputeStatistics(AdjustNetwork(job), 0.05);
    const DenseResult dense = denseStandardizedResiduals(job);

    std::vector<StandardizedResidual> ours = s.differences;
    ours.insert(ours.end(), s.benchMarks.begin(), s.benchMarks.end());
    QCOMPARE(ours.size(), dense.w.size());
    int tested = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const QString where = QString("observation %1").arg(i + 1);
        QVERIFY2(std::abs(ours[i].redundancy - dense.r[i]) <= 1e-9, qPrintable(where));
        if (std::isnan(dense.w[i])) {
            QVERIFY2(!ours[i].w, qPrintable(where));
            continue;
        }
        QVERIFY2(ours[i].w, qPrintable(where));
        QVERIFY2(std::abs(*ours[i].w - dense.w[i]) <= 1e-9 * std::max(1.0, std::abs(dense.w[i])),
                 qPrintable(where + QString(": %1 against %2").arg(*ours[i].w, 0, 'g', 17).arg(dense.w[i], 0, 'g', 17)));
        ++tested;
    }
    QVERIFY(tested > 0);
}

// As many unknowns as observations (a tree of courses, one bench mark): no
// global test, no residual to test, and the report says so.
void TestQuandelStatistics::noRedundancyAtAll()
{
    const Job job = networkJob(3, {100.0}, 0.002, {{1, 2, 1.234, 0.005}, {2, 3, 0.5, 0.005}});
    const Adjustment a = AdjustNetwork(job);
    const Statistics s = ComputeStatistics(a, 0.05);
    QCOMPARE(s.global.degreesOfFreedom, 0);
    QCOMPARE(s.global.verdict, GlobalTest::Verdict::NoRedundancy);
    QVERIFY(!s.global.lowerBound && !s.global.upperBound);
    for (const StandardizedResidual& r : s.differences) {
        QVERIFY(!r.w);
    }
    QVERIFY(!s.largest);
    const QStringList lines = printed(a, s);
    QVERIFY(lines.contains(" No test: the test needs redundancy (more observations than unknowns, f > 0)."));
    QVERIFY(lines.contains("No residual can be tested: no observation has redundancy."));
    QVERIFY(!lines.join('\n').contains("Lower bound"));
}

// A point reached by one course only: that course has no redundancy (its
// residual is zero whatever its error) and is not tested, while the courses
// of the checked part of the network are.
void TestQuandelStatistics::courseWithoutRedundancy()
{
    Job job = triangle();
    job.points.push_back(job.points.back());
    job.observations.push_back({3, 4, 0.3, 0.0, 0.005});
    const Adjustment a = AdjustNetwork(job);
    const Statistics s = ComputeStatistics(a, 0.05);
    QCOMPARE(s.differences.size(), std::size_t(4));
    QVERIFY(!s.differences[3].w);
    QCOMPARE(s.differences[3].redundancy, 0.0);
    QCOMPARE(s.differences[3].residualError, 0.0);
    for (std::size_t i = 0; i < 3; ++i) {
        QVERIFY(std::abs(*s.differences[i].w - *ComputeStatistics(AdjustNetwork(triangle()), 0.05).differences[i].w) <
                1e-9);
    }
    const QStringList lines = printed(a, s);
    QVERIFY2(lines.filter(QRegularExpression("^   4     3     4 .* - +no redundancy$")).size() == 1,
             qPrintable(lines.join('\n')));
}

QTEST_GUILESS_MAIN(TestQuandelStatistics)
#include "tst_quandel_statistics.moc"
