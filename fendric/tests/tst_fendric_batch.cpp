// The program run without its window: exit codes, messages and the reports.
#include "testsupport.h"

#include <QtTest>

using suitetest::RunResult;

// Each test below is data-driven: the _data method adds the rows, and the slot of the same name
// runs once for each row, taking its columns with QFETCH.
class TestFendricBatch : public QObject {
    Q_OBJECT
private slots:
    void examples_data();
    void examples();
    void usage_data();
    void usage();
    void failures_data();
    void failures();
    void hostileNumbers_data();
    void hostileNumbers();

private:
    const QString exampleDir_ = suitetest::examplesDir("fendric");
    // One temporary directory serves every test, so names such as in.txt and out.txt are written
    // over from row to row.
    QTemporaryDir dir_;
};

void TestFendricBatch::examples_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Without options every row is an angle row; with --matrices every three rows form a matrix
    // block, and the report is compared with the stored one.
    QTest::newRow("angle rows") << QStringList() << "angles.txt" << "angles-report.txt";
    QTest::newRow("matrices") << QStringList{"--matrices"} << "matrices.txt" << "matrices-report.txt";
}

void TestFendricBatch::examples()
{
    QFETCH(QStringList, options);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QString report = dir_.filePath("out.txt");
    const RunResult r = suitetest::runBatch(FENDRIC_EXE, options, exampleDir_ + input, report);
    // Standard error is checked before the exit code, so a run that exits with 0 but prints a
    // warning still fails.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    SUITE_COMPARE_FILES(report, exampleDir_ + expected);
}

void TestFendricBatch::usage_data()
{
    // Each entry gives a name, the arguments, the exit code (0 for help and version, 2 for a
    // malformed command line) and a text expected in the output.
    suitetest::usageTable({
        {"help", {"--help"}, 0, "--batch [--matrices] INPUT REPORT"},
        {"version", {"--version"}, 0, "fendric " SUITE_VERSION "\n"},
        {"one operand", {"--batch", "in.txt"}, 2, "usage:"},
        {"unknown option", {"--batch", "--angles", "a", "b"}, 2, "unknown option"},
    });
}

void TestFendricBatch::usage()
{
    suitetest::checkUsage(FENDRIC_EXE);
}

void TestFendricBatch::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("junk") << QByteArray("1 2 3\n4 5 x6\n") << QStringList() << "line 2, field 3: expected a number, found 'x6'";
    QTest::newRow("cut-off block") << QByteArray("0.1 0.2 0.3\n0.4\n") << QStringList{"--matrices"}
                                   << "line 2: the file ends where a number was expected";
    QTest::newRow("no angles") << QByteArray("0 0.2 0.3\n0.4 0.5 0.6\n0.7 0.8 0.9\n2 2 2\n") << QStringList{"--matrices"}
                               << "line 1: Arithmetic error: division by zero";
    // 1e308 times pi overflows; the "0 0 0" end row makes sure the huge angle, not the end of the
    // file, stops the run.
    QTest::newRow("huge angle") << QByteArray("1e308 0 0\n0 0 0\n") << QStringList() << "line 1: Overflow";
}

void TestFendricBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const QString input = dir_.filePath("in.txt");
    QVERIFY(suitetest::writeFile(input, content));
    const RunResult r = suitetest::runBatch(FENDRIC_EXE, options, input, dir_.filePath("out.txt"));
    // Failures while reading or computing exit with 1, apart from the 2 of a usage error.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));

    suitetest::checkMissingInput(FENDRIC_EXE, dir_);
}

// Angles and matrices past what the rotation can carry: a message and no
// report with a real past the range.
void TestFendricBatch::hostileNumbers_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("kappa of 1.7e308")
        << QByteArray("1 2 3\n0.5 0.5 1.7e308\n0 0 0\n") << QStringList()
        << "hostile.txt: line 2: Overflow: an angle is too large to be turned into radians";
    QTest::newRow("angles of -1e308 after a good run")
        << QByteArray("3.1395 .30426 .08506\n-1e308 -1e308 -1e308\n0 0 0\n") << QStringList()
        << "hostile.txt: line 2: Overflow";
    // The zero test on m-11 comes before any division, so the extreme values in the later rows
    // never take part.
    QTest::newRow("m-11 of 0") << QByteArray("0 0.2 0.3\n1e300 1e-300 0.6\n0.7 0.8 0.9\n2 2 2\n")
                               << QStringList{"--matrices"} << "line 1: Arithmetic error: division by zero: m-11 is 0";
    // With m-11 at 0.5 the first test passes; the ninth value, m-33, is the 0.
    QTest::newRow("m-33 of 0") << QByteArray("0.5 0.2 0.3\n1e300 1e-300 0.6\n0.7 0.8 0\n2 2 2\n")
                               << QStringList{"--matrices"} << "line 1: Arithmetic error: division by zero: m-33 is 0";
}

void TestFendricBatch::hostileNumbers()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    suitetest::checkRefusedInput(FENDRIC_EXE, dir_, content, message, options);
}

// No window is opened here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFendricBatch)
#include "tst_fendric_batch.moc"
