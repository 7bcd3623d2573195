// The program run without its window: exit codes, messages and the report.
#include "testsupport.h"

#include <QtTest>

using suitetest::RunResult;

// Runs the built program with --batch through suitetest helpers and checks its exit code, output
// streams and report file.
class TestSorvantBatch : public QObject {
    Q_OBJECT
private slots:
    void workedExample();
    void usage_data();
    void usage();
    void failures_data();
    void failures();
    void hostileNumbers_data();
    void hostileNumbers();

private:
    // File names are joined to this directory by plain concatenation, so it must end with a
    // separator.
    const QString examples_ = suitetest::examplesDir("sorvant");
    // Holds edited inputs and reports; QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir dir_;
};

void TestSorvantBatch::workedExample()
{
    const QString report = dir_.filePath("out.txt");
    // No options are passed, only the input and report paths.
    const RunResult r = suitetest::runBatch(SORVANT_EXE, {}, examples_ + "traverse.txt", report);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QString());
    SUITE_COMPARE_FILES(report, examples_ + "traverse-report.txt");
    const QByteArray text = suitetest::readBytes(report);
    // The figures of the worked example.
    QVERIFY(text.contains("\r\n000000.0003108, 000000.2723555, -000000.0467831\r\n"));
    QVERIFY(text.contains("\r\nThe standard error of unit weight is:  1.276757\r\n"));
    QVERIFY(text.contains("\r\n 5    2978.6200    2383.6600      271.014579\r\n"));
    // The report must end with these three lines, the last one followed by CRLF.
    QVERIFY(text.endsWith("  Variance factor: 1.63010886\r\n"
                          "  R.M.S. Error of angles in [sec]: 15.909\r\n"
                          "  R.M.S. Error of distances [feet]: 0.05462\r\n"));
}

void TestSorvantBatch::usage_data()
{
    // Help and version exit with 0; a wrong count of operands or an unknown option exits with 2.
    // The version text is SUITE_VERSION joined by string-literal concatenation.
    suitetest::usageTable({
        {"help", {"--help"}, 0, "--batch INPUT REPORT"},
        {"version", {"--version"}, 0, "sorvant " SUITE_VERSION "\n"},
        {"one operand", {"--batch", "in.txt"}, 2, "usage:"},
        {"three operands", {"--batch", "a", "b", "c"}, 2, "usage:"},
        {"unknown option", {"--batch", "--fast", "a", "b"}, 2, "unknown option"},
    });
}

void TestSorvantBatch::usage()
{
    suitetest::checkUsage(SORVANT_EXE);
}

void TestSorvantBatch::failures_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("message");
    // QByteArray::replace changes every occurrence, so the edit hits each place in the example
    // that holds this text.
    QTest::newRow("backsight without Y difference") << QByteArray("1005.68,2419.11,") << QByteArray("1005.68,1297.64,")
                                                    << "sorvant: Denominator Dy in azimuth calculation is zero\n";
    // The refused angle is named by its line and field and its station.
    QTest::newRow("angle refused") << QByteArray("136.2454") << QByteArray("136.2464")
                                   << "in.txt: line 5, field 1: the angle 136.2464 at station 2: Minutes or "
                                      "seconds larger than 59.99999999\n";
    // Dropping the closing "0, 0" record leaves the file ending where a number is expected.
    QTest::newRow("file ends early") << QByteArray("0, 0") << QByteArray("")
                                     << "the file ends where a number was expected\n";
    // Removing these four angle-and-distance lines leaves one station. This message has no
    // trailing newline and is matched as a substring.
    QTest::newRow("one station") << QByteArray("35.2837, 521.70\n136.2454, 598.32\n336.3419, 770.77\n135.5750, 686.48\n")
                                 << QByteArray("") << "the condition equations are dependent: pivot 2";
}

void TestSorvantBatch::failures()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, message);
    QByteArray content = suitetest::readBytes(examples_ + "traverse.txt");
    // Guards the edit: if the example no longer held the text, the replace would do nothing and
    // the row would run the unchanged example.
    QVERIFY(content.contains(from));
    content.replace(from, to);
    const QString input = dir_.filePath("in.txt");
    QVERIFY(suitetest::writeFile(input, content));
    const RunResult r = suitetest::runBatch(SORVANT_EXE, {}, input, dir_.filePath("out.txt"));
    // Refused input exits with 1, unlike the usage slips' 2.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));

    // This runs for every data row, so the missing-input check repeats once per failure.
    suitetest::checkMissingInput(SORVANT_EXE, dir_);
}

// Numbers that no traverse has: each run stops with a message and nothing
// past the range of a real in the report.
void TestSorvantBatch::hostileNumbers_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    const QByteArray example = suitetest::readBytes(examples_ + "traverse.txt");
    // Copies the example and applies the replacements in order; each replacement changes every
    // occurrence.
    const auto changed = [&example](std::initializer_list<std::pair<const char*, const char*>> changes) {
        QByteArray content = example;
        for (const auto& [from, to] : changes) {
            content.replace(from, to);
        }
        return content;
    };
    // Worked: 1e100 feet / K 8000 gives 1.25E+96, as the message shows. Its fourth power, about
    // 2.4e384, is past the largest double, about 1.8e308.
    QTest::newRow("distances of 1e100")
        << changed({{"521.70", "1e100"}, {"598.32", "1e100"}, {"770.77", "1e100"}, {"686.48", "1e100"}})
        << "the fourth power of the standard error of distance 1 (1.25E+96 feet) is beyond the range of a real";
    QTest::newRow("sigma-angle 1e300") << changed({{"20, 8000", "1e300, 8000"}})
                                       << "the fourth power of the standard error of angle 1";
    // With K of 1e-306, the distance 521.70 gives d / K = 5.217e308, already past the largest
    // double, so the refusal comes before any fourth power.
    QTest::newRow("K of 1e-306") << changed({{"20, 8000", "20, 1e-306"}})
                                 << "line 4: the standard error d / K of distance 1 is beyond the range of a real";
    // With K of 1e-300, d / K = 5.217E+302 is finite, but its fourth power is not.
    QTest::newRow("K of 1e-300") << changed({{"20, 8000", "20, 1e-300"}})
                                 << "the fourth power of the standard error of distance 1 (5.217E+302 feet)";
    // A K of 0 is refused by name rather than divided by.
    QTest::newRow("K of 0") << changed({{"20, 8000", "20, 0"}}) << "the distance accuracy K is 0";
    // -1e308 and 1e308 are each finite, but their difference, 2e308, is not.
    QTest::newRow("a control point at 1e308")
        << changed({{"1005.68,2419.11,2263.51", "-1e308,2419.11,1e308"}})
        << "the coordinate difference from P1 to P2 is beyond the range of a real";
}

void TestSorvantBatch::hostileNumbers()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    suitetest::checkRefusedInput(SORVANT_EXE, dir_, input, message);
}

QTEST_GUILESS_MAIN(TestSorvantBatch)
#include "tst_sorvant_batch.moc"
