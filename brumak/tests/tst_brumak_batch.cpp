// The program run without its window: exit codes, messages and the report.
#include <QProcess>
#include <QtTest>

class TestBrumakBatch : public QObject {
    Q_OBJECT
private slots:
    void sampleReport();
    void usage_data();
    void usage();
    void failures_data();
    void failures();

private:
    struct Result {
        int code;
        QString out;
        QString err;
    };
    Result run(const QStringList& args)
    {
        QProcess p;
        p.start(BRUMAK_EXE, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            return {-1, {}, "timed out"};
        }
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString examples() const { return qEnvironmentVariable("SUITE_SOURCE_DIR") + "/examples/brumak/"; }
    QTemporaryDir dir_;
};

void TestBrumakBatch::sampleReport()
{
    const QString report = dir_.filePath("out.txt");
    const Result r = run({"--batch", examples() + "sample.txt", report});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    QFile got(report), expected(examples() + "sample-report.txt");
    QVERIFY(got.open(QIODevice::ReadOnly));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), expected.readAll());
}

void TestBrumakBatch::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("needle");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--batch INPUT REPORT";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "brumak 1.0";
    QTest::newRow("one operand") << QStringList{"--batch", "in.txt"} << 2 << "usage:";
    QTest::newRow("unknown option") << QStringList{"--batch", "--fast", "a", "b"} << 2 << "unknown option";
    QTest::newRow("unknown long option") << QStringList{"--frobnicate"} << 2 << "unknown option";
}

void TestBrumakBatch::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, needle);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(needle), qPrintable(r.out + r.err));
}

void TestBrumakBatch::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("short file") << QByteArray("2 2\n1 2\n3\n") << "line 3: the file ends where a number was expected";
    QTest::newRow("junk") << QByteArray("2 2\n1 2\n3 x4\n") << "line 3, field 2: expected a number, found 'x4'";
    QTest::newRow("nothing to compute") << QByteArray("0 5\n") << "nothing to compute";
}

void TestBrumakBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFile in(dir_.filePath("in.txt"));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(content);
    in.close();
    const Result r = run({"--batch", in.fileName(), dir_.filePath("out.txt")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));

    const Result missing = run({"--batch", dir_.filePath("none.txt"), dir_.filePath("out2.txt")});
    QCOMPARE(missing.code, 1);
    QVERIFY(missing.err.contains("none.txt"));
    QVERIFY(!QFile::exists(dir_.filePath("out2.txt")));
}

QTEST_GUILESS_MAIN(TestBrumakBatch)
#include "tst_brumak_batch.moc"
