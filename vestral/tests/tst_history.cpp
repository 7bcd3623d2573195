// The fitness curve without a window: one point per generation taken at
// its evaluation, replaced when the generation is evaluated again, a new
// curve at "Initialize"; the CSV text and file; the round scales of the
// axes.
#include "demonstration.h"
#include "fitnessplot.h"
#include "history.h"
#include "linesink.h"
#include "numtext.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

using namespace vestral;

namespace {

// The boxes as the window hands them over, named as it names them.
shell::TypedText solutions(const char* text)
{
    return {text, "Number of solutions"};
}

shell::TypedText probability(const char* text)
{
    return {text, "Mutation probability"};
}

struct Point {
    int generation;
    double best;
    double mean;
};

QList<Point> pointsOf(const FitnessHistory& history)
{
    QList<Point> points;
    for (const GenerationPoint& p : history.points()) {
        points << Point{p.generation, p.best, p.mean};
    }
    return points;
}

bool operator==(const Point& a, const Point& b)
{
    return a.generation == b.generation && a.best == b.best && a.mean == b.mean;
}

// The generation, best and mean a point must have: those of the
// population as its evaluation left it.
Point evaluated(const Population& p)
{
    return Point{p.iteration, p.maximum, p.average};
}

}  // namespace

QT_BEGIN_NAMESPACE
namespace QTest {
template <>
char* toString(const Point& p)
{
    return qstrdup(QByteArray::number(p.generation) + ": " + QByteArray::number(p.best, 'g', 17) + ", " +
                   QByteArray::number(p.mean, 'g', 17));
}
}  // namespace QTest
QT_END_NAMESPACE

class TestHistory : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(dir_.isValid()); }
    void recordedByGeneration_data();
    void recordedByGeneration();
    void csvText();
    void csvOfNoPoint();
    void roundScales_data();
    void roundScales();
    void generationScales_data();
    void generationScales();
    void tickLabelsWithoutBinaryNoise();
    void evaluationsOfARun();
    void reevaluationReplacesItsPoint();
    void initializeStartsANewCurve();
    void zeroSummationStillGivesItsPoint();
    void csvFile();
    void csvNeverReplacesTheOpenReport();
    void csvThatCannotBeWritten();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

void TestHistory::recordedByGeneration_data()
{
    QTest::addColumn<QList<Point>>("recorded");
    QTest::addColumn<QList<Point>>("curve");
    QTest::newRow("one per generation") << QList<Point>{{0, 7, 4}, {1, 7.5, 5}, {2, 8, 6}}
                                        << QList<Point>{{0, 7, 4}, {1, 7.5, 5}, {2, 8, 6}};
    QTest::newRow("the last one replaced") << QList<Point>{{0, 7, 4}, {1, 7.5, 5}, {1, 6, 3}}
                                           << QList<Point>{{0, 7, 4}, {1, 6, 3}};
    QTest::newRow("an earlier one replaced") << QList<Point>{{0, 7, 4}, {1, 7.5, 5}, {0, 2, 1}}
                                             << QList<Point>{{0, 2, 1}, {1, 7.5, 5}};
    // "Iterate" pressed alone opens generations that are never evaluated.
    QTest::newRow("generations skipped") << QList<Point>{{0, 7, 4}, {3, 7.5, 5}, {7, 8, 6}}
                                         << QList<Point>{{0, 7, 4}, {3, 7.5, 5}, {7, 8, 6}};
    QTest::newRow("in the order of generations") << QList<Point>{{5, 7, 4}, {2, 7.5, 5}, {9, 8, 6}}
                                                 << QList<Point>{{2, 7.5, 5}, {5, 7, 4}, {9, 8, 6}};
}

void TestHistory::recordedByGeneration()
{
    QFETCH(QList<Point>, recorded);
    QFETCH(QList<Point>, curve);
    FitnessHistory history;
    for (const Point& p : recorded) {
        history.record(static_cast<std::int16_t>(p.generation), p.best, p.mean);
    }
    QCOMPARE(pointsOf(history), curve);
    history.clear();
    QVERIFY(history.empty());
}

// Every bit of the values survives: the y of 32 differs from that of 31 in
// its last bits, which the window's 15 digits hide ("7.99798437893676"
// both); 16 or 17 significant digits are written when they are needed, and
// no more than that.
void TestHistory::csvText()
{
    FitnessHistory history;
    history.record(0, Fitness(XOfDecoded(32)), 4.75);
    history.record(1, 8, 0.1 + 0.2);
    history.record(12, 7.11111111111111, 1e-7);
    suitetest::LineSink out;
    WriteFitnessCsv(out, history);
    QCOMPARE(out.lines, QStringList({"generation,best,mean", "0,7.997984378936756,4.75",
                                     "1,8,0.30000000000000004", "12,7.11111111111111,1e-07", ""}));
}

void TestHistory::csvOfNoPoint()
{
    suitetest::LineSink out;
    WriteFitnessCsv(out, FitnessHistory());
    QCOMPARE(out.lines, QStringList({"generation,best,mean", ""}));
}

void TestHistory::roundScales_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("maxIntervals");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("step");
    QTest::newRow("y of the interval") << 0.0 << 8.0 << 5 << 0.0 << 8.0 << 2.0;
    QTest::newRow("a run settling") << 5.32 << 7.998 << 6 << 5.0 << 8.0 << 0.5;
    QTest::newRow("ends on ticks") << 2.0 << 6.0 << 4 << 2.0 << 6.0 << 1.0;
    // 0.3 / 0.1 is just below 3 in binary: still the tick 0.3.
    QTest::newRow("binary ticks") << 0.3 << 0.7 << 4 << 0.3 << 0.7 << 0.1;
    // Step 2 would need 0 to 6, three intervals: the next round step.
    QTest::newRow("rounding out adds an interval") << 1.9 << 4.1 << 2 << 0.0 << 5.0 << 5.0;
    QTest::newRow("one value in the middle") << 7.5 << 7.5 << 5 << 7.0 << 8.0 << 0.2;
    QTest::newRow("one interval at least") << 1.0 << 2.0 << 0 << 1.0 << 2.0 << 1.0;
    QTest::newRow("negative") << -3.5 << -0.2 << 4 << -4.0 << 0.0 << 1.0;
}

void TestHistory::roundScales()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, maxIntervals);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, step);
    const AxisScale scale = RoundScale(min, max, maxIntervals);
    QVERIFY(qAbs(scale.low - low) < 1e-12);
    QVERIFY(qAbs(scale.high - high) < 1e-12);
    QCOMPARE(scale.step, step);
    QVERIFY(scale.intervals() <= std::max(1, maxIntervals));
    QVERIFY(scale.low <= min + 1e-12 && scale.high >= max - 1e-12);
}

void TestHistory::generationScales_data()
{
    QTest::addColumn<QList<int>>("generations");
    QTest::addColumn<int>("maxIntervals");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("step");
    QTest::newRow("no point") << QList<int>{} << 8 << 0.0 << 1.0 << 1.0;
    QTest::newRow("the first generation") << QList<int>{0} << 8 << 0.0 << 1.0 << 1.0;
    QTest::newRow("whole steps only") << QList<int>{0, 1, 2} << 8 << 0.0 << 2.0 << 1.0;
    QTest::newRow("twenty generations") << QList<int>{0, 5, 20} << 8 << 0.0 << 20.0 << 5.0;
    QTest::newRow("a long run") << QList<int>{0, 1234} << 6 << 0.0 << 1500.0 << 500.0;
}

void TestHistory::generationScales()
{
    QFETCH(QList<int>, generations);
    QFETCH(int, maxIntervals);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, step);
    FitnessHistory history;
    for (int g : generations) {
        history.record(static_cast<std::int16_t>(g), 7, 5);
    }
    const AxisScale scale = GenerationScale(history, maxIntervals);
    QCOMPARE(scale.low, low);
    QCOMPARE(scale.high, high);
    QCOMPARE(scale.step, step);
}

void TestHistory::tickLabelsWithoutBinaryNoise()
{
    const AxisScale scale = RoundScale(0.1, 0.9, 8);
    QStringList labels;
    for (int k = 0; k <= scale.intervals(); ++k) {
        labels << QString::fromStdString(scale.label(k));
    }
    QCOMPARE(labels, QStringList({"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"}));
}

// Initialize, then generations by "All operations" and by the single
// steps: one point each, with the maximum and average of its evaluation.
void TestHistory::evaluationsOfARun()
{
    shell::ClockSeededRandom random(7);
    Demonstration demo(random);
    QVERIFY(demo.history().empty());
    QVERIFY(demo.Initialize(solutions("6"), "No").message.empty());
    QList<Point> expected{evaluated(demo.population())};
    QCOMPARE(pointsOf(demo.history()), expected);
    for (int g = 1; g <= 3; ++g) {
        QVERIFY(demo.AllOperations(probability("0.05")).message.empty());
        expected << evaluated(demo.population());
        QCOMPARE(pointsOf(demo.history()), expected);
    }
    QCOMPARE(expected.back().generation, 3);
    // A generation stepped through: only Evaluate gives its point.
    demo.Iterate();
    demo.Crossover();
    demo.Mutate(probability("0.05"));
    demo.Reproduce();
    demo.NewPopulation();
    demo.Decode();
    QCOMPARE(pointsOf(demo.history()), expected);
    demo.Evaluate();
    expected << evaluated(demo.population());
    QCOMPARE(pointsOf(demo.history()), expected);
    QCOMPARE(expected.back().generation, 4);
    // Probability, Iterate and a refused Evaluate add nothing.
    demo.Probability();
    demo.Iterate();
    QVERIFY(demo.Evaluate().refused);
    QCOMPARE(pointsOf(demo.history()), expected);
}

// At iteration 0 Evaluate may run again after Initialize's own: the point
// of generation 0 is replaced, by the same numbers.  A new population in
// the same generation replaces it with the new ones.
void TestHistory::reevaluationReplacesItsPoint()
{
    shell::ClockSeededRandom random(11);
    Demonstration demo(random);
    demo.Initialize(solutions("4"), "No");
    const Point first = evaluated(demo.population());
    demo.Evaluate();
    QCOMPARE(pointsOf(demo.history()), QList<Point>{first});
    demo.Crossover();
    demo.Mutate(probability("0.5"));
    demo.Reproduce();
    demo.NewPopulation();
    demo.Decode();  // at iteration 0 on to the evaluation
    const Point again = evaluated(demo.population());
    QCOMPARE(again.generation, 0);
    QCOMPARE(pointsOf(demo.history()), QList<Point>{again});
}

void TestHistory::initializeStartsANewCurve()
{
    shell::ClockSeededRandom random(3);
    Demonstration demo(random);
    demo.Initialize(solutions("4"), "No");
    demo.AllOperations(probability("0.001"));
    demo.AllOperations(probability("0.001"));
    QCOMPARE(demo.history().points().size(), std::size_t(3));
    QVERIFY(demo.Initialize(solutions("5"), "No").refused);  // refused: the curve stays
    QCOMPARE(demo.history().points().size(), std::size_t(3));
    demo.Initialize(solutions("8"), "No");
    QCOMPARE(pointsOf(demo.history()), QList<Point>{evaluated(demo.population())});
    QCOMPARE(demo.history().points().front().generation, std::int16_t(0));
}

// Every y 0: no probabilities, but the generation was evaluated.
void TestHistory::zeroSummationStillGivesItsPoint()
{
    shell::ScriptedRandom zeros({0.0});
    Demonstration demo(zeros);
    QCOMPARE(demo.Initialize(solutions("4"), "No").message, std::string(kZeroSummationMessage));
    QCOMPARE(pointsOf(demo.history()), (QList<Point>{Point{0, 0, 0}}));
}

void TestHistory::csvFile()
{
    shell::ClockSeededRandom random(5);
    Demonstration demo(random);
    demo.Initialize(solutions("4"), "No");
    demo.AllOperations(probability("0.1"));
    std::string expected = "generation,best,mean\r\n";
    for (const GenerationPoint& p : demo.history().points()) {
        expected += shell::displayText(int(p.generation)) + "," + shell::roundTripText(p.best) + "," +
                    shell::roundTripText(p.mean) + "\r\n";
    }
    QVERIFY(demo.SaveFitnessCsv(path("curve.csv").toStdString()).message.empty());
    QCOMPARE(suitetest::readString(path("curve.csv")), expected);
    // Each value reads back to its bits.
    std::istringstream lines(suitetest::readString(path("curve.csv")));
    std::string line;
    std::getline(lines, line);
    for (const GenerationPoint& p : demo.history().points()) {
        std::getline(lines, line);
        const QStringList fields = QString::fromStdString(line).trimmed().split(',');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[1].toDouble(), p.best);
        QCOMPARE(fields[2].toDouble(), p.mean);
    }
}

// The report of a run in save mode is open: replacing its file would leave
// the blocks still to come in a file without a name.
void TestHistory::csvNeverReplacesTheOpenReport()
{
    shell::ClockSeededRandom random(5);
    Demonstration demo(random);
    demo.ChooseReport(path("run.raf").toStdString());
    demo.Initialize(solutions("4"), "Yes");
    const std::string report = suitetest::readString(path("run.raf"));
    QVERIFY(!report.empty());
    const CommandResult result = demo.SaveFitnessCsv(path("./run.raf").toStdString());
    QVERIFY(result.refused);
    QCOMPARE(result.message, "The values file '" + path("./run.raf").toStdString() +
                                 "' is the open report file: choose another name");
    QCOMPARE(suitetest::readString(path("run.raf")), report);
    demo.AllOperations(probability("0.001"));
    QVERIFY(suitetest::readString(path("run.raf")).size() > report.size());
}

void TestHistory::csvThatCannotBeWritten()
{
    shell::ClockSeededRandom random(5);
    Demonstration demo(random);
    demo.Initialize(solutions("4"), "No");
    const CommandResult result = demo.SaveFitnessCsv(dir_.path().toStdString());
    QVERIFY(!result.message.empty());
    QVERIFY2(result.message.find("values file") != std::string::npos, result.message.c_str());
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
