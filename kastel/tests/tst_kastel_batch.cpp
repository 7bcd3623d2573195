// The program run without its window: exit codes, messages and the report.
#include <QProcess>
#include <QtTest>

class TestKastelBatch : public QObject {
    Q_OBJECT
private slots:
    void exampleReport();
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
        p.start(KASTEL_EXE, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            return {-1, {}, "timed out"};
        }
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString examples() const { return qEnvironmentVariable("SUITE_SOURCE_DIR") + "/examples/kastel/"; }
    QTemporaryDir dir_;
};

void TestKastelBatch::exampleReport()
{
    const QString report = dir_.filePath("out.txt");
    const Result r = run({"--batch", examples() + "pair.txt", report});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QFile got(report), expected(examples() + "pair-report.txt");
    QVERIFY(got.open(QIODevice::ReadOnly));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), expected.readAll());
}

void TestKastelBatch::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("needle");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--batch INPUT REPORT";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "kastel 1.0";
    QTest::newRow("one operand") << QStringList{"--batch", "in.txt"} << 2 << "usage:";
    QTest::newRow("unknown option") << QStringList{"--batch", "--fast", "a", "b"} << 2 << "unknown option";
}

void TestKastelBatch::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, needle);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(needle), qPrintable(r.out + r.err));
}

void TestKastelBatch::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("vertical base") << QByteArray("1000 2000 1500 0 0 0\n1000 2000 1700 0 0 0\n152\n1 1 1 1 1\n")
                                   << "the air base is vertical";
    QTest::newRow("w3 is 0") << QByteArray("0 0 1000 0 0 0\n500 0 1000 0 0 0\n0\n4 1 2 3 4\n")
                             << "division by zero for point 4 in photograph 1";
    QTest::newRow("junk") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n152\n1 2 3 4 five\n")
                          << "line 4, field 5: expected a number, found 'five'";
    QTest::newRow("short") << QByteArray("1 2 3 4 5 6\n7 8 9\n") << "line 2: the file ends where a number was expected";
}

void TestKastelBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFile in(dir_.filePath("in.txt"));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(content);
    in.close();
    const QString report = dir_.filePath("refused.txt");
    const Result r = run({"--batch", in.fileName(), report});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(report));

    const Result missing = run({"--batch", dir_.filePath("none.txt"), dir_.filePath("out2.txt")});
    QCOMPARE(missing.code, 1);
    QVERIFY(missing.err.contains("none.txt"));
    QVERIFY(!QFile::exists(dir_.filePath("out2.txt")));
}

QTEST_GUILESS_MAIN(TestKastelBatch)
#include "tst_kastel_batch.moc"
