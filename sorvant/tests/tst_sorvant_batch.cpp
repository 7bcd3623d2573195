// The program run without its window: exit codes, messages and the report.
#include <QProcess>
#include <QtTest>

class TestSorvantBatch : public QObject {
    Q_OBJECT
private slots:
    void workedExample();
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
        p.start(SORVANT_EXE, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            return {-1, {}, "timed out"};
        }
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString examples() const { return qEnvironmentVariable("SUITE_SOURCE_DIR") + "/examples/sorvant/"; }
    QByteArray example() const
    {
        QFile f(examples() + "traverse.txt");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
};

void TestSorvantBatch::workedExample()
{
    const QString report = dir_.filePath("out.txt");
    const Result r = run({"--batch", examples() + "traverse.txt", report});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QString());
    QFile got(report), expected(examples() + "traverse-report.txt");
    QVERIFY(got.open(QIODevice::ReadOnly));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    const QByteArray text = got.readAll();
    QCOMPARE(text, expected.readAll());
    // The figures of the worked example.
    QVERIFY(text.contains("\r\n000000.0003108, 000000.2723555, -000000.0467831\r\n"));
    QVERIFY(text.contains("\r\nThe standard error of unit weight is:  1.276757\r\n"));
    QVERIFY(text.contains("\r\n 5    2978.6200    2383.6600      271.014579\r\n"));
    QVERIFY(text.endsWith("  Variance factor: 1.63010886\r\n"
                          "  R.M.S. Error of angles in [sec]: 15.909\r\n"
                          "  R.M.S. Error of distances [feet]: 0.05462\r\n"));
}

void TestSorvantBatch::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("needle");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--batch INPUT REPORT";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "sorvant 1.0";
    QTest::newRow("one operand") << QStringList{"--batch", "in.txt"} << 2 << "usage:";
    QTest::newRow("three operands") << QStringList{"--batch", "a", "b", "c"} << 2 << "usage:";
    QTest::newRow("unknown option") << QStringList{"--batch", "--fast", "a", "b"} << 2 << "unknown option";
}

void TestSorvantBatch::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, needle);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(needle), qPrintable(r.out + r.err));
}

void TestSorvantBatch::failures_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("backsight without Y difference") << QByteArray("1005.68,2419.11,") << QByteArray("1005.68,1297.64,")
                                                    << "sorvant: Demoninator Dy in azimouth calculation is zero\n";
    QTest::newRow("angle refused") << QByteArray("136.2454") << QByteArray("136.2464")
                                   << "sorvant: Minutes or seconds larger than 59.99999999\n";
    QTest::newRow("file ends early") << QByteArray("0, 0") << QByteArray("")
                                     << "the file ends where a number was expected\n";
    QTest::newRow("one station") << QByteArray("35.2837, 521.70\n136.2454, 598.32\n336.3419, 770.77\n135.5750, 686.48\n")
                                 << QByteArray("") << "the condition equations are dependent: pivot 2";
}

void TestSorvantBatch::failures()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, message);
    QByteArray content = example();
    QVERIFY(content.contains(from));
    content.replace(from, to);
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

QTEST_GUILESS_MAIN(TestSorvantBatch)
#include "tst_sorvant_batch.moc"
