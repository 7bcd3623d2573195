// The genetic algorithm and the demonstration without a window: decoding
// and fitness, the operators with scripted draws, the guards, the report
// blocks and the report file.
#include "demonstration.h"
#include "error.h"
#include "genetic.h"
#include "numtext.h"
#include "report.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <sstream>

using namespace vestral;

namespace {

// Reads the whole file in binary, so "\r\n" line ends compare byte for byte; a file that cannot be
// opened gives an empty string.
std::string slurp(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// SUITE_SOURCE_DIR, when set, replaces the compiled-in SOURCE_DIR; the trailing slash lets callers
// append a file name.
QString examples()
{
    return qEnvironmentVariable("SUITE_SOURCE_DIR", SOURCE_DIR) + "/examples/vestral/";
}

// Six draws that make the chromosome `bits` (0.9 gives '1', 0.1 gives '0').
std::vector<double> genes(const std::string& bits)
{
    // 0.9 and 0.1 lie far from the threshold near 0.51 that genesInSinglePrecision probes, so each
    // gene comes out as intended.
    std::vector<double> draws;
    for (char c : bits) {
        draws.push_back(c == '1' ? 0.9 : 0.1);
    }
    return draws;
}

// Takes the left script by value and appends the right one, so scripts chain in the order their
// values will be drawn.
std::vector<double> operator+(std::vector<double> a, const std::vector<double>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The draws of the example run (examples/vestral/README.txt).
std::vector<double> exampleDraws()
{
    // The first 24 values make the four initial rows; in the second group 0.51, 0.1 and 0.5 give
    // '0' and 0.9, 0.9 and 0.52 give '1', so that row is 000111. Four selection draws and the
    // draws of the later operators follow; exampleReport checks that the run uses every one.
    return genes("011111") + std::vector<double>{0.51, 0.1, 0.5, 0.9, 0.9, 0.52} + genes("101010") +
           genes("001111") + std::vector<double>{0.1, 0.2, 0.6, 0.9} + std::vector<double>{0.3, 0.2, 0.6} +
           std::vector<double>{0.5, 0.3} + std::vector<double>{0.05, 0.5, 0.75, 0.95};
}

// The boxes as Demonstration's callers hand them over, named as the window
// names them.
shell::TypedText solutions(const char* text)
{
    // The box name travels into any refusal, where the tests compare it with Error::box().
    return {text, "Number of solutions"};
}

shell::TypedText probability(const char* text)
{
    return {text, "Mutation probability"};
}

// Everything a command could change, as one text to compare.
std::string state(const Demonstration& demo)
{
    // Joins the initialized flag, sizes, iteration, best, summation, the six step flags, the save
    // mode and the curve's point count, then every row up to kMaxRows rather than n, so any
    // change, even in unused rows, makes two snapshots differ.
    const Population& p = demo.population();
    std::ostringstream s;
    s << demo.initialized() << ' ' << p.n << ' ' << p.length << ' ' << p.iteration << ' ' << p.best << ' '
      << p.summation << ' ' << p.steps.crossover << p.steps.mutation << p.steps.reproduce << p.steps.newPopulation
      << p.steps.decoding << p.steps.evaluation << ' ' << demo.saveMode() << ' ' << demo.history().points().size();
    for (int i = 1; i <= kMaxRows; ++i) {
        s << '|' << p.initial[i] << ',' << p.current[i] << ',' << p.matingPool[i] << ',' << p.offspring[i] << ','
          << p.selection[i] << ',' << p.decoded[i] << ',' << p.y[i] << ',' << p.accumulated[i];
    }
    return s.str();
}

int differences(const std::string& a, const std::string& b)
{
    // Compares only over the shorter length; the chromosomes compared here are all six genes long,
    // so the count is the number of changed genes.
    int count = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

}  // namespace

// One QTemporaryDir serves every test of the object, so each test writes under its own file name;
// init checks before each test that the directory was created.
class TestGenetic : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(dir_.isValid()); }
    void decodingAndFitness_data();
    void decodingAndFitness();
    void thirtyOneAndThirtyTwoAreBest();
    void numberOfSolutions_data();
    void numberOfSolutions();
    void mutationCount_data();
    void mutationCount();
    void mutationCountOverflow();
    void mutationProbability_data();
    void mutationProbability();
    void pairRepair_data();
    void pairRepair();
    void genesInSinglePrecision_data();
    void genesInSinglePrecision();
    void singleDrawStaysBelowOne();
    void initializationRunsTheFirstSelection();
    void zeroSummationKeepsTheSelection();
    void equalTails_data();
    void equalTails();
    void mutationFlips_data();
    void mutationFlips();
    void decodeGoesOnOnlyInIterationZero();
    void exampleReport();
    void selectionBlockWithEmptyColumns();
    void guardsOfTheSteps();
    void typedRefusals_data();
    void typedRefusals();
    void reinitializeAskedOnlyForAUsableNumber();
    void iterationNumberOverflow();
    void saveMode_data();
    void saveMode();
    void noBlockWithoutSaveModeOrReport();
    void reportChosenAgain();
    void reportThatCannotBeCreated();
    void reportThatCannotBeWritten();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// x maps 0..63 linearly onto 2..6, so x = 2 + 4d/63: d = 1 gives 2.0634920... Then y = -2x² + 16x
// - 24 is 0 at both ends, since -8 + 32 - 24 = 0 at x = 2 and -72 + 96 - 24 = 0 at x = 6. The
// expected values are strings as shell::displayText writes them.
void TestGenetic::decodingAndFitness_data()
{
    QTest::addColumn<QString>("chromosome");
    QTest::addColumn<int>("decoded");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::newRow("000000") << "000000" << 0 << "2" << "0";
    QTest::newRow("011111") << "011111" << 31 << "3.96825396825397" << "7.99798437893676";
    QTest::newRow("100000") << "100000" << 32 << "4.03174603174603" << "7.99798437893676";
    QTest::newRow("111111") << "111111" << 63 << "6" << "0";
    QTest::newRow("000001") << "000001" << 1 << "2.06349206349206" << "0.499874023683546";
}

void TestGenetic::decodingAndFitness()
{
    QFETCH(QString, chromosome);
    QFETCH(int, decoded);
    QFETCH(QString, x);
    QFETCH(QString, y);
    const std::int16_t d = DecodeChromosome(chromosome.toStdString());
    QCOMPARE(int(d), decoded);
    QCOMPARE(QString::fromStdString(shell::displayText(XOfDecoded(d))), x);
    QCOMPARE(QString::fromStdString(shell::displayText(Fitness(XOfDecoded(d)))), y);
}

void TestGenetic::thirtyOneAndThirtyTwoAreBest()
{
    // 31 and 32 lie 2/63 either side of the peak at x = 4, so their fitness agrees to every digit
    // shown in the table above. The test pins the double rounding that leaves 31 strictly higher,
    // and checks that every other value is below both and none is negative on 2..6.
    const double y31 = Fitness(XOfDecoded(31));
    const double y32 = Fitness(XOfDecoded(32));
    QVERIFY(y31 > y32);  // the last bits differ
    for (std::int16_t d = 0; d <= 63; ++d) {
        if (d != 31 && d != 32) {
            QVERIFY(Fitness(XOfDecoded(d)) < y32);
        }
        QVERIFY(Fitness(XOfDecoded(d)) >= 0);
    }
}

// One whole number from 4 to 10 and even; a typing slip or a fraction is
// refused with the box reader's message, never read as 0 or rounded, while
// the range and the evenness keep their own messages.  Every refusal names
// the box, so the window can put the focus back on it.
void TestGenetic::numberOfSolutions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");  // 0: refused
    QTest::addColumn<QString>("message");
    const QString range = QString::fromLatin1(kSolutionsRangeMessage.data());
    const QString even = " Number of solutions must be an even integer number";
    QTest::newRow("10") << "10" << 10 << "";
    QTest::newRow("4") << "4" << 4 << "";
    QTest::newRow("blanks around") << " 6\t" << 6 << "";
    // "8.0" and "1E1" pass because the value, not the text, must be whole.
    QTest::newRow("8.0 is whole") << "8.0" << 8 << "";
    QTest::newRow("exponent") << "1E1" << 10 << "";
    QTest::newRow("odd 5") << "5" << 0 << even;
    // 3 is odd as well, but it gets the range message, so the range is checked before evenness.
    QTest::newRow("3") << "3" << 0 << range;
    QTest::newRow("12") << "12" << 0 << range;
    QTest::newRow("negative") << "-6" << 0 << range;
    // Values beyond 16 or even 32 bits still get the range message rather than an overflow.
    QTest::newRow("beyond 16 bits") << "99999" << 0 << range;
    QTest::newRow("whole beyond 32 bits") << "1e300" << 0 << range;
    QTest::newRow("4.5 is not rounded") << "4.5" << 0 << "Number of solutions: \"4.5\" is not a whole number";
    QTest::newRow("7.5 is not rounded") << "7.5" << 0 << "Number of solutions: \"7.5\" is not a whole number";
    QTest::newRow("10.5 above the range") << "10.5" << 0 << "Number of solutions: \"10.5\" is not a whole number";
    QTest::newRow("letters") << "abc" << 0 << "Number of solutions: \"abc\" is not a number";
    QTest::newRow("digits then words") << "6 rows" << 0 << "Number of solutions: \"6 rows\" is not a number";
    QTest::newRow("empty") << "" << 0 << "Number of solutions: the box is empty";
    QTest::newRow("decimal comma") << "6,0" << 0 << "Number of solutions: \"6,0\": use a point as the decimal separator";
    QTest::newRow("blank inside") << "1 0" << 0 << "Number of solutions: \"1 0\" has a blank inside the number";
    QTest::newRow("beyond any real") << "1E999" << 0 << "Number of solutions: \"1E999\" is beyond the range of a real";
}

void TestGenetic::numberOfSolutions()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, message);
    const shell::TypedText typed{text.toStdString(), "Number of solutions"};
    // A nonzero n is an accepted value; zero means the call must throw a Typed error whose message
    // and box are compared.
    if (n != 0) {
        QCOMPARE(int(NumberOfSolutions(typed)), n);
        return;
    }
    try {
        NumberOfSolutions(typed);
        QFAIL("accepted");
    } catch (const shell::Error& e) {
        QCOMPARE(QString(e.what()), message);
        QCOMPARE(e.kind(), shell::Error::Kind::Typed);
        QCOMPARE(e.box(), std::string("Number of solutions"));
    }
}

void TestGenetic::mutationCount_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("pm");
    QTest::addColumn<int>("m");
    // The counts follow n rows × 6 genes × pm: 4·6·0.001 = 0.024 is raised to 1, and 10·6·0.5 = 30
    // is cut to n = 10. The halves 1.5 and 4.5 round to even, giving 2 and 4, and a negative
    // product such as -12 comes back unchanged.
    QTest::newRow("n 4, pm 0.001: 0.024 raised to 1") << 4 << 0.001 << 1;
    QTest::newRow("n 10, pm 0.1: 6") << 10 << 0.1 << 6;
    QTest::newRow("n 10, pm 0.5: 30 cut to 10") << 10 << 0.5 << 10;
    QTest::newRow("pm 0: 1") << 4 << 0.0 << 1;
    QTest::newRow("pm 1: 60 cut to 10") << 10 << 1.0 << 10;
    QTest::newRow("1.5 to the even 2") << 4 << 0.0625 << 2;
    QTest::newRow("4.5 to the even 4") << 4 << 0.1875 << 4;
    QTest::newRow("negative: no mutation") << 4 << -0.5 << -12;
}

void TestGenetic::mutationCount()
{
    QFETCH(int, n);
    QFETCH(double, pm);
    QFETCH(int, m);
    QCOMPARE(int(MutationCount(static_cast<std::int16_t>(n), pm)), m);
}

void TestGenetic::mutationCountOverflow()
{
    // 10·6·1000 = 60000 passes the 16-bit limit, so the count is refused with an Error.
    QVERIFY_THROWS_EXCEPTION(shell::Error, MutationCount(10, 1000.0));
    QCOMPARE(int(MutationCount(10, 500.0)), 10);  // 30000 still fits
}

// A probability: one number from 0 to 1, both ends included.
void TestGenetic::mutationProbability_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("pm");  // -1: refused
    QTest::addColumn<QString>("message");
    QTest::newRow("0.001") << "0.001" << 0.001 << "";
    QTest::newRow("0") << "0" << 0.0 << "";
    QTest::newRow("1") << "1" << 1.0 << "";
    // Blanks around the text and an exponent are both accepted.
    QTest::newRow("exponent, blanks around") << " 5E-2 " << 0.05 << "";
    QTest::newRow("-0.5") << "-0.5" << -1.0 << "Mutation probability: \"-0.5\" must be between 0 and 1";
    QTest::newRow("2") << "2" << -1.0 << "Mutation probability: \"2\" must be between 0 and 1";
    QTest::newRow("1000") << "1000" << -1.0 << "Mutation probability: \"1000\" must be between 0 and 1";
    QTest::newRow("letters") << "abc" << -1.0 << "Mutation probability: \"abc\" is not a number";
    QTest::newRow("blanks only") << "  " << -1.0 << "Mutation probability: the box is empty";
    QTest::newRow("percent") << "5%" << -1.0 << "Mutation probability: \"5%\" is not a number";
    QTest::newRow("decimal comma") << "0,01" << -1.0
                                   << "Mutation probability: \"0,01\": use a point as the decimal separator";
    QTest::newRow("beyond any real") << "1E999" << -1.0
                                     << "Mutation probability: \"1E999\" is beyond the range of a real";
}

void TestGenetic::mutationProbability()
{
    QFETCH(QString, text);
    QFETCH(double, pm);
    QFETCH(QString, message);
    const shell::TypedText typed{text.toStdString(), "Mutation probability"};
    // Every accepted probability is at least 0, so -1 in the table marks a refusal.
    if (pm >= 0) {
        QCOMPARE(MutationProbability(typed), pm);
        return;
    }
    try {
        MutationProbability(typed);
        QFAIL("accepted");
    } catch (const shell::Error& e) {
        QCOMPARE(QString(e.what()), message);
        QCOMPARE(e.kind(), shell::Error::Kind::Typed);
        QCOMPARE(e.box(), std::string("Mutation probability"));
    }
}

void TestGenetic::pairRepair_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    // A pair whose two selections are equal swaps its second row with the first row of the next
    // pair: 3 3 5 7 becomes 3 5 3 7. The last pair has no next pair and stays; a swap with an
    // equal value changes nothing.
    QTest::newRow("3 3 5 7") << QList<int>{3, 3, 5, 7} << QList<int>{3, 5, 3, 7};
    QTest::newRow("last pair never repaired") << QList<int>{1, 2, 4, 4} << QList<int>{1, 2, 4, 4};
    QTest::newRow("swap with an equal row") << QList<int>{2, 2, 2, 5, 1, 1} << QList<int>{2, 2, 2, 5, 1, 1};
    QTest::newRow("six") << QList<int>{4, 4, 1, 1, 6, 6} << QList<int>{4, 1, 4, 1, 6, 6};
    // Repairs run pair by pair: pair 1 swaps to give 1 2 1 2, then pair 3 (3 3) swaps with pair 4
    // to give 3 4 3 4.
    QTest::newRow("eight") << QList<int>{1, 1, 2, 2, 3, 3, 4, 4} << QList<int>{1, 2, 1, 2, 3, 4, 3, 4};
}

void TestGenetic::pairRepair()
{
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    // Rows are indexed from 1; the value-initialized array leaves every other entry 0.
    Rows<std::int16_t> selection{};
    for (int i = 0; i < before.size(); ++i) {
        selection[i + 1] = static_cast<std::int16_t>(before[i]);
    }
    RepairPairs(selection, static_cast<std::int16_t>(before.size()));
    QList<int> repaired;
    for (int i = 0; i < before.size(); ++i) {
        repaired << selection[i + 1];
    }
    QCOMPARE(repaired, after);
}

void TestGenetic::genesInSinglePrecision_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<QString>("chromosome");
    QTest::newRow("0") << 0.0 << "000000";
    QTest::newRow("0.5") << 0.5 << "000000";
    // 0.51 + 0.49 is 1 in double precision; the single 0.51 is 0.50999999.
    QTest::newRow("0.51 single") << 0.51 << "000000";
    // Just above the single-precision 0.51, every gene turns '1'.
    QTest::newRow("0.5100001") << 0.5100001 << "111111";
    QTest::newRow("0.52") << 0.52 << "111111";
    // As a float 0.99999999 would round to 1; SingleDraw keeps it just below, and the genes are
    // still '1'.
    QTest::newRow("rounds up to 1 as single") << 0.99999999 << "111111";
}

// With every draw the same, every gene is the same: a population of 000000
// or 111111 alone, whose summation is 0.
void TestGenetic::genesInSinglePrecision()
{
    QFETCH(double, r);
    QFETCH(QString, chromosome);
    // A one-value script serves all 24 gene draws, as drawn() confirms.
    shell::ScriptedRandom random({r});
    GeneticAlgorithm ga(random);
    // With every gene equal, the rows are all 000000 or all 111111, both with y = 0. The summation
    // is therefore 0, so initialization throws after the genes are made but before any selection
    // draw, and the rows are still in place to check.
    QVERIFY_THROWS_EXCEPTION(shell::Error, ga.InitializePopulation(4));
    QCOMPARE(int(random.drawn()), 24);
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(QString::fromStdString(ga.population().initial[i]), chromosome);
        QCOMPARE(QString::fromStdString(ga.population().current[i]), chromosome);
    }
}

void TestGenetic::singleDrawStaysBelowOne()
{
    shell::ScriptedRandom random({0.99999999, 0.25});
    // 0.99999999 rounds to 1.0f as a float; SingleDraw returns the largest float below 1 instead,
    // while 0.25, exact in binary, passes unchanged.
    const float top = SingleDraw(random);
    QVERIFY(top < 1.0f);
    QCOMPARE(top, std::nextafter(1.0f, 0.0f));
    QCOMPARE(SingleDraw(random), 0.25f);
}

void TestGenetic::initializationRunsTheFirstSelection()
{
    shell::ScriptedRandom random(exampleDraws());
    GeneticAlgorithm ga(random);
    ga.InitializePopulation(4);
    const Population& p = ga.population();
    QCOMPARE(int(random.drawn()), 28);  // 24 genes, 4 selection draws
    QCOMPARE(int(p.length), 6);
    QCOMPARE(int(p.iteration), 0);
    // Decoding gives 000111 = 7, 101010 = 42 and 001111 = 15. The fitness values y ≈ 8.00, 3.16,
    // 7.11 and 5.81 sum to about 24.07, which gives accumulated bounds 0.3322, 0.4635, 0.7589 and
    // 1. So draws 0.1 and 0.2 fall in row 1, 0.6 in row 3 and 0.9 in row 4.
    const char* expected[] = {"", "011111", "000111", "101010", "001111"};
    const int decoded[] = {0, 31, 7, 42, 15};
    const int selection[] = {0, 1, 1, 3, 4};
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(p.initial[i], std::string(expected[i]));
        QCOMPARE(p.current[i], std::string(expected[i]));
        QCOMPARE(int(p.decoded[i]), decoded[i]);
        QCOMPARE(int(p.selection[i]), selection[i]);
        QCOMPARE(p.matingPool[i], std::string());
        QCOMPARE(p.offspring[i], std::string());
    }
    double sum = 0;
    for (int i = 1; i <= 4; ++i) {
        sum += p.y[i];
    }
    QCOMPARE(p.summation, sum);
    QCOMPARE(p.average, sum / 4);
    QCOMPARE(p.maximum, Fitness(XOfDecoded(31)));
    QCOMPARE(p.best, p.maximum);
    // accumulated[0] is the lower bound of row 1's interval.
    QCOMPARE(p.accumulated[0], 0.0);
    QCOMPARE(p.accumulated[2], p.probability[1] + p.probability[2]);
    // The last bound is checked to within 1e-15 of 1 rather than exactly, since the summed
    // probabilities carry rounding.
    QVERIFY(qAbs(p.accumulated[4] - 1.0) < 1e-15);
    QVERIFY(p.steps.decoding && p.steps.evaluation);
    QVERIFY(!p.steps.crossover && !p.steps.mutation && !p.steps.reproduce && !p.steps.newPopulation);

    // TakeShown hands over the columns changed since the last call and clears them, so a second
    // call reports nothing. Initialization shows every column except the mating pool and
    // offspring, which stay empty.
    const Shown shown = ga.TakeShown();
    QVERIFY(shown.blankRows && shown.initial && shown.current && shown.decoded && shown.evaluation &&
            shown.selection && shown.iteration);
    QVERIFY(!shown.matingPool && !shown.offspring);
    QVERIFY(!ga.TakeShown().any());
}

void TestGenetic::zeroSummationKeepsTheSelection()
{
    // Rows 000000 and 111111 only: every y is 0.
    shell::ScriptedRandom random(genes("000000") + genes("111111"));
    GeneticAlgorithm ga(random);
    try {
        ga.InitializePopulation(4);
        QFAIL("no error");
    } catch (const shell::Error& e) {
        // A zero summation is an Arithmetic error with its own message, not a typed refusal.
        QCOMPARE(e.kind(), shell::Error::Kind::Arithmetic);
        QCOMPARE(std::string(e.what()), std::string(kZeroSummationMessage));
    }
    const Population& p = ga.population();
    QCOMPARE(int(random.drawn()), 24);  // no selection draw
    QCOMPARE(p.summation, 0.0);
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(int(p.selection[i]), i);  // the rows in order, as made
        QCOMPARE(p.probability[i], 0.0);
    }
    QVERIFY(p.steps.evaluation);
    // The selection column is not marked shown, since it did not change.
    QVERIFY(!ga.TakeShown().selection);

    // Probability again: the same refusal, still nothing changed.
    QVERIFY_THROWS_EXCEPTION(shell::Error, ga.ComputeProbabilities());
    QCOMPARE(int(p.selection[1]), 1);

    // The population can go on: a crossover of the rows as they stand.
    ga.Crossover();
    // With the selection left at 1 2 3 4, the mating pool copies the rows in order.
    QCOMPARE(p.matingPool[1], std::string("000000"));
    QCOMPARE(p.matingPool[2], std::string("111111"));
}

void TestGenetic::equalTails_data()
{
    QTest::addColumn<double>("cutDraw");
    QTest::addColumn<double>("positionDraw");
    QTest::addColumn<int>("gene");  // the gene of child 2 that differs from its parent
    // The gene of child 2 that flips is the cut plus the position: cut 2 with position 3 flips
    // gene 5, and cut 3 with position 1 flips gene 4. A position draw that gives 0 is taken as 1.
    // A draw of 0.99 reaches position 3 after cut 2 but only 2 after cut 3, so the flip stops
    // short of the last gene.
    QTest::newRow("cut 2, position 0 taken as 1") << 0.2 << 0.0 << 3;
    QTest::newRow("cut 2, position 1") << 0.2 << 0.3 << 3;
    QTest::newRow("cut 2, position 3") << 0.2 << 0.99 << 5;
    QTest::newRow("cut 3, position 2") << 0.7 << 0.99 << 5;
    QTest::newRow("cut 3, position 1") << 0.7 << 0.5 << 4;
}

// Identical parents: without the inversion the children would be copies.
// Child 1 keeps its parent; child 2 differs in exactly one gene of the tail,
// never the last one.
void TestGenetic::equalTails()
{
    QFETCH(double, cutDraw);
    QFETCH(double, positionDraw);
    QFETCH(int, gene);
    // Four equal rows with fitness near 8 keep the summation positive, so selection runs on the
    // draws 0.1, 0.3, 0.6 and 0.9; each of the two pairs then draws a cut and a position.
    const std::vector<double> population = genes("011111") + genes("011111") + genes("011111") + genes("011111");
    shell::ScriptedRandom random(population + std::vector<double>{0.1, 0.3, 0.6, 0.9} +
                                 std::vector<double>{cutDraw, positionDraw, cutDraw, positionDraw});
    GeneticAlgorithm ga(random);
    ga.InitializePopulation(4);
    ga.Crossover();
    // 24 gene draws, 4 selection draws, and 2 per pair for the crossover.
    QCOMPARE(int(random.drawn()), 32);
    const Population& p = ga.population();
    // Pairs are rows 1–2 and 3–4; the first child of each equals its parent.
    for (int e : {1, 3}) {
        QCOMPARE(p.offspring[e], p.matingPool[e]);
        const std::string& child = p.offspring[e + 1];
        const std::string& parent = p.matingPool[e + 1];
        QCOMPARE(differences(child, parent), 1);
        QVERIFY(child[gene - 1] != parent[gene - 1]);
        QCOMPARE(child[5], parent[5]);
    }
    QVERIFY(p.steps.crossover);
    const Shown shown = ga.TakeShown();
    QVERIFY(shown.matingPool);
    QVERIFY(!shown.offspring);  // shown by "Reproduce"
}

void TestGenetic::mutationFlips_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("pm");
    QTest::addColumn<QList<double>>("draws");  // gene, row, gene, row, ...
    QTest::addColumn<int>("flipped");
    // n = 10, pm = 0.1: six mutations on six different genes.
    QTest::newRow("six") << 10 << 0.1
                         << QList<double>{0.1, 0.1, 0.3, 0.3, 0.5, 0.5, 0.7, 0.7, 0.9, 0.9, 0.95, 0.25} << 6;
    // The same gene twice is restored: 0.25 * 6 = 1.5 goes to 2, and so
    // does 0.4 * 6 = 2.4; row 0.25 * 4 = 1 both times.
    QTest::newRow("hit twice") << 4 << 0.0625 << QList<double>{0.25, 0.25, 0.4, 0.25} << 0;
    // Positions rounding to 0 are taken as 1: gene 1 of row 1.
    QTest::newRow("zero taken as one") << 4 << 0.001 << QList<double>{0.01, 0.01} << 1;
}

void TestGenetic::mutationFlips()
{
    QFETCH(int, n);
    QFETCH(double, pm);
    QFETCH(QList<double>, draws);
    QFETCH(int, flipped);
    // Rows 011111 and 100000 in turn, nearly equal in fitness, so that the
    // draws (i - 0.5) / n select the rows in order; every pair is cut after
    // gene 2, where its tails differ.
    std::vector<double> script;
    for (int row = 0; row < n; ++row) {
        script = script + genes(row % 2 == 0 ? "011111" : "100000");
    }
    for (int row = 0; row < n; ++row) {
        script.push_back((row + 0.5) / n);
    }
    // One draw of 0.2 per pair: with differing tails the crossover needs only the cut, unlike
    // equalTails, where each pair also drew a position.
    script.insert(script.end(), n / 2, 0.2);
    script.insert(script.end(), draws.begin(), draws.end());
    shell::ScriptedRandom random(script);
    GeneticAlgorithm ga(random);
    ga.InitializePopulation(static_cast<std::int16_t>(n));
    ga.Crossover();
    // A copy of the offspring taken before mutation, so the changed genes can be counted
    // afterwards.
    const Rows<std::string> before = ga.population().offspring;
    ga.Mutate(pm);
    // Each mutation takes a gene draw and a row draw: 12 for the 6 of "six", 4 for 2 and 2 for 1.
    // So drawn() equals the script size exactly.
    QCOMPARE(random.drawn(), script.size());
    int changed = 0;
    for (int i = 1; i <= n; ++i) {
        changed += differences(before[i], ga.population().offspring[i]);
    }
    QCOMPARE(changed, flipped);
    QVERIFY(ga.population().steps.mutation);
    if (flipped == 1) {
        // Gene draw 0.01 and row draw 0.01 both round to 0 and are taken as 1, so the flipped gene
        // is the first of row 1.
        QVERIFY(before[1][0] != ga.population().offspring[1][0]);
    }
}

void TestGenetic::decodeGoesOnOnlyInIterationZero()
{
    shell::ScriptedRandom random(exampleDraws());
    GeneticAlgorithm ga(random);
    ga.InitializePopulation(4);
    // Clears what initialization showed, so later TakeShown calls cover only the later steps.
    ga.TakeShown();
    ga.Crossover();
    ga.Mutate(0.001);
    ga.ShowOffspring();
    ga.MakeNewPopulation();
    ga.TakeShown();
    ga.DecodePopulation();  // iteration 0: evaluation and selection follow
    Shown shown = ga.TakeShown();
    QVERIFY(shown.decoded && shown.evaluation && shown.selection);

    // NextIteration moves to iteration 1 and clears the decoding and evaluation flags.
    ga.NextIteration();
    QCOMPARE(int(ga.population().iteration), 1);
    QVERIFY(!ga.population().steps.decoding && !ga.population().steps.evaluation);
    // From here on, decoding and evaluation must draw nothing; the count is compared at the end.
    const std::size_t drawn = random.drawn();
    ga.DecodePopulation();
    shown = ga.TakeShown();
    // After iteration 0, decoding stops at the decoded column; evaluation is a separate step, and
    // selection does not follow it.
    QVERIFY(shown.decoded && !shown.evaluation && !shown.selection);
    ga.EvaluatePopulation();
    shown = ga.TakeShown();
    QVERIFY(shown.evaluation && !shown.selection);
    QCOMPARE(random.drawn(), drawn);
}

// The report of the scripted run, written by the demonstration as the
// window drives it, byte for byte against the example.
void TestGenetic::exampleReport()
{
    shell::ScriptedRandom random(exampleDraws());
    const QString report = path("report.raf");
    {
        // The demonstration lives in its own scope, so the file can be compared again once it is
        // destroyed.
        Demonstration demo(random);
        QVERIFY(demo.ChooseReport(report.toStdString()).message.empty());
        CommandResult result = demo.Initialize(solutions("4"), "Yes");
        QVERIFY2(result.message.empty(), result.message.c_str());
        result = demo.AllOperations(probability("0.001"));
        QVERIFY2(result.message.empty(), result.message.c_str());
        // Written at once: the blocks are in the file while it is open.
        QCOMPARE(slurp(report), slurp(examples() + "scripted-report.txt"));
        // End must give no message; the comparison after the scope shows that ending and
        // destruction add nothing to the file.
        QVERIFY(demo.End().message.empty());
    }
    QCOMPARE(slurp(report), slurp(examples() + "scripted-report.txt"));
    // Every scripted draw was used, and no more.
    QCOMPARE(int(random.drawn()), int(exampleDraws().size()));
}

void TestGenetic::selectionBlockWithEmptyColumns()
{
    struct Lines : shell::TextSink {
        // Starts with one empty line and each endLine opens another, so a block of 7 lines ending
        // in endLine leaves 8 entries, the last one empty.
        std::vector<std::string> lines{std::string()};
        void write(std::string_view chars) override { lines.back() += chars; }
        void endLine() override { lines.emplace_back(); }
    } sink;
    shell::ScriptedRandom random(exampleDraws());
    GeneticAlgorithm ga(random);
    ga.InitializePopulation(4);
    shell::Printer out(sink);
    PrintSelectionBlock(out, ga.population());
    // The blank line, the header line and the heading, then four rows, then the empty entry after
    // the last line end.
    QCOMPARE(int(sink.lines.size()), 3 + 4 + 1);
    QCOMPARE(sink.lines[0], std::string("  "));
    QCOMPARE(sink.lines[1], std::string("Iteration =  0     Maximum value = 7.997984    Solution = 7.997984"));
    QCOMPARE(sink.lines[2], std::string(kBlockHeading));
    // Empty chromosomes shift nothing after the first tab.
    QCOMPARE(sink.lines[3], std::string("1  011111      011111                31      3.9683   7.998    0.3322    "
                                        "0.3322     1"));
    // The decoded number starts at index 37, the column that Tab{38} names when counted from 1.
    QCOMPARE(sink.lines[3].find("31"), std::size_t{37});
}

void TestGenetic::guardsOfTheSteps()
{
    shell::ScriptedRandom random(exampleDraws());
    Demonstration demo(random);
    // Each command with the refusal it must give on a demonstration that has not been initialized.
    struct Step {
        const char* name;
        std::function<CommandResult()> run;
        std::string_view refusal;
    };
    // From scratch, each step names the one it waits for, while AllOperations, like Crossover,
    // waits for an initialization.
    const std::vector<Step> steps = {
        {"Crossover", [&] { return demo.Crossover(); }, kInitializeFirst},
        {"Mutate", [&] { return demo.Mutate(probability("0.001")); }, kCrossoverFirst},
        {"Reproduce", [&] { return demo.Reproduce(); }, kMutationFirst},
        {"New Population", [&] { return demo.NewPopulation(); }, kReproduceFirst},
        {"Decode", [&] { return demo.Decode(); }, kReproductionFirst},
        {"Evaluate", [&] { return demo.Evaluate(); }, kDecodingFirst},
        {"Probability", [&] { return demo.Probability(); }, kEvaluateFirst},
        {"All operations", [&] { return demo.AllOperations(probability("0.001")); }, kInitializeFirst},
    };
    for (const Step& step : steps) {
        const CommandResult result = step.run();
        QVERIFY2(result.refused, step.name);
        QCOMPARE(result.message, std::string(step.refusal));
        QVERIFY(!result.shown.any());
    }
    // No refused command drew a number.
    QCOMPARE(int(random.drawn()), 0);

    QVERIFY(!demo.Initialize(solutions("4"), "No").refused);
    // Each step now needs the one before it, except Evaluate and Probability,
    // which the initialization ran.
    QCOMPARE(demo.Mutate(probability("0.001")).message, std::string(kCrossoverFirst));
    QCOMPARE(demo.Reproduce().message, std::string(kMutationFirst));
    QCOMPARE(demo.NewPopulation().message, std::string(kReproduceFirst));
    QCOMPARE(demo.Decode().message, std::string(kReproductionFirst));
    QVERIFY(!demo.Evaluate().refused);
    QVERIFY(!demo.Crossover().refused);
    QVERIFY(!demo.Mutate(probability("0.001")).refused);
    QVERIFY(!demo.Reproduce().refused);
    QVERIFY(!demo.NewPopulation().refused);
    const CommandResult decoded = demo.Decode();
    QVERIFY(decoded.shown.selection);  // iteration 0: on to the selection

    // "Iterate" clears the steps; a new initialization too.
    QVERIFY(demo.Iterate().shown.iteration);
    QCOMPARE(demo.Mutate(probability("0.001")).message, std::string(kCrossoverFirst));
    QCOMPARE(demo.Evaluate().message, std::string(kDecodingFirst));
    QVERIFY(!demo.Crossover().refused);
    QVERIFY(!demo.Mutate(probability("0.001")).refused);
    // A new initialization clears the mutation step just made and puts the iteration back to 0,
    // though the Iterate above had raised it to 1.
    QVERIFY(!demo.Initialize(solutions("4"), "No").refused);
    QCOMPARE(demo.Reproduce().message, std::string(kMutationFirst));
    QCOMPARE(int(demo.population().iteration), 0);
}

// A refused typed value refuses its command before anything changes: no
// draw, no operator, no step flag, no iteration, no block in the report,
// no point of the curve.  Each row starts from a population of 4 with its
// crossover made and the save mode on, so that every command could run.
void TestGenetic::typedRefusals_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("Initialize, letters") << "Initialize" << "abc" << "Number of solutions: \"abc\" is not a number";
    QTest::newRow("Initialize, 4.5") << "Initialize" << "4.5" << "Number of solutions: \"4.5\" is not a whole number";
    QTest::newRow("Initialize, 12") << "Initialize" << "12" << QString::fromLatin1(kSolutionsRangeMessage.data());
    QTest::newRow("Initialize, 7") << "Initialize" << "7" << QString::fromLatin1(kSolutionsEvenMessage.data());
    QTest::newRow("Mutate, letters") << "Mutate" << "abc" << "Mutation probability: \"abc\" is not a number";
    QTest::newRow("Mutate, 2") << "Mutate" << "2" << "Mutation probability: \"2\" must be between 0 and 1";
    QTest::newRow("Mutate, 1000") << "Mutate" << "1000" << "Mutation probability: \"1000\" must be between 0 and 1";
    QTest::newRow("All operations, empty") << "All operations" << "" << "Mutation probability: the box is empty";
    QTest::newRow("All operations, -0.5") << "All operations" << "-0.5"
                                          << "Mutation probability: \"-0.5\" must be between 0 and 1";
    QTest::newRow("All operations, 1E999") << "All operations" << "1E999"
                                           << "Mutation probability: \"1E999\" is beyond the range of a real";
}

void TestGenetic::typedRefusals()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QString, message);
    shell::ScriptedRandom random(exampleDraws());
    Demonstration demo(random);
    const QString report = path("refused.raf");
    // Setup: a report chosen, save mode "Yes" and a crossover made, so Mutate, AllOperations and a
    // new Initialize could all run.
    QVERIFY(demo.ChooseReport(report.toStdString()).message.empty());
    QVERIFY(demo.Initialize(solutions("4"), "Yes").message.empty());
    QVERIFY(demo.Crossover().message.empty());
    // Snapshots of the state, the report's bytes and the draw count, compared after the refusal.
    const std::string before = state(demo);
    const std::string written = slurp(report);
    const std::size_t drawn = random.drawn();

    const std::string typed = text.toStdString();
    const std::string box = command == "Initialize" ? "Number of solutions" : "Mutation probability";
    bool asked = false;
    // Initialize gets a confirmation callback that records being called and answers yes, so only
    // the refusal can stop it.
    const CommandResult result =
        command == "Initialize"
            ? demo.Initialize({typed, box}, "No", [&] { return asked = true; })
        : command == "Mutate" ? demo.Mutate({typed, box})
                              : demo.AllOperations({typed, box});
    QVERIFY(result.refused);
    QCOMPARE(QString::fromStdString(result.message), message);
    QVERIFY(result.typedRefusal);
    QCOMPARE(result.typedRefusal->kind(), shell::Error::Kind::Typed);
    QCOMPARE(result.typedRefusal->box(), box);
    QCOMPARE(QString(result.typedRefusal->what()), message);
    QVERIFY(!result.shown.any());
    // The replacement question is never asked for a number that is refused.
    QVERIFY(!asked);
    QCOMPARE(state(demo), before);
    QCOMPARE(random.drawn(), drawn);
    QCOMPARE(slurp(report), written);
    // The run goes on from where it stood.
    QVERIFY(demo.Mutate(probability("0.001")).message.empty());
    QVERIFY(random.drawn() > drawn);
}

// The question before a new population replaces the one there is comes
// only for a number that will be used; answered no, nothing changes.
void TestGenetic::reinitializeAskedOnlyForAUsableNumber()
{
    shell::ScriptedRandom random(exampleDraws() + exampleDraws());
    Demonstration demo(random);
    int asked = 0;
    // Each callback counts the question through the comma operator, then answers no or yes.
    const auto no = [&] { return ++asked, false; };
    const auto yes = [&] { return ++asked, true; };
    QVERIFY(demo.Initialize(solutions("4"), "No", no).message.empty());
    QCOMPARE(asked, 0);  // nothing to replace yet
    // After Iterate there is a population to replace, so the question now applies.
    demo.Iterate();
    const std::string before = state(demo);
    // "five" is refused before any question is asked.
    QVERIFY(demo.Initialize(solutions("five"), "Yes", yes).refused);
    QCOMPARE(asked, 0);
    // Declining is not a refusal: no message, nothing shown, nothing changed.
    const CommandResult declined = demo.Initialize(solutions("6"), "Yes", no);
    QCOMPARE(asked, 1);
    QVERIFY(declined.message.empty() && !declined.shown.any());
    QCOMPARE(state(demo), before);
    QVERIFY(demo.Initialize(solutions("6"), "Yes", yes).message.empty());
    QCOMPARE(asked, 2);
    QCOMPARE(int(demo.population().n), 6);
    QCOMPARE(int(demo.population().iteration), 0);
    // The save mode "Yes" comes from the text given, even though no report is chosen.
    QCOMPARE(demo.saveMode(), std::string("Yes"));
}

void TestGenetic::iterationNumberOverflow()
{
    // The demonstration is never initialized, yet Iterate still counts up.
    shell::ScriptedRandom random({0.5});
    Demonstration demo(random);
    // The iteration is a 16-bit signed number, so 32767 is its top value.
    for (int k = 0; k < 32767; ++k) {
        demo.Iterate();
    }
    QCOMPARE(int(demo.population().iteration), 32767);
    // The next Iterate gives a message beginning "Overflow" instead of wrapping.
    const CommandResult result = demo.Iterate();
    QVERIFY(result.message.rfind("Overflow", 0) == 0);
    QCOMPARE(int(demo.population().iteration), 32767);
}

void TestGenetic::saveMode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mode");
    // SaveMode takes the current mode's text and toggles it: exactly "Yes" gives "No", and
    // anything else, even "yes", "Yes " or an empty text, gives "Yes".
    QTest::newRow("No") << "No" << "Yes";
    QTest::newRow("Yes") << "Yes" << "No";
    QTest::newRow("yes is not Yes") << "yes" << "Yes";
    QTest::newRow("Yes with a blank") << "Yes " << "Yes";
    QTest::newRow("empty") << "" << "Yes";
}

void TestGenetic::saveMode()
{
    QFETCH(QString, text);
    QFETCH(QString, mode);
    shell::ScriptedRandom random({0.5});
    Demonstration demo(random);
    CommandResult result = demo.SaveMode(text.toStdString());
    // Without a report the command is refused, and the mode stays at its starting "No".
    QVERIFY(result.refused);
    QCOMPARE(result.message, std::string(kReportFirst));
    QCOMPARE(demo.saveMode(), std::string("No"));
    demo.ChooseReport(path("r.raf").toStdString());
    result = demo.SaveMode(text.toStdString());
    QVERIFY(!result.refused);
    QVERIFY(result.shown.saveMode);
    QCOMPARE(QString::fromStdString(demo.saveMode()), mode);
}

void TestGenetic::noBlockWithoutSaveModeOrReport()
{
    // Both demonstrations draw from one script, so the second continues where the first stopped.
    shell::ScriptedRandom random(exampleDraws());
    {
        // "Yes" typed, but no report: nothing written, no message.
        Demonstration demo(random);
        const CommandResult result = demo.Initialize(solutions("4"), "Yes");
        QVERIFY(result.message.empty());
    }
    const QString report = path("quiet.raf");
    Demonstration demo(random);
    demo.ChooseReport(report.toStdString());
    // "yes" is not exactly "Yes", so save mode is off.
    demo.Initialize(solutions("4"), "yes");  // not exactly "Yes"
    demo.AllOperations(probability("0.001"));
    // Choosing the report created the file; with save mode off nothing is written to it.
    QCOMPARE(QFileInfo(report).size(), qint64(0));
    // "No" toggles the mode to "Yes", so the next AllOperations writes its block, which begins at
    // iteration 2 with "\r\n" line ends.
    demo.SaveMode("No");
    demo.AllOperations(probability("0.001"));
    QVERIFY(slurp(report).rfind("  \r\nIteration =  2 ", 0) == 0);
}

void TestGenetic::reportChosenAgain()
{
    shell::ScriptedRandom random(exampleDraws());
    Demonstration demo(random);
    const std::string first = path("first.raf").toStdString();
    const std::string second = path("second.raf").toStdString();
    // A successful choice marks the report as shown.
    QVERIFY(demo.ChooseReport(first).shown.report);
    demo.Initialize(solutions("4"), "Yes");
    const std::string firstBlocks = slurp(QString::fromStdString(first));
    // The initialization's block, more than 100 bytes, is in the first file.
    QVERIFY(firstBlocks.size() > 100);

    // A new file: the first is closed with its block, the next go to the second.
    CommandResult result = demo.ChooseReport(second);
    QVERIFY(result.message.empty());
    QCOMPARE(demo.reportPath(), second);
    demo.AllOperations(probability("0.001"));
    QCOMPARE(slurp(QString::fromStdString(first)), firstBlocks);
    QVERIFY(slurp(QString::fromStdString(second)).rfind("  \r\nIteration =  1 ", 0) == 0);

    // The same file again: created anew, though the earlier blocks stay
    // until the first new block is written.
    const std::string secondBlocks = slurp(QString::fromStdString(second));
    QVERIFY(demo.ChooseReport(second).message.empty());
    QCOMPARE(slurp(QString::fromStdString(second)), secondBlocks);
    demo.AllOperations(probability("0.001"));
    // After the next block, the file begins at iteration 2: the iteration 1 block is gone.
    QVERIFY(slurp(QString::fromStdString(second)).rfind("  \r\nIteration =  2 ", 0) == 0);
}

void TestGenetic::reportThatCannotBeCreated()
{
    shell::ScriptedRandom random(exampleDraws());
    Demonstration demo(random);
    // A directory cannot be created as a file, so the choice fails and no report is chosen.
    CommandResult result = demo.ChooseReport(dir_.path().toStdString());
    QVERIFY(result.message.rfind("Cannot create the report file", 0) == 0);
    QVERIFY(!demo.reportChosen());

    const std::string good = path("good.raf").toStdString();
    demo.ChooseReport(good);
    // A failed choice keeps the report already in use and says so.
    result = demo.ChooseReport(dir_.path().toStdString());
    QVERIFY(result.message.find("stays in use") != std::string::npos);
    QVERIFY(demo.reportChosen());
    QCOMPARE(demo.reportPath(), good);
    demo.Initialize(solutions("4"), "Yes");
    // The kept report receives the initialization's block.
    QVERIFY(slurp(QString::fromStdString(good)).rfind("  \r\nIteration =  0 ", 0) == 0);
}

void TestGenetic::reportThatCannotBeWritten()
{
    // /dev/full opens for writing, but every write fails for lack of space.
    if (!QFileInfo::exists("/dev/full")) {
        QSKIP("no /dev/full here");
    }
    shell::ScriptedRandom random(exampleDraws());
    Demonstration demo(random);
    // Choosing it succeeds, because opening works.
    QVERIFY(demo.ChooseReport("/dev/full").message.empty());
    const CommandResult result = demo.Initialize(solutions("4"), "Yes");
    QVERIFY(result.message.find("Cannot write the report file '/dev/full'") != std::string::npos);
    QVERIFY(result.message.find("choose one again") != std::string::npos);
    // The failed write is reported in the Initialize result, which also marks the report and
    // selection shown; the report is dropped while the initialization stands.
    QVERIFY(result.shown.report && result.shown.selection);
    QVERIFY(!demo.reportChosen());
    QVERIFY(demo.initialized());
    // The program goes on without a report.
    QVERIFY(demo.AllOperations(probability("0.001")).message.empty());
    // With the report dropped, save mode can no longer be turned on.
    QCOMPARE(demo.SaveMode("Yes").message, std::string(kReportFirst));
}

// No QApplication is created, since these tests drive no window; the moc include supplies the
// Q_OBJECT code for the class defined in this file.
QTEST_APPLESS_MAIN(TestGenetic)
#include "tst_genetic.moc"
