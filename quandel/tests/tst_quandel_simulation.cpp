// Simulated observations of a designed network: the working set of normal
// errors, which error each observation takes, and a simulated job adjusted,
// saved as a processing job and read back.
#include "adjustment.h"
#include "error.h"
#include "job.h"
#include "report.h"
#include "simulation.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using namespace quandel;

namespace {

// The working set for a start of -3 and sigma 1, in grid order.
const WorkingSet kWorkedSet{-3.0000, -2.3899, -1.5633, -1.2101, -0.9680, -0.7735, -0.6050, -0.4524, -0.3098, -0.1734,
                            -0.0401, 0.0925,  0.2267,  0.3652,  0.5112,  0.6692,  0.8463,  1.0559,  1.3291,  1.7827};

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string example(const char* name)
{
    return qEnvironmentVariable("SUITE_SOURCE_DIR", SOURCE_DIR).toStdString() + "/examples/quandel/" + name;
}

Job jobFrom(const std::string& text)
{
    shell::FieldReader in("job.txt", text);
    return ReadJob(in);
}

// A design job with five titles: points "name X Y Z" and courses "from to".
Job designJob(std::int32_t e, const std::vector<std::array<double, 3>>& points,
              const std::vector<std::pair<int, int>>& courses, std::int32_t option = 1)
{
    std::ostringstream s;
    s << "\"T\"\n\"T\"\n\"T\"\n\"T\"\n\"T\"\n\"H\"\n"
      << points.size() << ", 1, " << courses.size() << ", " << option << ", " << e << "\n\"P\"\n";
    s.precision(17);
    for (std::size_t k = 0; k < points.size(); ++k) {
        s << "\"P" << k + 1 << "\" " << points[k][0] << " " << points[k][1] << " " << points[k][2] << "\n";
    }
    s << "\"O\"\n";
    for (const auto& [from, to] : courses) {
        s << from << " " << to << "\n";
    }
    return jobFrom(s.str());
}

// Every draw 0: the start is -3 and each swap takes the first value, so the
// set comes out as values 2..20 of the grid order, then value 1.
WorkingSet allZeroDrawOrder(double sigma)
{
    WorkingSet w = NormalSetInGridOrder(-3.0, sigma);
    std::rotate(w.begin(), w.begin() + 1, w.end());
    return w;
}

struct LineSink : shell::TextSink {
    std::string text;
    void write(std::string_view chars) override { text.append(chars); }
    void endLine() override { text.append("\r\n"); }
};

std::string printed(const Adjustment& a)
{
    LineSink sink;
    shell::Printer out(sink);
    PrintResultsReport(out, a);
    return sink.text;
}

}  // namespace

class TestQuandelSimulation : public QObject {
    Q_OBJECT
private slots:
    void workedSet_data();
    void workedSet();
    void setDraws();
    void setOfNearlyOneDraws();
    void workingSetIndex_data();
    void workingSetIndex();
    void simulatedExample();
    void aboveTwentyFromItsOwnSet();
    void equalElevationsGiveTheErrorAlone();
    void reversedCodesReverseTheDesignedDifference();
    void repeatedSimulationStartsAgain();
    void zeroStandardError_data();
    void zeroStandardError();
    void onlyDesignJobs_data();
    void onlyDesignJobs();
    void beyondTheRangeOfAReal();
    void simulatedJobAdjustedSavedAndReadBack();
};

// The set for another sigma scales every value; 0 gives zeros, a negative
// sigma mirrors the values.
void TestQuandelSimulation::workedSet_data()
{
    QTest::addColumn<double>("sigma");
    QTest::newRow("1") << 1.0;
    QTest::newRow("4.2 mm") << 0.0042426;
    QTest::newRow("2.5") << 2.5;
    QTest::newRow("0") << 0.0;
    QTest::newRow("-1") << -1.0;
}

void TestQuandelSimulation::workedSet()
{
    QFETCH(double, sigma);
    const WorkingSet w = NormalSetInGridOrder(-3.0, sigma);
    for (std::size_t k = 0; k < w.size(); ++k) {
        QVERIFY2(std::abs(w[k] - sigma * kWorkedSet[k]) <= 0.00005 * std::abs(sigma),
                 qPrintable(QString("value %1: %2").arg(k + 1).arg(w[k], 0, 'f', 6)));
    }
    QCOMPARE(w[0], sigma * -3.0);  // the first value is the start itself
    if (sigma == 0.0) {
        QVERIFY(std::all_of(w.begin(), w.end(), [](double v) { return v == 0.0; }));
    }
}

void TestQuandelSimulation::setDraws()
{
    shell::ScriptedRandom random({0.0});
    const WorkingSet w = MakeNormalSet(0.004, random);
    QCOMPARE(random.drawn(), std::size_t(20));  // one for the start, one per swap
    QCOMPARE(w, allZeroDrawOrder(0.004));
    QVERIFY(std::abs(w[0] - 0.004 * -2.3899) <= 0.004 * 0.00005);
    QVERIFY(std::abs(w[19] - 0.004 * -3.0) <= 1e-18);
}

// Draws just below 1: the start is -2.5 and no swap moves a value.
void TestQuandelSimulation::setOfNearlyOneDraws()
{
    const double u = 1 - 0x1p-53;
    shell::ScriptedRandom random({u});
    const WorkingSet w = MakeNormalSet(1.0, random);
    QCOMPARE(w, NormalSetInGridOrder(-3 + u / 2, 1.0));
    QVERIFY(std::is_sorted(w.begin(), w.end()));
    QVERIFY(std::abs(w[0] + 2.5) < 1e-15);
}

void TestQuandelSimulation::workingSetIndex_data()
{
    QTest::addColumn<int>("observation");
    QTest::addColumn<int>("value");  // 1-based
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("20") << 20 << 20;
    QTest::newRow("21 takes value 1 of its own set") << 21 << 1;
    QTest::newRow("40") << 40 << 20;
    QTest::newRow("41") << 41 << 1;
    QTest::newRow("1000") << 1000 << 20;
}

void TestQuandelSimulation::workingSetIndex()
{
    QFETCH(int, observation);
    QFETCH(int, value);
    QCOMPARE(quandel::workingSetIndex(observation), std::size_t(value - 1));
}

// The design example with every draw 0: observation i takes value i of its
// set, which is value i + 1 of the grid order: -2.3899, -1.5633, -1.2101,
// -0.9680 and -0.7735 times its sigma.
void TestQuandelSimulation::simulatedExample()
{
    Job job = ReadJobFile(example("design.txt"));
    shell::ScriptedRandom random({0.0});
    SimulateObservations(job, random);
    QCOMPARE(random.drawn(), std::size_t(5 * 20));
    struct Expected {
        double designed, length;
    };
    const Expected expected[] = {{131.25 - 120.5, 800}, {118.125 - 131.25, 1000}, {109.75 - 118.125, std::hypot(200, 500)},
                                 {120.5 - 109.75, std::hypot(400, 500)}, {118.125 - 120.5, 600}};
    for (std::size_t i = 0; i < 5; ++i) {
        const Observation& o = job.observations[i];
        QCOMPARE(o.length, expected[i].length);
        const double sigma = 4 * std::sqrt(expected[i].length / 1000) / 1000;
        QCOMPARE(o.sigma, sigma);
        const double error = o.dh - expected[i].designed;
        QVERIFY2(std::abs(error - sigma * kWorkedSet[i + 1]) <= sigma * 0.00005,
                 qPrintable(QString("observation %1: error %2").arg(i + 1).arg(error, 0, 'g', 10)));
    }
    // The bench mark keeps E = Z and S = 0.002 m; the points are not touched.
    QCOMPARE(job.point(1).elevation, 120.5);
    QCOMPARE(job.point(1).elevationError, 0.002);
    QCOMPARE(job.point(2).elevationError, 0.0);
    QCOMPARE(job.option, 1);
}

// 45 courses: every observation builds its own set from its own 20 draws
// and takes value ((i - 1) mod 20) + 1 of it, so those above 20 carry an
// error too.  Draws listed 23 long make every set a different one.
void TestQuandelSimulation::aboveTwentyFromItsOwnSet()
{
    std::vector<std::array<double, 3>> points;
    for (int k = 0; k < 10; ++k) {
        points.push_back({1000.0 + 170 * k, 2000.0 + 90 * (k % 3), 100.0 + k});
    }
    std::vector<std::pair<int, int>> courses;
    for (int i = 0; i < 45; ++i) {
        const int from = i % 10;
        const int to = (from + 1 + (i / 10) % 9) % 10;
        courses.emplace_back(from + 1, to + 1);
    }
    Job job = designJob(6, points, courses);
    std::vector<double> draws;
    for (int k = 0; k < 23; ++k) {
        draws.push_back(std::fmod(0.37 * k + 0.11, 1.0));
    }
    shell::ScriptedRandom random(draws), replay(draws);
    SimulateObservations(job, random);
    int differentFromFirstSet = 0;
    for (std::int32_t i = 1; i <= 45; ++i) {
        const Observation& o = job.observations[std::size_t(i - 1)];
        const WorkingSet own = MakeNormalSet(o.sigma, replay);
        const double designed = job.point(o.to).elevation - job.point(o.from).elevation;
        QCOMPARE(o.dh, designed + own[std::size_t((i - 1) % 20)]);
        QVERIFY2(o.dh != designed, qPrintable(QString("observation %1 has no error").arg(i)));
        if (i > 20) {
            const Observation& earlier = job.observations[std::size_t((i - 1) % 20)];
            const double earlierError = earlier.dh - (job.point(earlier.to).elevation - job.point(earlier.from).elevation);
            differentFromFirstSet += std::abs((o.dh - designed) / o.sigma - earlierError / earlier.sigma) > 1e-9;
        }
    }
    QVERIFY(differentFromFirstSet > 0);
}

void TestQuandelSimulation::equalElevationsGiveTheErrorAlone()
{
    Job job = designJob(5, {{0, 0, 250}, {1000, 0, 250}, {1000, 2000, 250}}, {{1, 2}, {2, 3}, {3, 1}});
    shell::ScriptedRandom random({0.0});
    SimulateObservations(job, random);
    for (std::size_t i = 0; i < 3; ++i) {
        QCOMPARE(job.observations[i].dh, allZeroDrawOrder(job.observations[i].sigma)[i]);
    }
}

// The error-free part is E(to) - E(from): the same course levelled the other
// way round, with the same draws, gives the opposite designed difference and
// the same error.
void TestQuandelSimulation::reversedCodesReverseTheDesignedDifference()
{
    Job forward = designJob(4, {{0, 0, 100}, {300, 400, 112.25}}, {{1, 2}});
    Job backward = designJob(4, {{0, 0, 100}, {300, 400, 112.25}}, {{2, 1}});
    shell::ScriptedRandom a({0.3, 0.8}), b({0.3, 0.8});
    SimulateObservations(forward, a);
    SimulateObservations(backward, b);
    const double error = forward.observations[0].dh - 12.25;
    QVERIFY(error != 0.0);
    QCOMPARE(backward.observations[0].dh, -12.25 + error);
}

void TestQuandelSimulation::repeatedSimulationStartsAgain()
{
    Job job = ReadJobFile(example("design.txt"));
    shell::ScriptedRandom random({0.0});
    SimulateObservations(job, random);
    const std::vector<Observation> first = job.observations;
    SimulateObservations(job, random);
    for (std::size_t i = 0; i < first.size(); ++i) {
        QCOMPARE(job.observations[i].dh, first[i].dh);
    }
}

// e = 0, or two points at one place: sigma 0, a set of zeros, and the
// designed difference alone.
void TestQuandelSimulation::zeroStandardError_data()
{
    QTest::addColumn<int>("e");
    QTest::addColumn<double>("x2");
    QTest::addColumn<double>("length");
    QTest::newRow("e = 0") << 0 << 500.0 << 500.0;
    QTest::newRow("points at one place") << 6 << 0.0 << 0.0;
}

void TestQuandelSimulation::zeroStandardError()
{
    QFETCH(int, e);
    QFETCH(double, x2);
    QFETCH(double, length);
    Job job = designJob(e, {{0, 0, 10.5}, {x2, 0, 12.75}}, {{1, 2}});
    shell::ScriptedRandom random({0.4});
    SimulateObservations(job, random);
    QCOMPARE(job.observations[0].length, length);
    QCOMPARE(job.observations[0].sigma, 0.0);
    QCOMPARE(job.observations[0].dh, 2.25);
    // Such a job is refused by the adjustment with its message.
    try {
        AdjustNetwork(job);
        QFAIL("adjusted");
    } catch (const shell::Error& err) {
        QVERIFY2(QString(err.what()).contains("has the standard error 0 m"), err.what());
    }
}

// Only the stored job option counts: a job read as a processing job is not
// simulated; one whose option was stored as 2 is.
void TestQuandelSimulation::onlyDesignJobs_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("simulated");
    QTest::newRow("length job") << 0 << false;
    QTest::newRow("standard-error job") << -1 << false;
    QTest::newRow("-2") << -2 << false;
    QTest::newRow("design job") << 1 << true;
    QTest::newRow("2") << 2 << true;
}

void TestQuandelSimulation::onlyDesignJobs()
{
    QFETCH(int, option);
    QFETCH(bool, simulated);
    Job job = ReadJobFile(example("help-sample.txt"));
    const std::vector<Observation> before = job.observations;
    job.option = option;
    shell::ScriptedRandom random({0.0});
    try {
        SimulateObservations(job, random);
        QVERIFY(simulated);
        QVERIFY(job.observations[0].dh != before[0].dh);
    } catch (const shell::Error& e) {
        QVERIFY(!simulated);
        QCOMPARE(std::string(e.what()), kProcessingJobMessage);
        QCOMPARE(std::string(e.what()), std::string("Your job is a processing job and does not allow simulation"));
        QCOMPARE(random.drawn(), std::size_t(0));
        for (std::size_t i = 0; i < before.size(); ++i) {
            QCOMPARE(job.observations[i].dh, before[i].dh);
            QCOMPARE(job.observations[i].sigma, before[i].sigma);
        }
    }
}

// Designed elevations at the ends of the range of a real: the difference
// cannot be held; the simulation is refused and the job stays as it was.
void TestQuandelSimulation::beyondTheRangeOfAReal()
{
    Job job = designJob(4, {{0, 0, 10}, {100, 0, 20}, {200, 0, 1e308}, {300, 0, -1e308}}, {{1, 2}, {4, 3}});
    shell::ScriptedRandom random({0.0});
    try {
        SimulateObservations(job, random);
        QFAIL("simulated");
    } catch (const shell::Error& e) {
        QCOMPARE(e.kind(), shell::Error::Kind::Overflow);
        QCOMPARE(QString(e.what()), "Overflow: the designed difference of observation 2 is beyond the range of a real");
    }
    QCOMPARE(job.observations[0].dh, 0.0);
    QCOMPARE(job.observations[0].sigma, 0.0);
}

// The design example simulated with every draw 0, adjusted: the report of
// design-simulated-report.txt.  Saved with job option 0 it is the length
// job design-simulated.txt; read back, the differences are rounded to four
// decimals, the lengths and standard errors come from the coordinates again,
// and its adjustment is design-simulated-file-report.txt.
void TestQuandelSimulation::simulatedJobAdjustedSavedAndReadBack()
{
    Job job = ReadJobFile(example("design.txt"));
    shell::ScriptedRandom random({0.0});
    SimulateObservations(job, random);
    QCOMPARE(printed(AdjustNetwork(job)), slurp(example("design-simulated-report.txt")));

    QTemporaryDir dir;
    const std::string saved = dir.filePath("saved.txt").toStdString();
    Job processing = job;
    processing.option = 0;
    WriteJobFile(processing, saved);
    QCOMPARE(slurp(saved), slurp(example("design-simulated.txt")));

    const Job back = ReadJobFile(saved);
    QCOMPARE(back.kind(), JobKind::Length);
    QCOMPARE(back.point(1).elevation, 120.5);
    QCOMPARE(back.point(1).elevationError, 0.002);
    for (std::size_t i = 0; i < job.observations.size(); ++i) {
        QCOMPARE(back.observations[i].from, job.observations[i].from);
        QCOMPARE(back.observations[i].to, job.observations[i].to);
        QCOMPARE(back.observations[i].length, job.observations[i].length);
        QCOMPARE(back.observations[i].sigma, job.observations[i].sigma);
        QVERIFY(std::abs(back.observations[i].dh - job.observations[i].dh) <= 0.00005);
    }
    QCOMPARE(back.observations[0].dh, 10.7414);
    QCOMPARE(printed(AdjustNetwork(back)), slurp(example("design-simulated-file-report.txt")));
}

QTEST_GUILESS_MAIN(TestQuandelSimulation)
#include "tst_quandel_simulation.moc"
