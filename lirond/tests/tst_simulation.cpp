// The normal value simulation without its window: values, figures, input
// reading, the report file and the window lines.
#include "simulation.h"
#include "testsupport.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace lirond;
using suitetest::readString;

// Registers the vector type with Qt's meta-type system, which the data columns of draws and value
// lists need for addColumn and QFETCH.
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// Collects printed lines, each ended by '\n'.
class StringSink : public shell::TextSink {
public:
    // Appends the characters unchanged, while endLine adds the only line breaks, so the collected
    // text can be compared in one piece with the output of joined.
    void write(std::string_view chars) override { text.append(chars); }
    void endLine() override { text += '\n'; }
    std::string text;
};

// Expected report files are read from here, and the row's file name is appended directly with no
// separator added in this test.
QString examples() { return suitetest::examplesDir("lirond"); }

// Builds a scripted generator from the given draws, which are moved in, and runs the simulation on
// it; the list may be shorter than the number of draws taken, as drawsOnePerSwap shows with two
// draws for ten.
Simulation simulate(std::int32_t n, double sigma, double mean, std::vector<double> draws)
{
    shell::ScriptedRandom random(std::move(draws));
    return SimulateNormalValues(SimulationInput{n, sigma, mean}, random);
}

// Allows half a unit in the fourth decimal, because the worked values are given to four places.
bool near(double got, double expected)
{
    return std::abs(got - expected) <= 0.00005;
}

// Ends every line, the last included, with '\n', to match StringSink, which ends each printed line
// the same way.
std::string joined(std::initializer_list<const char*> lines)
{
    std::string s;
    for (const char* line : lines)
        s.append(line).append("\n");
    return s;
}

}  // namespace

// Each private slot is one test, and each slot ending in _data supplies the named rows that its
// partner slot fetches.
class TestSimulation : public QObject {
    Q_OBJECT
private slots:
    void workedValues_data();
    void workedValues();
    void drawsOnePerSwap();
    void figuresComeBeforeTheShuffle();
    void sigmaScalesAndTheMeanShifts();
    void everyCountAndStartUpToTheBound();
    void readInput_data();
    void readInput();
    void refusals_data();
    void refusals();
    void simulationChecksTheCount_data();
    void simulationChecksTheCount();
    void operandNumber_data();
    void operandNumber();
    void overflow_data();
    void overflow();
    void reports_data();
    void reports();
    void reportReplacesAnEarlierFile();
    void reportThatCannotBeCreated();
    void windowLines();
    void fiveDigitNumbersCarryTheValueToTheNextLine();
};

// With every draw 0 the grid starts at -3; the values before the shuffle
// are the worked ones, and the shuffle moves the first value to the end.
void TestSimulation::workedValues_data()
{
    // For N 10 the median is the mean of the fifth and sixth sorted values: (-0.0390 + 0.2108) / 2
    // = 0.0859.
    QTest::addColumn<int>("n");
    QTest::addColumn<std::vector<double>>("sorted");
    QTest::addColumn<double>("median");
    QTest::newRow("N 10") << 10
                          << std::vector<double>{-1.7630, -0.8875, -0.5638, -0.2912, -0.0390, 0.2108, 0.4747, 0.7773,
                                                 1.1776, 1.4758}
                          << 0.0859;
    QTest::newRow("N 2") << 2 << std::vector<double>{-0.9305, 0.3928} << (-0.9305 + 0.3928) / 2;
}

void TestSimulation::workedValues()
{
    QFETCH(int, n);
    QFETCH(std::vector<double>, sorted);
    QFETCH(double, median);
    // Sigma 1 and mean 0 leave the values equal to the grid points themselves, and draw 0 puts the
    // start at -3.
    const Simulation s = simulate(n, 1, 0, {0.0});
    QCOMPARE(s.start, -3.0);
    QCOMPARE(int(s.values.size()), n);
    for (int i = 0; i < n; ++i) {
        // Shuffled with every draw 0: grid values 2..N, then value 1.
        const double expected = sorted[std::size_t((i + 1) % n)];
        // For N 10 and i = 0 the expected value is sorted[1] = -0.8875, and for i = 9 it is
        // sorted[0] = -1.7630, the first grid value moved to the end.
        QVERIFY2(near(s.values[std::size_t(i)], expected),
                 qPrintable(QString("V(%1) = %2").arg(i + 1).arg(s.values[std::size_t(i)], 0, 'f', 6)));
    }
    QVERIFY(near(s.maximum, sorted.back()));
    QVERIFY(near(s.minimum, sorted.front()));
    QVERIFY(near(s.median, median));
    QCOMPARE(s.range, s.maximum - s.minimum);
    double sum = 0;
    for (double v : s.values)
        sum += v * v;
    // Worked for N 10: the squares of the ten values sum to about 8.739, and 8.739 / 9 = 0.971
    // with a root of 0.9854, which matches the 0.985375 that windowLines prints.
    QCOMPARE(s.spread, std::sqrt(sum / (n - 1)));
}

void TestSimulation::drawsOnePerSwap()
{
    shell::ScriptedRandom random({0.25, 0.5});
    SimulateNormalValues(SimulationInput{10, 1, 0}, random);
    // One draw fixes the start and one more is taken for each of the N - 1 = 9 swaps, so two
    // scripted draws still give ten.
    QCOMPARE(random.drawn(), std::size_t(10));  // the start and 9 swaps
}

void TestSimulation::figuresComeBeforeTheShuffle()
{
    // Both runs share the first draw 0.3 and so the same start and grid, and only the later draws
    // that steer the shuffle differ.
    const Simulation a = simulate(11, 1, 0, {0.3, 0.0});
    const Simulation b = simulate(11, 1, 0, {0.3, 0.7, 0.2});
    QVERIFY(a.values != b.values);
    QCOMPARE(a.maximum, b.maximum);
    QCOMPARE(a.minimum, b.minimum);
    QCOMPARE(a.median, b.median);
    std::vector<double> sa = a.values, sb = b.values;
    std::sort(sa.begin(), sa.end());
    std::sort(sb.begin(), sb.end());
    // With N 11, sa[5] is the sixth of eleven values, the one with five on either side.
    QCOMPARE(sa, sb);
    // Odd N: the median is the middle value in grid order.
    QCOMPARE(a.median, sa[5]);
    // Compared only to the near tolerance, because summing the same values in a different shuffled
    // order can round differently.
    QVERIFY(near(a.spread, b.spread));
}

// The values are the grid scaled by sigma and shifted by the mean; the
// figures follow them.
void TestSimulation::sigmaScalesAndTheMeanShifts()
{
    const Simulation unit = simulate(8, 1, 0, {0.45, 0.8, 0.1});
    const Simulation s = simulate(8, 2, 100, {0.45, 0.8, 0.1});
    // Same draws, so the start and the shuffle are the same, and only the scale and the shift
    // change each value.
    for (std::size_t i = 0; i < unit.values.size(); ++i)
        QCOMPARE(s.values[i], 100 + 2 * unit.values[i]);
    QCOMPARE(s.maximum, 100 + 2 * unit.maximum);
    QCOMPARE(s.minimum, 100 + 2 * unit.minimum);
    QCOMPARE(s.median, 100 + 2 * unit.median);
    QCOMPARE(s.range, s.maximum - s.minimum);
    // The spread doubles with sigma and ignores the mean of 100, so it does not come from the
    // squares of the shifted values, which would put it near 100.
    QVERIFY(near(s.spread, 2 * unit.spread));
}

// The bound: every N up to it gives its values at the start nearest the
// middle (-3, draw 0), where the grid reaches furthest right, and at the
// bound every start does; the values stay within the distribution.
void TestSimulation::everyCountAndStartUpToTheBound()
{
    // Runs each N from 2 up to the bound of 500, each at start -3.
    for (std::int32_t n = 2; n <= kMaxValues; ++n) {
        const Simulation s = simulate(n, 1, 0, {0.0});
        // -3.5 is the start as u approaches 1, and the minimum must stay strictly right of it.
        QVERIFY(s.maximum < 3.8);
        QVERIFY(s.minimum > -3.5);
    }
    for (int k = 0; k < 1000; ++k) {
        // The draws k / 1000 cover 0 to 0.999, which moves the start from -3 to just right of
        // -3.5, and the draw 0.5 steers the shuffle.
        const Simulation s = simulate(kMaxValues, 1, 0, {k / 1000.0, 0.5});
        QVERIFY(s.maximum < 3.8);
        QVERIFY(s.minimum > -3.5);
    }
    // N = 262 with the start at -3: the whole grid of 2621 points would end
    // at 1.2E+300, and one more value would find no last point; the values
    // never use those points.
    QVERIFY(simulate(262, 1, 0, {0.0}).maximum < 3.1);
    // One value more than 262 still succeeds, so the grid is never stepped out to the point that
    // would fail.
    QVERIFY(simulate(263, 1, 0, {0.0}).maximum < 3.1);
}

// The boxes' start texts with some replaced: "N=12 sigma=1_5" ('_' stands
// for a blank inside a typed text).
SimulationBoxes boxes(const QString& changes)
{
    SimulationBoxes in;
    // Blank-separated changes, with empty pieces skipped; boxes not named keep the start texts of
    // SimulationBoxes.
    for (const QString& change : changes.split(' ', Qt::SkipEmptyParts)) {
        const QString key = change.section('=', 0, 0);
        // Takes everything after the first '=', so "N=" leaves an empty text, and '_' becomes a
        // blank only after the split on blanks.
        const std::string value = change.section('=', 1).replace('_', ' ').toStdString();
        // An unknown key stops the whole test run through qFatal rather than failing a single row.
        if (key == "N") in.count.text = value;
        else if (key == "sigma") in.sigma.text = value;
        else if (key == "mean") in.mean.text = value;
        else qFatal("unknown box %s", qPrintable(key));
    }
    return in;
}

void TestSimulation::readInput_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("sigmaRead");
    QTest::addColumn<double>("meanRead");
    // With no changes the start texts read as N 10, sigma 1 and mean 0.
    QTest::newRow("start texts") << "" << 10 << 1.0 << 0.0;
    QTest::newRow("fraction, negative mean") << "sigma=2.5 mean=-3" << 10 << 2.5 << -3.0;
    QTest::newRow("blanks around") << "N=_12_ sigma=_.5 mean=1e2_" << 12 << 0.5 << 100.0;
    // A whole number may be written with a point or an exponent.
    QTest::newRow("N with a point") << "N=12.0" << 12 << 1.0 << 0.0;
    // 1.2E1 is 12, a whole number, so it is accepted.
    QTest::newRow("N in exponent form") << "N=1.2E1" << 12 << 1.0 << 0.0;
    QTest::newRow("the lowest") << "N=2" << 2 << 1.0 << 0.0;
    QTest::newRow("the bound") << "N=500" << 500 << 1.0 << 0.0;
    // Sigma only has to be above 0, so even 1e-300 is read.
    QTest::newRow("tiny sigma") << "sigma=1e-300" << 10 << 1e-300 << 0.0;
}

void TestSimulation::readInput()
{
    QFETCH(QString, changes);
    QFETCH(int, n);
    QFETCH(double, sigmaRead);
    QFETCH(double, meanRead);
    // Reads all three boxes at once; every row here is expected to pass without an error.
    const SimulationInput in = ReadSimulationInput(boxes(changes));
    QCOMPARE(in.count, n);
    QCOMPARE(in.sigma, sigmaRead);
    QCOMPARE(in.mean, meanRead);
}

// A typing slip or a value the simulation cannot use is refused naming its
// box, never read as a number: N is never rounded, sigma is a standard
// deviation.  The program's own limits of N keep their own messages.
void TestSimulation::refusals_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    const QString tooFew = QString::fromStdString(kTooFewValuesMessage);
    const QString tooMany = QString::fromStdString(kTooManyValuesMessage);
    QTest::newRow("N 12.7") << "N=12.7" << "N" << "N: \"12.7\" is not a whole number";
    QTest::newRow("N half") << "N=10.5" << "N" << "N: \"10.5\" is not a whole number";
    QTest::newRow("N 1.5") << "N=1.5" << "N" << "N: \"1.5\" is not a whole number";
    // 500.5 is refused as not whole before the bound is checked, so the too-many message never
    // appears for it.
    QTest::newRow("N just above the bound") << "N=500.5" << "N" << "N: \"500.5\" is not a whole number";
    // 1e-300 gets the same not-whole message rather than the too-few one.
    QTest::newRow("N tiny") << "N=1e-300" << "N" << "N: \"1e-300\" is not a whole number";
    QTest::newRow("N 1") << "N=1" << "N" << tooFew;
    QTest::newRow("N 0") << "N=0" << "N" << tooFew;
    QTest::newRow("N negative") << "N=-20" << "N" << tooFew;
    QTest::newRow("N above the bound") << "N=501" << "N" << tooMany;
    // 2147483647 still fits in 32 bits, so it reaches the bound and gets the too-many message.
    QTest::newRow("N at the 32-bit end") << "N=2147483647" << "N" << tooMany;
    // One above the largest 32-bit value, so the range message comes before any bound check.
    QTest::newRow("N beyond 32 bits") << "N=2147483648" << "N"
                                      << "N: \"2147483648\" is outside the 32-bit range -2147483648 to 2147483647";
    QTest::newRow("N far beyond") << "N=1e12" << "N"
                                  << "N: \"1e12\" is outside the 32-bit range -2147483648 to 2147483647";
    QTest::newRow("N empty") << "N=" << "N" << "N: the box is empty";
    QTest::newRow("N blanks only") << "N=___" << "N" << "N: the box is empty";
    QTest::newRow("N words") << "N=ten" << "N" << "N: \"ten\" is not a number";
    // A word after the number makes the text no number at all, while "1 0" below gets its own
    // blank-inside message.
    QTest::newRow("N words after") << "N=20_values" << "N" << "N: \"20 values\" is not a number";
    QTest::newRow("N blank inside") << "N=1_0" << "N" << "N: \"1 0\" has a blank inside the number";
    QTest::newRow("sigma 0") << "sigma=0" << "sigma" << "sigma: \"0\" must be above 0";
    QTest::newRow("sigma negative") << "sigma=-1" << "sigma" << "sigma: \"-1\" must be above 0";
    QTest::newRow("sigma decimal comma") << "sigma=1,5" << "sigma"
                                         << "sigma: \"1,5\": use a point as the decimal separator";
    QTest::newRow("sigma unit after") << "sigma=0.5m" << "sigma" << "sigma: \"0.5m\" is not a number";
    // 1e999 lies beyond what a double can hold.
    QTest::newRow("sigma beyond a real") << "sigma=1e999" << "sigma"
                                         << "sigma: \"1e999\" is beyond the range of a real";
    QTest::newRow("mean words") << "mean=x" << "mean" << "mean: \"x\" is not a number";
    QTest::newRow("mean empty") << "mean=" << "mean" << "mean: the box is empty";
    QTest::newRow("mean beyond a real") << "mean=-1e400" << "mean"
                                        << "mean: \"-1e400\" is beyond the range of a real";
    // The first box in the window's order is named when several are wrong.
    QTest::newRow("N before sigma") << "N=1 sigma=1e999" << "N" << tooFew;
    // Sigma 0 is named although the mean "x" is wrong too, because sigma comes before the mean in
    // the window's order.
    QTest::newRow("sigma before the mean") << "sigma=0 mean=x" << "sigma" << "sigma: \"0\" must be above 0";
}

void TestSimulation::refusals()
{
    QFETCH(QString, changes);
    QFETCH(QString, box);
    QFETCH(QString, message);
    try {
        ReadSimulationInput(boxes(changes));
        QFAIL("not refused");
    } catch (const shell::Error& e) {
        // Reading slips carry Kind::Typed and name their box through box(), which the window can
        // use to point at it.
        QCOMPARE(e.kind(), shell::Error::Kind::Typed);
        QCOMPARE(QString::fromStdString(e.box()), box);
        QCOMPARE(QString(e.what()), message);
    }
}

// The computation itself checks N again: no caller gets a grid it cannot
// build, and nothing is drawn.
void TestSimulation::simulationChecksTheCount_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("message");
    QTest::newRow("1") << 1 << QString::fromStdString(kTooFewValuesMessage);
    QTest::newRow("above the bound") << kMaxValues + 1 << QString::fromStdString(kTooManyValuesMessage);
}

void TestSimulation::simulationChecksTheCount()
{
    QFETCH(int, n);
    QFETCH(QString, message);
    shell::ScriptedRandom random({0.0});
    try {
        SimulateNormalValues(SimulationInput{n, 1, 0}, random);
        QFAIL("not refused");
    } catch (const shell::Error& e) {
        // The computation's own check of N reports Kind::Read, not Typed, and uses the same shared
        // messages.
        QCOMPARE(e.kind(), shell::Error::Kind::Read);
        QCOMPARE(QString(e.what()), message);
    }
    // Zero draws shows that the count is checked before the generator is touched.
    QCOMPARE(random.drawn(), std::size_t(0));
}

void TestSimulation::operandNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "10" << true << 10.0;
    QTest::newRow("negative") << "-1.5" << true << -1.5;
    QTest::newRow("plus") << "+2" << true << 2.0;
    QTest::newRow("point first") << ".5" << true << 0.5;
    QTest::newRow("point last") << "3." << true << 3.0;
    QTest::newRow("exponent") << "2E-3" << true << 0.002;
    QTest::newRow("small exponent") << "1e+2" << true << 100.0;
    QTest::newRow("letter O") << "1O" << false << 0.0;
    QTest::newRow("words") << "ten" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("point only") << "." << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("blank") << " 1" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
}

void TestSimulation::operandNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    try {
        // The name "SIGMA" appears in the message, which quotes the text with single quotes,
        // unlike the box messages.
        QCOMPARE(OperandNumber(text.toStdString(), "SIGMA"), value);
        QVERIFY(ok);
    } catch (const shell::Error& e) {
        QVERIFY(!ok);
        // A failed parse must give exactly this message and must be a row marked not ok; a row
        // marked ok that throws fails here.
        QCOMPARE(QString(e.what()), "SIGMA: '" + text + "' is not a number");
    }
}

void TestSimulation::overflow_data()
{
    QTest::addColumn<double>("sigma");
    QTest::addColumn<double>("mean");
    // The values near 1e200 fit, but their squares near 1e400 do not, so the spread overflows.
    QTest::newRow("spread beyond a real") << 1e200 << 0.0;
    // Grid values up to about 1.48 times 1e308 go past the largest double, about 1.8e308.
    QTest::newRow("values beyond a real") << 1e308 << 0.0;
    // 1.7e308 plus about 1.48e307 passes the largest double.
    QTest::newRow("mean and values") << 1e307 << 1.7e308;
    // Values near 4.9e307 still fit, but their squares do not.
    QTest::newRow("sigma near the largest real") << 1e308 / 3 << 0.0;
}

void TestSimulation::overflow()
{
    QFETCH(double, sigma);
    QFETCH(double, mean);
    try {
        simulate(10, sigma, mean, {0.0});
        QFAIL("no error");
    } catch (const shell::Error& e) {
        QCOMPARE(e.kind(), shell::Error::Kind::Overflow);
        QVERIFY2(QString(e.what()).contains("beyond the range of a real"), e.what());
    }
    // Just inside: sigma 1E+150 squares to 1E+300.
    QVERIFY(std::isfinite(simulate(10, 1e150, 0, {0.0}).spread));
}

void TestSimulation::reports_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("sigma");
    QTest::addColumn<double>("mean");
    QTest::addColumn<std::vector<double>>("draws");
    QTest::newRow("N 10") << "n10-report.txt" << 10 << 1.0 << 0.0 << std::vector<double>{0.0};
    QTest::newRow("N 2") << "n2-report.txt" << 2 << 1.0 << 0.0 << std::vector<double>{0.0};
    QTest::newRow("N 11") << "n11-report.txt" << 11 << 2.5 << 1000.0 << std::vector<double>{0.75, 0.3, 0.9, 0.05};
    // A negative sigma is refused only when the boxes are read; the computation accepts it and the
    // report shows its result.
    QTest::newRow("negative sigma") << "n3-report.txt" << 3 << -2.0 << 5.5 << std::vector<double>{0.4};
}

void TestSimulation::reports()
{
    QFETCH(QString, name);
    QFETCH(int, n);
    QFETCH(double, sigma);
    QFETCH(double, mean);
    QFETCH(std::vector<double>, draws);
    // The temporary folder and the report in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    const Simulation s = simulate(n, sigma, mean, draws);
    WriteReportFile(path.toStdString(), s);
    QCOMPARE(readString(path), readString(examples() + name));
}

void TestSimulation::reportReplacesAnEarlierFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    WriteReportFile(path.toStdString(), simulate(11, 2.5, 1000, {0.75, 0.3, 0.9, 0.05}));
    // The N 2 report is shorter than the N 11 one, so any tail left from the first write would
    // show up in the comparison.
    WriteReportFile(path.toStdString(), simulate(2, 1, 0, {0.0}));
    QCOMPARE(readString(path), readString(examples() + "n2-report.txt"));
}

void TestSimulation::reportThatCannotBeCreated()
{
    QTemporaryDir dir;
    // The parent folder does not exist, so the file cannot be created, and the error must name the
    // full path.
    const QString path = dir.filePath("no such folder/report.txt");
    try {
        WriteReportFile(path.toStdString(), simulate(2, 1, 0, {0.0}));
        QFAIL("no error");
    } catch (const shell::Error& e) {
        QCOMPARE(e.kind(), shell::Error::Kind::File);
        QVERIFY2(QString(e.what()).contains(path), e.what());
    }
}

// The window's lines differ from the report's: "are" for "area", the mean
// masked, no blank lines and no heading before the values; sigma is the
// Greek letter in UTF-8, as in the report.
void TestSimulation::windowLines()
{
    const Simulation s = simulate(10, 1, 0, {0.0});
    StringSink sink;
    shell::Printer out(sink);
    PrintWindowSummary(out, s);
    PrintWindowValues(out, s);
    // Median 0.085913 is (-0.038965 + 0.210790) / 2, and the range 3.238846 is 1.475842 +
    // 1.763004.
    QCOMPARE(sink.text, joined({
                            "     The Input values are as follows:",
                            "     ==============================",
                            "    N =  10 ",
                            "    Mean = 0.000000",
                            "    \xCF\x83 =  1 ",
                            "     The simulated values are as follows:",
                            "     ==============================",
                            "    Max = 1.475842",
                            "    Min = -1.763004",
                            "    Median = 0.085913",
                            "    The range = 3.238846",
                            "     1    -0.887460",
                            "     2    -0.563846",
                            "     3    -0.291213",
                            "     4    -0.038965",
                            "     5    0.210790",
                            "     6    0.474671",
                            "     7    0.777282",
                            "     8    1.177558",
                            "     9    1.475842",
                            "     10   -1.763004",
                            "    Variance of simulated values = 0.985375",
                        }));
}

// From 10000 on, the number printed from column 5 ends past column 10:
// the tab to column 11 ends the line and puts the value on the next one.
void TestSimulation::fiveDigitNumbersCarryTheValueToTheNextLine()
{
    Simulation s;
    // Built by hand, bypassing the bound of 500 so that 10001 values can be printed; only the
    // fields that PrintWindowValues reads are set.
    s.input = SimulationInput{10001, 1, 0};
    s.values.assign(10001, 0.5);
    s.spread = 0.5;
    StringSink sink;
    shell::Printer out(sink);
    PrintWindowValues(out, s);
    const std::string text = sink.text;
    // Five blanks, the four digits and the blank after the number fill ten columns, so the value
    // starts at column 11 on the same line.
    QVERIFY(text.find("\n     9999 0.500000\n") != std::string::npos);
    // Five digits and their blank reach column 11, so the tab ends the line and ten blanks on the
    // next line bring the value to column 11.
    QVERIFY(text.find("\n     10000 \n          0.500000\n     10001 \n          0.500000\n") != std::string::npos);
}

// Runs the slots in the order they are declared, with no GUI; the moc output included below is
// needed because the Q_OBJECT class is defined in this file.
QTEST_GUILESS_MAIN(TestSimulation)
#include "tst_simulation.moc"
