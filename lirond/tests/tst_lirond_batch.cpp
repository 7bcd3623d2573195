// The program run without its window: exit codes, messages and the report.
// Its draws come from the clock, so the report is checked for its layout and
// for figures that agree with its own values.
#include "testsupport.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

using suitetest::RunResult;

// Runs LIROND_EXE as a separate process with --batch and its operands, then checks the exit code,
// the error text and the report file it leaves.
class TestLirondBatch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void reportOfARun_data();
    void reportOfARun();
    void usage_data();
    void usage();
    void failures_data();
    void failures();
    void reportThatCannotBeCreated();

private:
    static RunResult run(const QStringList& args) { return suitetest::runProgram(LIROND_EXE, args); }
    // The number after the last blank of a line.
    static double lastNumber(const QString& line) { return line.section(' ', -1).toDouble(); }

    // Replaced in init before each row; each QTemporaryDir removes its folder when it is
    // destroyed, so no report carries over to another row.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestLirondBatch::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
}

void TestLirondBatch::reportOfARun_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("meanLine");
    QTest::addColumn<QString>("sigmaLine");
    QTest::addColumn<double>("mean");
    // Each row gives the operands, N, the expected mean and sigma lines of the report, and the
    // mean the spread is recomputed about. '-.5' and '2E-3' show numbers printed unmasked without
    // a zero before the point, and '12.0' shows a whole N written with a point.
    QTest::newRow("start texts") << QStringList{"10", "1", "0"} << 10 << "    Mean =  0 "
                                 << QString::fromUtf8("    \xCF\x83 =  1 ") << 0.0;
    QTest::newRow("negative mean") << QStringList{"7", "2.5", "-.5"} << 7 << "    Mean = -.5 "
                                   << QString::fromUtf8("    \xCF\x83 =  2.5 ") << -0.5;
    QTest::newRow("whole N with a point, exponent") << QStringList{"12.0", "2E-3", "1e3"} << 12
                                                    << "    Mean =  1000 "
                                                    << QString::fromUtf8("    \xCF\x83 =  .002 ") << 1000.0;
    QTest::newRow("the bound") << QStringList{"500", "1", "0"} << 500 << "    Mean =  0 "
                               << QString::fromUtf8("    \xCF\x83 =  1 ") << 0.0;
}

void TestLirondBatch::reportOfARun()
{
    QFETCH(QStringList, numbers);
    QFETCH(int, n);
    QFETCH(QString, meanLine);
    QFETCH(QString, sigmaLine);
    QFETCH(double, mean);
    const QString report = dir_->filePath("out.txt");
    const RunResult r = run(QStringList{"--batch"} + numbers + QStringList{report});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    const QStringList l = suitetest::reportLines(report);
    // The report has 15 lines of headings and figures, then N value lines, then a blank line and
    // the spread line. N = 10 therefore gives 27 lines.
    QCOMPARE(l.size(), 15 + n + 2);
    QCOMPARE(l[0], "     The Input values area as follows:");
    QCOMPARE(l[1], "     ==============================");
    QCOMPARE(l[2], "    N =  " + QString::number(n) + " ");
    QCOMPARE(l[3], meanLine);
    QCOMPARE(l[4], sigmaLine);
    QCOMPARE(l[5], " ");
    QCOMPARE(l[6], "     The min/max values are as follows:");
    QVERIFY(l[8].startsWith("    Max = "));
    QVERIFY(l[11].startsWith("    The range = "));
    QCOMPARE(l[12], " ");
    QCOMPARE(l[13], "     The simulated values are as follows:");
    QCOMPARE(l[15 + n], " ");
    QVERIFY(l.last().startsWith("    Variance of simulated values = "));

    // The listed values agree with the figures above and below them.
    std::vector<double> values;
    for (int i = 1; i <= n; ++i) {
        const QString line = l[14 + i];
        // Each value line carries its 1-based number within its first ten columns.
        QCOMPARE(line.left(10).trimmed(), QString::number(i));
        values.push_back(lastNumber(line));
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // Maximum and minimum are compared exactly, because they pass through the same mask as the
    // listed values.
    QCOMPARE(lastNumber(l[8]), *high);
    QCOMPARE(lastNumber(l[9]), *low);
    double sum = 0;
    for (double v : values)
        sum += (v - mean) * (v - mean);
    // The spread is printed to six decimals, so it is compared within 2e-6. The bound is scaled by
    // the mean, since values near a mean of 1000 keep fewer exact digits.
    QVERIFY(std::abs(lastNumber(l.last()) - std::sqrt(sum / (n - 1))) <= 2e-6 * std::max(1.0, std::abs(mean)));
}

void TestLirondBatch::usage_data()
{
    // Each row gives a name, the arguments, the expected exit code and a text the output must
    // contain. Three operands instead of four is a usage error with code 2.
    suitetest::usageTable({
        {"help", {"--help"}, 0, "--batch N SIGMA MEAN REPORT"},
        {"help names the bound", {"--help"}, 0, "2 to 500"},
        {"version", {"--version"}, 0, "lirond " SUITE_VERSION "\n"},
        {"three operands", {"--batch", "10", "1", "0"}, 2, "usage:"},
        {"unknown option", {"--batch", "-x", "10", "1", "0", "r"}, 2, "unknown option"},
    });
}

void TestLirondBatch::usage()
{
    suitetest::checkUsage(LIROND_EXE);
}

void TestLirondBatch::failures_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("message");
    // N is read and checked before sigma is read at all, so N = 0 with sigma 'abc' reports the
    // count.
    QTest::newRow("N 1") << QStringList{"1", "1", "0"} << "   Number of values must be greater than 1";
    QTest::newRow("N above the bound") << QStringList{"501", "1", "0"}
                                       << "   Number of values must not be greater than 500";
    QTest::newRow("N before sigma") << QStringList{"0", "abc", "0"} << "Number of values must be greater than 1";
    // '1O' has a letter after the 1, and the scan of OperandNumber stops there.
    QTest::newRow("sigma not a number") << QStringList{"10", "1O", "0"} << "SIGMA: '1O' is not a number";
    QTest::newRow("mean not a number") << QStringList{"10", "1", "zero"} << "MEAN: 'zero' is not a number";
    QTest::newRow("N not a number") << QStringList{"ten", "1", "0"} << "N: 'ten' is not a number";
    // Sigma 1e200 is finite, but the values near 1e200 have squares past the double range, so the
    // spread is refused.
    QTest::newRow("sigma too large") << QStringList{"10", "1e200", "0"} << "beyond the range of a real";
    // Hostile numbers: each refused, and no real past the range anywhere.
    // N is never rounded, and sigma is a standard deviation: above 0.
    QTest::newRow("N 12.7") << QStringList{"12.7", "1", "0"} << "N: \"12.7\" is not a whole number";
    QTest::newRow("N 12.5") << QStringList{"12.5", "1", "0"} << "N: \"12.5\" is not a whole number";
    QTest::newRow("sigma 0") << QStringList{"10", "0", "0"} << "SIGMA: \"0\" must be above 0";
    QTest::newRow("sigma -1") << QStringList{"10", "-1", "0"} << "SIGMA: \"-1\" must be above 0";
    QTest::newRow("sigma of -1e300") << QStringList{"10", "-1e300", "0"} << "SIGMA: \"-1e300\" must be above 0";
    QTest::newRow("mean of 1.7e308") << QStringList{"10", "1e308", "1.7e308"} << "beyond the range of a real";
    // 1e100 has the form of a number and passes the scan; typedCount32 then refuses it for its
    // size.
    QTest::newRow("N of 1e100") << QStringList{"1e100", "1", "0"}
                                << "N: \"1e100\" is outside the 32-bit range -2147483648 to 2147483647";
    // 1e-300 reads as a real, but it is not whole.
    QTest::newRow("N of 1e-300") << QStringList{"1e-300", "1", "0"} << "N: \"1e-300\" is not a whole number";
    // 1e999 passes the form check and then overflows when typedReal reads it.
    QTest::newRow("mean beyond the reals") << QStringList{"10", "1", "1e999"} << "beyond the range of a real";
    QTest::newRow("mean beyond a real") << QStringList{"10", "1", "-1e400"}
                                        << "MEAN: '-1e400' is beyond the range of a real";
}

void TestLirondBatch::failures()
{
    QFETCH(QStringList, numbers);
    QFETCH(QString, message);
    // An earlier report of that name is left as it was.
    const QString report = dir_->filePath("out.txt");
    QVERIFY(suitetest::writeFile(report, "earlier\r\n"));
    const RunResult r = run(QStringList{"--batch"} + numbers + QStringList{report});
    // Exit code 1 means refused input or an unwritable report, unlike code 2 for a usage error.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // No message may print a non-finite number, even for operands such as 1e999 or -1e400.
    QVERIFY2(!suitetest::showsNonFinite(r.err), qPrintable(r.err));
    QCOMPARE(suitetest::reportLines(report), QStringList{"earlier"});
}

void TestLirondBatch::reportThatCannotBeCreated()
{
    // A file inside a folder that does not exist cannot be created, and the message must name its
    // full path.
    const QString missing = dir_->filePath("no folder/out.txt");
    const RunResult r = run({"--batch", "10", "1", "0", missing});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(missing), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestLirondBatch)
#include "tst_lirond_batch.moc"
