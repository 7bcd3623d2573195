// The program run without its window: both ways, exit codes, messages.
#include "testsupport.h"
#include "testutil.h"

#include <QtTest>

using suitetest::readString;
using suitetest::RunResult;

// Runs the built program as a separate process, in batch mode and with the usage options, and
// checks its exit codes, its stderr and the reports it writes.
class TestHobrinBatch : public QObject {
    Q_OBJECT
private slots:
    void exampleReports_data();
    void exampleReports();
    void bothCommandsAgree();
    void usage_data();
    void usage();
    void failures_data();
    void failures();
    void hostileNumbers_data();
    void hostileNumbers();

private:
    // HOBRIN_EXE is the program under test. Each run returns its exit code and its captured
    // output.
    RunResult run(const QStringList& args) { return suitetest::runProgram(HOBRIN_EXE, args); }
    // One temporary directory serves every test function of the object, so files such as out.txt
    // are overwritten from test to test.
    QTemporaryDir dir_;
};

void TestHobrinBatch::exampleReports_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("expected");
    QTest::newRow("small, matrix algebra") << QStringList() << "small" << "small-matrix-report.txt";
    QTest::newRow("small, optimum") << QStringList{"--optimum"} << "small" << "small-optimum-report.txt";
    QTest::newRow("larger, matrix algebra") << QStringList() << "larger" << "larger-matrix-report.txt";
    QTest::newRow("larger, optimum, option last")
        << QStringList{"--optimum"} << "larger" << "larger-optimum-report.txt";
}

void TestHobrinBatch::exampleReports()
{
    QFETCH(QStringList, options);
    QFETCH(QString, example);
    QFETCH(QString, expected);
    const QString report = dir_.filePath("out.txt");
    // The program reads an example problem and writes its report into the temporary directory. The
    // report must equal the stored expected report byte for byte.
    const RunResult r = suitetest::runBatch(HOBRIN_EXE, options, hobrintest::examples() + example + ".txt", report);
    QCOMPARE(r.code, 0);
    // A successful run writes nothing to stderr.
    QCOMPARE(r.err, QString());
    QCOMPARE(readString(report), readString(hobrintest::examples() + expected));
}

void TestHobrinBatch::bothCommandsAgree()
{
    const QString input = dir_.filePath("random.txt");
    // Builds 300 equations in 4 unknowns from seed 99, so every run gets the same file.
    QVERIFY(suitetest::writeFile(input, hobrintest::randomProblem(300, 4, 99)));
    QCOMPARE(run({"--batch", input, dir_.filePath("m.txt")}).code, 0);
    QCOMPARE(run({"--batch", input, "--optimum", dir_.filePath("o.txt")}).code, 0);
    const QStringList matrix = hobrintest::resultsSection(readString(dir_.filePath("m.txt")));
    // The results section lists a residual for each of the 300 equations, so more than 300 lines
    // shows it was not cut short.
    QVERIFY(matrix.size() > 300);
    QCOMPARE(hobrintest::resultsSection(readString(dir_.filePath("o.txt"))), matrix);
}

void TestHobrinBatch::usage_data()
{
    // Each row gives a name, the arguments, the expected exit code and text the output must
    // contain. Code 0 is for help and version, and 2 is for a bad command line.
    suitetest::usageTable({
        {"help", {"--help"}, 0, "--batch [--optimum] INPUT REPORT"},
        {"version", {"--version"}, 0, "hobrin " SUITE_VERSION "\n"},
        {"one operand", {"--batch", "--optimum", "in.txt"}, 2, "usage:"},
        {"unknown option", {"--batch", "--fast", "a", "b"}, 2, "unknown option"},
        {"option without batch", {"--optimum"}, 2, "unknown option"},
    });
}

void TestHobrinBatch::usage()
{
    suitetest::checkUsage(HOBRIN_EXE);
}

void TestHobrinBatch::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("short file") << QByteArray("4 2\n1 1 3 1\n1 2 4\n")
                                << "in.txt: line 3: the file ends where a number was expected";
    // The design columns are proportional (the second is twice the first), so the normal matrix
    // cannot be inverted.
    QTest::newRow("singular") << QByteArray("4 2\n1 2 3 1\n2 4 5 1\n3 6 7 1\n4 8 9 1\n")
                              << "the normal matrix is singular";
    // 3000000 equations fail on the memory estimate for matrix algebra, before any equation is
    // read.
    QTest::newRow("too large for matrix algebra") << QByteArray("3000000 1\n") << "Not enough memory";
}

void TestHobrinBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString input = dir_.filePath("in.txt");
    QVERIFY(suitetest::writeFile(input, content));
    const RunResult r = run({"--batch", input, dir_.filePath("out.txt")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith("hobrin: ") && r.err.contains(message), qPrintable(r.err));
    // The optimum run checks only the exit code. For the large row it passes the memory check and
    // then stops on the missing equations, with different wording.
    const RunResult optimum = run({"--batch", "--optimum", input, dir_.filePath("out.txt")});
    QCOMPARE(optimum.code, 1);

    // This runs once per data row and checks a missing input both with and without --optimum.
    suitetest::checkMissingInput(HOBRIN_EXE, dir_, {"--optimum"});
}

// Numbers past what least squares can carry, both ways: a message and no
// report with a real past the range.
void TestHobrinBatch::hostileNumbers_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // 1e200 squared is past the range of a double, so the sum N(1,1) overflows.
    QTest::newRow("coefficient of 1e200") << QByteArray("3 1\n1e200 1 1\n1 1 1\n1 2 1\n")
                                          << "element (1, 1) of the normal matrix is beyond the range of a real";
    // 1e-300 squared underflows to 0, and dividing by that weight gives an infinite term.
    QTest::newRow("sigma of 1e-300") << QByteArray("3 1\n1 1 1e-300\n1 1 1\n1 2 1\n")
                                     << "beyond the range of a real";
    QTest::newRow("f of 1e300") << QByteArray("3 1\n1 1e300 1\n1 1 1\n1 2 1\n")
                                << "beyond the range of a real";
    QTest::newRow("first column zero") << QByteArray("3 2\n0 1 3 1\n0 2 4 1\n0 3 5 1\n")
                                       << "so unknown 1 cannot be determined: no equation gives it any weight";
    // The two ways word it differently; both name the place in the file.
    QTest::newRow("huge count") << QByteArray("1e10 2\n") << "hostile.txt: line 1, field 1: ";
}

void TestHobrinBatch::hostileNumbers()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    suitetest::checkRefusedInput(HOBRIN_EXE, dir_, content, message);
    // The same hostile input must be refused by the optimum way too.
    suitetest::checkRefusedInput(HOBRIN_EXE, dir_, content, message, {"--optimum"});
}

QTEST_GUILESS_MAIN(TestHobrinBatch)
#include "tst_hobrin_batch.moc"
