// The program run without its window: exit codes, messages and the report.
#include "testsupport.h"

#include <QtTest>

using suitetest::RunResult;

// Runs the tamrik executable in batch mode through the suitetest helpers and checks its exit code,
// standard error and report file against example files and inline inputs. Each test slot has a
// matching _data slot whose rows QtTest feeds in one at a time through QFETCH. Every run works in
// the one temporary directory dir_, so in.txt and out.txt are rewritten by each row. read turns a
// file it cannot open into the text <missing>, so a report that was never written cannot match
// real expected content.
class TestTamrikBatch : public QObject {
    Q_OBJECT
private slots:
    void notes_data();
    void notes();
    void exampleReports_data();
    void exampleReports();
    void usage_data();
    void usage();
    void failures_data();
    void failures();
    void unreadableInput();
    void hostileNumbers_data();
    void hostileNumbers();

private:
    QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The example file names are appended to this string directly, as in examples_ + "sample.txt",
    // so the path returned must already end in a separator.
    const QString examples_ = suitetest::examplesDir("tamrik");
    // Created once for the test object and shared by every slot and row; QTemporaryDir removes it,
    // with whatever the runs left, when the object is destroyed.
    QTemporaryDir dir_;
};

void TestTamrikBatch::exampleReports_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");
    // One row runs with no options and one with --perturb; each report is compared byte for byte
    // with its own example report.
    QTest::newRow("fitted start") << QStringList() << "sample-report.txt";
    QTest::newRow("disturbed start") << QStringList{"--perturb"} << "sample-perturb-report.txt";
}

void TestTamrikBatch::exampleReports()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    const QString report = dir_.filePath("out.txt");
    const RunResult r = suitetest::runBatch(TAMRIK_EXE, options, examples_ + "sample.txt", report);
    QCOMPARE(r.code, 0);
    // A good run of the example must leave standard error empty; the notes rows show that anything
    // the reading drops or fills in would appear there.
    QCOMPARE(r.err, QString());
    QCOMPARE(read(report), read(examples_ + expected));
}

// What the reading leaves out or stands in is told in a note on standard
// error; the run still ends well.
void TestTamrikBatch::notes_data()
{
    // notes() prepends the title line "Notes" and the standard-errors line, so record lines are
    // counted from 3.
    QTest::addColumn<QByteArray>("records");  // after the title and the standard errors
    QTest::addColumn<QString>("note");        // after "tamrik: note: in.txt: "; empty: none
    // Four control records, then the four measured points with the same ids 1 to 4, as the help
    // text lays out the input.
    const QByteArray eight = "1,1000,11000\n2,3000,11000\n3,3000,9000\n4,1000,9000\n"
                             "1,2775,1260\n2,12300,1260\n3,12345,8220\n4,2775,8235\n";
    // Empty note: standard error must be empty, so blank or space-only lines after the closing
    // record are passed over silently.
    QTest::newRow("eight records") << eight + "0,0,0\n" << "";
    QTest::newRow("blank lines after the closing record") << eight + "0,0,0\n\n  \n" << "";
    QTest::newRow("a line after the closing record")
        << eight + "0,0,0\n5,1,1\n" << "line 12: the lines after the closing record 0, 0, 0 are not read";
    QTest::newRow("seven records") << eight.left(eight.lastIndexOf("4,2775")) + "0,0,0\n"
                                   << "line 10: 7 records, an odd number: the closing record 0, 0, 0 stands in as "
                                      "measured point 4";
    QTest::newRow("nine records") << eight + "5,2000,10000\n0,0,0\n"
                                  << "line 11: 9 records, an odd number: the last is not used";
}

void TestTamrikBatch::notes()
{
    QFETCH(QByteArray, records);
    QFETCH(QString, note);
    const QString input = dir_.filePath("in.txt");
    QVERIFY(suitetest::writeFile(input, "Notes\n0.1,0.1,1.5,1.5\n" + records));
    const RunResult r = suitetest::runBatch(TAMRIK_EXE, {}, input, dir_.filePath("out.txt"));
    QCOMPARE(r.code, 0);
    // The expected note is the fixed prefix, the input path exactly as it was passed, the note
    // text and one newline.
    QCOMPARE(r.err, note.isEmpty() ? QString() : "tamrik: note: " + input + ": " + note + "\n");
}

void TestTamrikBatch::usage_data()
{
    // Help and version exit with 0; the usage errors exit with 2. --perturb on its own counts as
    // an unknown option, so it is only accepted together with --batch.
    suitetest::usageTable({
        {"help", {"--help"}, 0, "--batch [--perturb] INPUT REPORT"},
        {"version", {"--version"}, 0, "tamrik " SUITE_VERSION "\n"},
        {"one operand", {"--batch", "in.txt"}, 2, "usage:"},
        {"perturb without batch", {"--perturb"}, 2, "unknown option"},
        {"unknown option", {"--batch", "--iterate", "a", "b"}, 2, "unknown option"},
    });
}

void TestTamrikBatch::usage()
{
    suitetest::checkUsage(TAMRIK_EXE);
}

void TestTamrikBatch::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // An empty report column means no report file may exist after the run; otherwise the report
    // must contain that text.
    QTest::addColumn<QByteArray>("report");  // what the report keeps; empty: no report
    // Fields here are separated by spaces, while the notes rows use commas.
    const QByteArray sample = "1 1000 11000\n2 3000 11000\n3 3000 9000\n4 1000 9000\n"
                              "1 2775 1260\n2 12300 1260\n3 12345 8220\n4 2775 8235\n0 0 0\n";
    QTest::newRow("short file") << QByteArray("T\n0.1 0.1 1.5 1.5\n1 1000 11000\n2 3000\n")
                                << "line 4: the file ends where a number was expected" << QByteArray();
    QTest::newRow("junk") << QByteArray("T\n0.1 0.1 1.5 1.5\n1 1000 11000\n2 3000 x\n0 0 0\n")
                          << "line 4, field 3: expected a number, found 'x'" << QByteArray();
    // Both groups of three points lie on straight lines. The report keeps only the heading, the
    // title and four spaces.
    QTest::newRow("singular approximation")
        << QByteArray("T\n0.1 0.1 1.5 1.5\n1 0 0\n2 1 0\n3 2 0\n1 1 1\n2 2 2\n3 3 3\n0 0 0\n")
        << "Singular matrix invertion to calculate approximate values, you may rearrange input file data"
        << QByteArray("        Mervantis\r\n    T\r\n    ");
    // A first standard error of 1e12 gives the Bx message, and the report still gets as far as the
    // Qx-matrix, Qy-matrix section.
    QTest::newRow("singular x equation")
        << QByteArray("T\n1e12 0.1 1.5 1.5\n") + sample << "Singular Bx-matrix invertion to calculate solution values"
        << QByteArray(" Qx-matrix, Qy-matrix\r\n");
}

void TestTamrikBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QByteArray, report);
    const QString input = dir_.filePath("in.txt");
    QVERIFY(suitetest::writeFile(input, content));
    const QString out = dir_.filePath("failed.txt");
    // Removed first, because an earlier row may have left this file behind, and a leftover file
    // would spoil the check for no report.
    QFile::remove(out);
    // Each row has to fail with exit status 1, the "tamrik: " prefix and the same message, both
    // with and without the disturbed start.
    for (const QStringList& options : {QStringList(), QStringList{"--perturb"}}) {
        const RunResult r = suitetest::runBatch(TAMRIK_EXE, options, input, out);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("tamrik: "), qPrintable(r.err));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        if (report.isEmpty()) {
            QVERIFY(!QFile::exists(out));
        } else {
            // The report opens with the fixed heading line and then the title T, with CRLF line
            // ends.
            QVERIFY(read(out).startsWith("        Mervantis\r\n    T\r\n"));
            QVERIFY2(read(out).contains(report), read(out).constData());
        }
    }
}

void TestTamrikBatch::unreadableInput()
{
    suitetest::checkMissingInput(TAMRIK_EXE, dir_);
    // A failed QVERIFY inside the helper only returns from the helper, so this slot checks for
    // failure itself and stops.
    if (QTest::currentTestFailed()) {
        return;
    }

    const QString input = dir_.filePath("copy.txt");
    QVERIFY(QFile::copy(examples_ + "sample.txt", input));
    const QByteArray before = read(input);
    // The same path is given as both input and report.
    const RunResult same = suitetest::runBatch(TAMRIK_EXE, {}, input, input);
    QCOMPARE(same.code, 1);
    QVERIFY2(same.err.contains("a report must not replace its input"), qPrintable(same.err));
    // The refused run must leave the input byte for byte as it was.
    QCOMPARE(read(input), before);
}

// Numbers past what the adjustment can carry, with and without the
// disturbed start: a message and no report with a real past the range.
void TestTamrikBatch::hostileNumbers_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // The rows edit the real example file: changed copies it and replaces every occurrence of the
    // given text. The first pattern is its standard-errors line, and "  2, 12300, 1260" is a
    // measured record with the example's own spacing.
    const QByteArray sample = read(examples_ + "sample.txt");
    const auto changed = [&sample](const char* from, const char* to) {
        QByteArray content = sample;
        content.replace(from, to);
        return content;
    };
    const QString variance =
        "Overflow: the variance of a condition of point 1, from its standard errors, is beyond the range of a real";
    // The variance comes from squaring the standard errors: 1e300 squared is 1e600, past the
    // double maximum of about 1.8e308.
    QTest::newRow("control sigma of 1e300") << changed("0.1,0.1,1.5,1.5", "1e300,0.1,1.5,1.5") << variance;
    // 1e155 squared is 1e310, which is also past about 1.8e308, so four moderate-looking errors
    // overflow just as well.
    QTest::newRow("sigmas of 1e155") << changed("0.1,0.1,1.5,1.5", "1e155,1e155,1e155,1e155") << variance;
    // 1e-300 squared is 1e-600, which underflows to 0, so the division by the variance is reported
    // as a division by zero.
    QTest::newRow("sigmas of 1e-300")
        << changed("0.1,0.1,1.5,1.5", "1e-300,1e-300,1e-300,1e-300")
        << "division by zero: the condition of point 1 has no variance (its standard errors are 0, or too small "
           "to square)";
    QTest::newRow("sigmas of 0") << changed("0.1,0.1,1.5,1.5", "0,0,0,0")
                                 << "division by zero: the condition of point 1 has no variance";
    // Putting a coordinate at 1e300 overflows when the normal equations for the approximate values
    // are built, before any condition variance is reached.
    QTest::newRow("measured point at 1e300")
        << changed("  2, 12300, 1260", "  2, 1e300, 1260")
        << "Overflow: the normal equations of the approximate values are beyond the range of a real";
}

void TestTamrikBatch::hostileNumbers()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // The same content and message are checked once with no options and once with --perturb.
    suitetest::checkRefusedInput(TAMRIK_EXE, dir_, content, message);
    suitetest::checkRefusedInput(TAMRIK_EXE, dir_, content, message, {"--perturb"});
}

QTEST_GUILESS_MAIN(TestTamrikBatch)
#include "tst_tamrik_batch.moc"
