// The program run without its window: Data Input, Process Data and Output
// results to file in one go; exit codes, messages and the report.
#include "hostilefiles.h"
#include "testsupport.h"

#include <QtTest>

using suitetest::RunResult;

class TestQuandelBatch : public QObject {
    Q_OBJECT
private slots:
    void linesAfterTheJobNoted();
    void reports_data();
    void reports();
    void usage_data();
    void usage();
    void failures_data();
    void failures();
    void reportNotOverTheJob();
    void statistics_data();
    void statistics();
    void significanceOption();
    void statisticsRefusals_data();
    void statisticsRefusals();

private:
    RunResult run(const QStringList& args) { return suitetest::runProgram(QUANDEL_EXE, args); }
    const QString examples_ = suitetest::examplesDir("quandel");
    QTemporaryDir dir_;
};

void TestQuandelBatch::reports_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("expected");
    QTest::newRow("standard-error job") << "worked-example.txt" << "worked-example-report.txt";
    QTest::newRow("length job") << "help-sample.txt" << "help-sample-report.txt";
    QTest::newRow("simulated design saved as a length job")
        << "design-simulated.txt" << "design-simulated-file-report.txt";
}

void TestQuandelBatch::reports()
{
    QFETCH(QString, job);
    QFETCH(QString, expected);
    const QString report = dir_.filePath("out.txt");
    const RunResult r = run({"--batch", examples_ + job, report});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    SUITE_COMPARE_FILES(report, examples_ + expected);
}

// A job ends with its last record: a line after it is not read, and a note
// on standard error says so; the report is the job's as before.
void TestQuandelBatch::linesAfterTheJobNoted()
{
    QByteArray job = suitetest::readBytes(examples_ + "worked-example.txt");
    const int lines = int(job.count('\n'));
    job += "\n  \n1 2 0.5 0.01\n";
    const QString input = dir_.filePath("longer.txt");
    QVERIFY(suitetest::writeFile(input, job));
    const QString report = dir_.filePath("out.txt");
    const RunResult r = run({"--batch", input, report});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString("quandel: note: %1: line %2: the lines from here on are not read (the job ends with its "
                            "last record)\n")
                        .arg(input)
                        .arg(lines + 3));
    SUITE_COMPARE_FILES(report, examples_ + "worked-example-report.txt");
}

void TestQuandelBatch::usage_data()
{
    suitetest::usageTable({
        {"help", {"--help"}, 0, "Process Data"},
        {"version", {"--version"}, 0, "quandel " SUITE_VERSION "\n"},
        {"one operand", {"--batch", "job.txt"}, 2, "usage:"},
        {"unknown option", {"--batch", "--plot", "a", "b"}, 2, "unknown option"},
        {"help names the statistics file", {"--help"}, 0, "--statistics FILE"},
        {"statistics without its file", {"--batch", "a", "b", "--statistics"}, 2, "option '--statistics' needs FILE"},
    });
}

void TestQuandelBatch::usage()
{
    suitetest::checkUsage(QUANDEL_EXE);
}

void TestQuandelBatch::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QByteArray head = "\"T\"\n\"T\"\n\"T\"\n\"T\"\n\"T\"\n\"H\"\n";
    QTest::newRow("not tied to a bench mark")
        << head + "3, 1, 1, -1, 0\n\"BM\"\n100 .002\n\"P\"\n\"A\" 0 0\n\"B\" 1 0\n\"C\" 2 0\n\"O\"\n1 2 1 .005\n"
        << "quandel: 130  Error in matrix inversion, job aborted\n";
    QTest::newRow("too short") << head + "3, 1, 1, -1, 0\n\"BM\"\n100 .002\n"
                               << "in.txt: line 9: the file ends where a text was expected\n";
    QTest::newRow("too many points") << head + "500, 1, 1, -1, 0\n"
                                     << "in.txt: line 7, field 1: the job gives 500 points; a job has 1 to 400 points\n";
    QTest::newRow("zero standard error")
        << head + "2, 1, 1, -1, 0\n\"BM\"\n100 .002\n\"P\"\n\"A\" 0 0\n\"B\" 1 0\n\"O\"\n1 2 1 0\n"
        << "Observation 1 (from point 1 to point 2) has the standard error 0 m";

    // Numbers past what the adjustment can carry.
    const QByteArray job = suitetest::readBytes(suitetest::examplesDir("quandel") + "worked-example.txt");
    const auto changed = [&job](std::initializer_list<std::pair<const char*, const char*>> changes) {
        QByteArray content = job;
        for (const auto& [from, to] : changes) {
            content.replace(from, to);
        }
        return content;
    };
    // vtv = (v / sigma)^2 stays in range, the RMS sum of v^2 does not.
    QTest::newRow("difference of 1e160")
        << changed({{" 1.234         0.005", " 1e160 1e10"}, {" 0.500         0.005", " 0.5 1e10"},
                    {" 1.740         0.005", " 1.74 1e10"}})
        << "quandel: Overflow: the sum of the squared residuals of the elevation differences (for their RMS) is "
           "beyond the range of a real\n";
    QTest::newRow("bench mark at 1e308") << changed({{" 100.000       0.002", " 1e308 0.002"}})
                                         << "quandel: Overflow: the adjusted elevation of point 1 (Bench mark 1) is "
                                            "beyond the range of a real\n";
    QTest::newRow("standard error of 1e-300")
        << changed({{" 0.500         0.005", " 0.5 1e-300"}}) << "its weight 1/sigma^2 is beyond the range of a real";
    QTest::newRow("standard error of 1e300")
        << changed({{" 0.500         0.005", " 0.5 1e300"}}) << "its weight 1/sigma^2 is beyond the range of a real";
    QTest::newRow("huge point count") << changed({{"3 , 1 , 3 , -1 , 0", "1e100 , 1 , 3 , -1 , 0"}})
                                      << "line 7, field 1";
}

void TestQuandelBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString input = suitetest::writeFixture(dir_, "in.txt", content);
    const QString report = dir_.filePath("never.txt");
    const RunResult r = run({"--batch", input, report});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(report));

    // A design job is not simulated in a batch run: the same file must give
    // the same report.
    const RunResult design = run({"--batch", examples_ + "design.txt", report});
    QCOMPARE(design.code, 1);
    QCOMPARE(design.err, "quandel: " + examples_ + "design.txt: a design job (job option 1) has no observations "
                         "until they are simulated, and a batch run does not simulate. Simulate data in the window, "
                         "save the job as a processing job (job option 0 or -1, then Update Input file) and run that "
                         "file.\n");
    const RunResult missing = run({"--batch", dir_.filePath("none.txt"), report});
    QCOMPARE(missing.code, 1);
    QVERIFY(missing.err.contains("Cannot open the input file '" + dir_.filePath("none.txt") + "'"));
    QVERIFY(!QFile::exists(report));
}

void TestQuandelBatch::reportNotOverTheJob()
{
    QFile::copy(examples_ + "worked-example.txt", dir_.filePath("job.txt"));
    const RunResult r = run({"--batch", dir_.filePath("job.txt"), dir_.filePath("./job.txt")});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("a report must not replace its input"));
    SUITE_COMPARE_FILES(dir_.filePath("job.txt"), examples_ + "worked-example.txt");
}

// --statistics writes a second file of its own layout; the results report
// stays byte for byte what it is without it.
void TestQuandelBatch::statistics_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("statistics");
    QTest::newRow("worked example") << "worked-example.txt" << "worked-example-report.txt"
                                    << "worked-example-statistics.txt";
    QTest::newRow("network with a blunder") << "blunder.txt" << "blunder-report.txt" << "blunder-statistics.txt";
}

void TestQuandelBatch::statistics()
{
    QFETCH(QString, job);
    QFETCH(QString, report);
    QFETCH(QString, statistics);
    const QString reportOut = dir_.filePath("report.txt");
    const QString statisticsOut = dir_.filePath("statistics.txt");
    const RunResult r = run({"--batch", examples_ + job, reportOut, "--statistics", statisticsOut});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    SUITE_COMPARE_FILES(reportOut, examples_ + report);
    SUITE_COMPARE_FILES(statisticsOut, examples_ + statistics);
}

void TestQuandelBatch::significanceOption()
{
    const QString statisticsOut = dir_.filePath("at10.txt");
    const RunResult r = run({"--batch", "--significance", "10", examples_ + "worked-example.txt",
                             dir_.filePath("report.txt"), "--statistics=" + statisticsOut});
    QCOMPARE(r.code, 0);
    const QStringList lines = suitetest::reportLines(statisticsOut);
    QVERIFY(lines.contains(" Significance level of both tests alpha         10 %"));
    QVERIFY(lines.contains(" Upper bound chi2(1-alpha/2; f)             3.841459"));
    QVERIFY(lines.contains(" Critical value z(1-alpha/2) for |w|        1.644854"));
}

// Every refusal exits with 1 before anything is written: the job, an
// earlier report and an earlier statistics file stay as they were.
void TestQuandelBatch::statisticsRefusals_data()
{
    QTest::addColumn<QStringList>("args");  // "JOB", "REPORT", "STATISTICS" stand for the files
    QTest::addColumn<QString>("message");
    QTest::newRow("statistics over the job")
        << QStringList{"--batch", "JOB", "REPORT", "--statistics", "JOB"}
        << "The statistics file 'JOB' is the job file 'JOB': it must not replace it; choose another statistics file";
    QTest::newRow("statistics over the report")
        << QStringList{"--batch", "JOB", "REPORT", "--statistics", "./REPORT"}
        << "The statistics file './REPORT' is the report file 'REPORT': it must not replace it; choose another "
           "statistics file";
    // Two outputs of one run are never one file, also when the run itself
    // is to make it.
    QTest::newRow("statistics over a report still to be made")
        << QStringList{"--batch", "JOB", "NEW", "--statistics", "./NEW"}
        << "The statistics file './NEW' is the report file 'NEW': it must not replace it; choose another "
           "statistics file";
    QTest::newRow("statistics through a link to a report still to be made")
        << QStringList{"--batch", "JOB", "NEW", "--statistics", "TO-NEW"}
        << "The statistics file 'TO-NEW' is the report file 'NEW': it must not replace it; choose another "
           "statistics file";
    QTest::newRow("statistics by another path to a report still to be made")
        << QStringList{"--batch", "JOB", "sub/../NEW", "--statistics", "NEW"}
        << "The statistics file 'NEW' is the report file 'sub/../NEW': it must not replace it; choose another "
           "statistics file";
    // The statistics cannot be written: the report, complete by then, must
    // not take the earlier one's place either.
    QTest::newRow("statistics on a full device")
        << QStringList{"--batch", "JOB", "REPORT", "--statistics", "/dev/full"}
        << "Cannot write the statistics file '/dev/full': No space left on device";
    // A file that is there but in a folder that takes no new file: the
    // message says so, not "No such file" of a file that exists.
    QTest::newRow("statistics on a file of /proc")
        << QStringList{"--batch", "JOB", "REPORT", "--statistics", "/proc/version"}
        << "Cannot replace the statistics file '/proc/version': no new file can be made in its folder '/proc'";
    QTest::newRow("folder that does not exist")
        << QStringList{"--batch", "JOB", "REPORT", "--statistics", "missing/s.txt"}
        << "Cannot create the statistics file 'missing/s.txt'";
    QTest::newRow("significance of 50 %")
        << QStringList{"--batch", "JOB", "REPORT", "--statistics", "STATISTICS", "--significance", "50"}
        << "--significance: \"50\" must be a percentage above 0 and below 50 (for example 5)";
    QTest::newRow("significance without statistics")
        << QStringList{"--batch", "JOB", "REPORT", "--significance", "1"}
        << "--significance sets the level of the statistics file: give --statistics FILE too";
}

void TestQuandelBatch::statisticsRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QByteArray earlier = "earlier file\r\n";
    QFile::remove(dir_.filePath("JOB"));
    QVERIFY(QFile::copy(examples_ + "worked-example.txt", dir_.filePath("JOB")));
    for (const char* name : {"REPORT", "STATISTICS"}) {
        QFile file(dir_.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(earlier);
    }
    QFile::remove(dir_.filePath("NEW"));
    QFile::remove(dir_.filePath("TO-NEW"));
    QVERIFY(QFile::link("NEW", dir_.filePath("TO-NEW")));
    QDir(dir_.path()).mkpath("sub");
    // Relative names, so that the message names the files as given.
    const RunResult r = suitetest::runProgramIn(dir_.path(), QUANDEL_EXE, args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    SUITE_COMPARE_FILES(dir_.filePath("JOB"), examples_ + "worked-example.txt");
    QCOMPARE(suitetest::readBytes(dir_.filePath("REPORT")), earlier);
    QCOMPARE(suitetest::readBytes(dir_.filePath("STATISTICS")), earlier);
    QVERIFY(!QFileInfo::exists(dir_.filePath("NEW")));
    QVERIFY(suitetest::sideFilesUnder(dir_.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestQuandelBatch)
#include "tst_quandel_batch.moc"
