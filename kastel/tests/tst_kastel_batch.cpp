// The program run without its window: exit codes, messages and the report.
#include "testsupport.h"

#include <QtTest>

using suitetest::RunResult;

// Runs the built kastel executable with --batch as a separate process and checks its exit code,
// standard error and report file. A good input ends with 0 and a report equal to the stored
// example. Refused input ends with 1, a message and no report file. The usage rows pair command
// lines with their exit codes and output, such as 2 for a single operand or an unknown option.
// dir_ is one temporary directory shared by all slots, so each failure row overwrites in.txt.
class TestKastelBatch : public QObject {
    Q_OBJECT
private slots:
    void exampleReport();
    void usage_data();
    void usage();
    void failures_data();
    void failures();
    void hostileNumbers_data();
    void hostileNumbers();

private:
    const QString examples_ = suitetest::examplesDir("kastel");
    QTemporaryDir dir_;
};

void TestKastelBatch::exampleReport()
{
    const QString report = dir_.filePath("out.txt");
    // {} passes no options beyond the input and report paths.
    const RunResult r = suitetest::runBatch(KASTEL_EXE, {}, examples_ + "pair.txt", report);
    QCOMPARE(r.err, QString());
    // Nothing on standard error and exit code 0: the run must finish without even a warning.
    QCOMPARE(r.code, 0);
    SUITE_COMPARE_FILES(report, examples_ + "pair-report.txt");
}

void TestKastelBatch::usage_data()
{
    suitetest::usageTable({
        {"help", {"--help"}, 0, "--batch INPUT REPORT"},
        {"version", {"--version"}, 0, "kastel " SUITE_VERSION "\n"},
        {"one operand", {"--batch", "in.txt"}, 2, "usage:"},
        {"unknown option", {"--batch", "--fast", "a", "b"}, 2, "unknown option"},
    });
}

void TestKastelBatch::usage()
{
    suitetest::checkUsage(KASTEL_EXE);
}

void TestKastelBatch::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("vertical base") << QByteArray("1000 2000 1500 0 0 0\n1000 2000 1700 0 0 0\n152\n1 1 1 1 1\n")
                                   << "the air base is vertical";
    // The first photograph looks along the base; x cancels the rounding of
    // cos 90 degrees, so the point's ray runs parallel to the image plane.
    QTest::newRow("w3 is 0") << QByteArray("0 0 1000 0 90 0\n500 0 1000 0 0 0\n152\n4 -9.3073156735198839e-15 0 1 1\n")
                             << "division by zero for point 4 in photograph 1";
    // The file's F passes through the same box check as a typed F, so 0 and -152 are refused with
    // the box name F.
    QTest::newRow("focal length 0") << QByteArray("0 0 1000 0 0 0\n500 0 1000 0 0 0\n0\n4 1 2 3 4\n")
                                    << "F: \"0\" must be above 0";
    QTest::newRow("negative focal length") << QByteArray("0 0 1000 0 0 0\n500 0 1000 0 0 0\n-152\n4 1 2 3 4\n")
                                           << "F: \"-152\" must be above 0";
    QTest::newRow("junk") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n152\n1 2 3 4 five\n")
                          << "line 4, field 5: expected a number, found 'five'";
    QTest::newRow("short") << QByteArray("1 2 3 4 5 6\n7 8 9\n") << "line 2: the file ends where a number was expected";
}

void TestKastelBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString input = dir_.filePath("in.txt");
    QVERIFY(suitetest::writeFile(input, content));
    const QString report = dir_.filePath("refused.txt");
    const RunResult r = suitetest::runBatch(KASTEL_EXE, {}, input, report);
    // Exit code 1 for refused input, with the message on standard error and no report file
    // created.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(report));

    // This check does not use the row's content, so it repeats for every data row.
    suitetest::checkMissingInput(KASTEL_EXE, dir_);
}

// Numbers past what the epipolar computation can carry: a message, and no
// report with a real past the range.
void TestKastelBatch::hostileNumbers_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // One point row followed by an explicit end row of zeros.
    const QByteArray points = "1 31.069 0.393 -28.957 1.573\n0 0 0 0 0\n";
    QTest::newRow("base of 1e308") << "-1e308 2000 1500 1.5 -0.8 12\n1e308 2150 1520 -0.7 1.2 10\n152\n" + points
                                   << "Overflow: the base component bx is beyond the range of a real";
    // bx = 1e-300, whose square underflows to 0, so t has no defined value.
    QTest::newRow("base of 1e-300") << "0 0 1500 1.5 -0.8 12\n1e-300 0 1520 -0.7 1.2 10\n152\n" + points
                                    << "too small for its square, so the angle t cannot be computed";
    // F = 1e300 scales the example's image coordinates until u overflows at the first point.
    QTest::newRow("focal length 1e300") << "1000 2000 1500 1.5 -0.8 12\n1600 2150 1520 -0.7 1.2 10\n1e300\n" + points
                                        << "Overflow: u of point 1 in photograph 1 is beyond the range of a real";
    // The largest real is taken as read, not as its 15-digit text (which
    // rounds past the range): the computation itself says what overflows.
    QTest::newRow("the largest real as X-1")
        << "1.7976931348623157e308 2000 1500 1.5 -0.8 12\n1600 2150 1520 -0.7 1.2 10\n152\n" + points
        << "Overflow: the horizontal length of the base is beyond the range of a real";
    // PointRow numbers are std::int16_t, so 1e100 is refused at its field before any computation.
    QTest::newRow("huge point number") << QByteArray("1000 2000 1500 1.5 -0.8 12\n1600 2150 1520 -0.7 1.2 10\n152\n"
                                                     "1e100 31.069 0.393 -28.957 1.573\n")
                                       << "line 4, field 1";
}

void TestKastelBatch::hostileNumbers()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // Writes the content as input and expects a refusal carrying the message.
    suitetest::checkRefusedInput(KASTEL_EXE, dir_, content, message);
}

QTEST_GUILESS_MAIN(TestKastelBatch)
#include "tst_kastel_batch.moc"
