// The program run without its window: Data Input, Process Data and Output
// results to file in one go; exit codes, messages and the report.
#include <QProcess>
#include <QtTest>

class TestQuandelBatch : public QObject {
    Q_OBJECT
private slots:
    void reports_data();
    void reports();
    void usage_data();
    void usage();
    void failures_data();
    void failures();
    void reportNotOverTheJob();

private:
    struct Result {
        int code;
        QString out;
        QString err;
    };
    Result run(const QStringList& args)
    {
        QProcess p;
        p.start(QUANDEL_EXE, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            return {-1, {}, "timed out"};
        }
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString examples() const { return qEnvironmentVariable("SUITE_SOURCE_DIR", SOURCE_DIR) + "/examples/quandel/"; }
    QString write(const QString& name, const QByteArray& content)
    {
        QFile f(dir_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return f.fileName();
    }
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
    const Result r = run({"--batch", examples() + job, report});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    QFile got(report), want(examples() + expected);
    QVERIFY(got.open(QIODevice::ReadOnly));
    QVERIFY(want.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), want.readAll());
}

void TestQuandelBatch::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("needle");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Process Data";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "quandel 1.0";
    QTest::newRow("one operand") << QStringList{"--batch", "job.txt"} << 2 << "usage:";
    QTest::newRow("unknown option") << QStringList{"--batch", "--plot", "a", "b"} << 2 << "unknown option";
}

void TestQuandelBatch::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, needle);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(needle), qPrintable(r.out + r.err));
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
}

void TestQuandelBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString input = write("in.txt", content);
    const QString report = dir_.filePath("never.txt");
    const Result r = run({"--batch", input, report});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(report));

    // A design job is not simulated in a batch run: the same file must give
    // the same report.
    const Result design = run({"--batch", examples() + "design.txt", report});
    QCOMPARE(design.code, 1);
    QCOMPARE(design.err, "quandel: " + examples() + "design.txt: a design job (job option 1) has no observations "
                         "until they are simulated, and a batch run does not simulate. Simulate data in the window, "
                         "save the job as a processing job (job option 0 or -1, then Update Input file) and run that "
                         "file.\n");
    const Result missing = run({"--batch", dir_.filePath("none.txt"), report});
    QCOMPARE(missing.code, 1);
    QVERIFY(missing.err.contains("Cannot open the input file '" + dir_.filePath("none.txt") + "'"));
    QVERIFY(!QFile::exists(report));
}

void TestQuandelBatch::reportNotOverTheJob()
{
    QFile::copy(examples() + "worked-example.txt", dir_.filePath("job.txt"));
    const Result r = run({"--batch", dir_.filePath("job.txt"), dir_.filePath("./job.txt")});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("is the job file itself"));
    QFile job(dir_.filePath("job.txt")), original(examples() + "worked-example.txt");
    QVERIFY(job.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    QCOMPARE(job.readAll(), original.readAll());
}

QTEST_GUILESS_MAIN(TestQuandelBatch)
#include "tst_quandel_batch.moc"
