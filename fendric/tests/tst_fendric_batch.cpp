// The program run without its window: exit codes, messages and the reports.
#include <QProcess>
#include <QtTest>

class TestFendricBatch : public QObject {
    Q_OBJECT
private slots:
    void examples_data();
    void examples();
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
        p.start(FENDRIC_EXE, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            return {-1, {}, "timed out"};
        }
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString exampleDir() const { return qEnvironmentVariable("SUITE_SOURCE_DIR") + "/examples/fendric/"; }
    QTemporaryDir dir_;
};

void TestFendricBatch::examples_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("angle rows") << QStringList() << "angles.txt" << "angles-report.txt";
    QTest::newRow("matrices") << QStringList{"--matrices"} << "matrices.txt" << "matrices-report.txt";
}

void TestFendricBatch::examples()
{
    QFETCH(QStringList, options);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QString report = dir_.filePath("out.txt");
    const Result r = run(QStringList{"--batch"} + options + QStringList{exampleDir() + input, report});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QFile got(report), want(exampleDir() + expected);
    QVERIFY(got.open(QIODevice::ReadOnly));
    QVERIFY(want.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), want.readAll());
}

void TestFendricBatch::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("needle");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--batch [--matrices] INPUT REPORT";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "fendric 1.0";
    QTest::newRow("one operand") << QStringList{"--batch", "in.txt"} << 2 << "usage:";
    QTest::newRow("unknown option") << QStringList{"--batch", "--angles", "a", "b"} << 2 << "unknown option";
}

void TestFendricBatch::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, needle);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(needle), qPrintable(r.out + r.err));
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
    QTest::newRow("huge angle") << QByteArray("1e308 0 0\n0 0 0\n") << QStringList() << "line 1: Overflow";
}

void TestFendricBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QFile in(dir_.filePath("in.txt"));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(content);
    in.close();
    const Result r = run(QStringList{"--batch"} + options + QStringList{in.fileName(), dir_.filePath("out.txt")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));

    const Result missing = run({"--batch", dir_.filePath("none.txt"), dir_.filePath("out2.txt")});
    QCOMPARE(missing.code, 1);
    QVERIFY(missing.err.contains("none.txt"));
    QVERIFY(!QFile::exists(dir_.filePath("out2.txt")));
}

QTEST_GUILESS_MAIN(TestFendricBatch)
#include "tst_fendric_batch.moc"
