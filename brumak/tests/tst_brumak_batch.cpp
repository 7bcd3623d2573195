// The program run without its window: exit codes, messages and the report.
#include "testsupport.h"

#include <QtTest>

using suitetest::RunResult;

class TestBrumakBatch : public QObject {
    Q_OBJECT
private slots:
    void sampleReport();
    void usage_data();
    void usage();
    void failures_data();
    void failures();
    void hostileNumbers_data();
    void hostileNumbers();

private:
    const QString examples_ = suitetest::examplesDir("brumak");
    QTemporaryDir dir_;
};

void TestBrumakBatch::sampleReport()
{
    const QString report = dir_.filePath("out.txt");
    const RunResult r = suitetest::runBatch(BRUMAK_EXE, {}, examples_ + "sample.txt", report);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    SUITE_COMPARE_FILES(report, examples_ + "sample-report.txt");
}

void TestBrumakBatch::usage_data()
{
    suitetest::usageTable({
        {"help", {"--help"}, 0, "--batch INPUT REPORT"},
        {"version", {"--version"}, 0, "brumak " SUITE_VERSION "\n"},
        {"one operand", {"--batch", "in.txt"}, 2, "usage:"},
        {"unknown option", {"--batch", "--fast", "a", "b"}, 2, "unknown option"},
        {"unknown long option", {"--frobnicate"}, 2, "unknown option"},
    });
}

void TestBrumakBatch::usage()
{
    suitetest::checkUsage(BRUMAK_EXE);
}

void TestBrumakBatch::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("short file") << QByteArray("2 2\n1 2\n3\n") << "line 3: the file ends where a number was expected";
    QTest::newRow("junk") << QByteArray("2 2\n1 2\n3 x4\n") << "line 3, field 2: expected a number, found 'x4'";
    QTest::newRow("nothing to compute") << QByteArray("0 5\n") << "nothing to compute";
    // A row past the counts would be left out of every average unseen.
    QTest::newRow("a row past the counts")
        << QByteArray("2, 3\n1 2\n3 4\n5 6\n7 8\n")
        << "line 5: more data than the counts give (2 sets of 3 measurements); correct the counts or remove the "
           "data from this line on";
    QTest::newRow("a value past the counts on the last row")
        << QByteArray("2, 2\n1 2\n3 4 5\n")
        << "line 3: more data than the counts give (2 sets of 2 measurements)";
}

void TestBrumakBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString input = dir_.filePath("in.txt");
    QVERIFY(suitetest::writeFile(input, content));
    const RunResult r = suitetest::runBatch(BRUMAK_EXE, {}, input, dir_.filePath("out.txt"));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));

    suitetest::checkMissingInput(BRUMAK_EXE, dir_);
}

// Values and counts past what the statistics can carry: each run stops
// with a message and nothing past the range of a real in the report.
void TestBrumakBatch::hostileNumbers_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("sum past the reals") << QByteArray("1 2\n1e308\n1e308\n")
                                        << "Overflow: the sum of set 1 is beyond the range of a real";
    QTest::newRow("deviation past the reals") << QByteArray("1 3\n1.5e308\n-1.5e308\n-1.5e308\n")
                                              << "Overflow: a deviation of set 1 is beyond the range of a real";
    QTest::newRow("squares past the reals")
        << QByteArray("2 2\n1 1e200\n2 -1e200\n")
        << "Overflow: the sum of squared deviations of set 2 is beyond the range of a real";
    QTest::newRow("spread of 1e-300") << QByteArray("2 2\n1e-300 1\n2e-300 2\n")
                                      << "set 1 has a standard deviation of 0";
    QTest::newRow("too many sets")
        << QByteArray("181 2\n")
        << "Overflow: twice the number of covariance cells (32942) does not fit a 16-bit whole number";
    QTest::newRow("huge count") << QByteArray("2 1e100\n") << "line 1, field 2";
}

void TestBrumakBatch::hostileNumbers()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    suitetest::checkRefusedInput(BRUMAK_EXE, dir_, content, message);
}

QTEST_GUILESS_MAIN(TestBrumakBatch)
#include "tst_brumak_batch.moc"
