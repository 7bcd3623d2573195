// The program run without its window: both ways, exit codes, messages.
#include "testutil.h"

#include <QProcess>
#include <QtTest>

using hobrintest::slurp;

class TestHobrinBatch : public QObject {
    Q_OBJECT
private slots:
    void exampleReports_data();
    void exampleReports();
    void bothCommandsAgree();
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
        p.start(HOBRIN_EXE, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            return {-1, {}, "timed out"};
        }
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QTemporaryDir dir_;
};

void TestHobrinBatch::exampleReports_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("expected");
    QTest::newRow("small, matrix algebra") << QStringList() << "small" << "small-matrix-report.txt";
    QTest::newRow("small, optimum") << QStringList{"--optimum"} << "small" << "small-optimum-report.txt";
    QTest::newRow("larger, matrix algebra") << QStringList() << "larger" << "larger-matrix-report.txt";
    QTest::newRow("larger, optimum, option last")
        << QStringList{"--optimum"} << "larger" << "larger-optimum-report.txt";
}

void TestHobrinBatch::exampleReports()
{
    QFETCH(QStringList, options);
    QFETCH(QString, example);
    QFETCH(QString, expected);
    const QString report = dir_.filePath("out.txt");
    const QStringList args = QStringList{"--batch"} + options + QStringList{hobrintest::examples() + example + ".txt", report};
    const Result r = run(args);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(slurp(report), slurp(hobrintest::examples() + expected));
}

void TestHobrinBatch::bothCommandsAgree()
{
    const QString input = dir_.filePath("random.txt");
    hobrintest::writeFile(input, hobrintest::randomProblem(300, 4, 99));
    QCOMPARE(run({"--batch", input, dir_.filePath("m.txt")}).code, 0);
    QCOMPARE(run({"--batch", input, "--optimum", dir_.filePath("o.txt")}).code, 0);
    const QStringList matrix = hobrintest::resultsSection(slurp(dir_.filePath("m.txt")));
    QVERIFY(matrix.size() > 300);
    QCOMPARE(hobrintest::resultsSection(slurp(dir_.filePath("o.txt"))), matrix);
}

void TestHobrinBatch::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("needle");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--batch [--optimum] INPUT REPORT";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "hobrin 1.0";
    QTest::newRow("one operand") << QStringList{"--batch", "--optimum", "in.txt"} << 2 << "usage:";
    QTest::newRow("unknown option") << QStringList{"--batch", "--fast", "a", "b"} << 2 << "unknown option";
    QTest::newRow("option without batch") << QStringList{"--optimum"} << 2 << "unknown option";
}

void TestHobrinBatch::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, needle);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(needle), qPrintable(r.out + r.err));
}

void TestHobrinBatch::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("short file") << QByteArray("4 2\n1 1 3 1\n1 2 4\n")
                                << "in.txt: line 3: the file ends where a number was expected";
    QTest::newRow("singular") << QByteArray("4 2\n1 2 3 1\n2 4 5 1\n3 6 7 1\n4 8 9 1\n")
                              << "the normal matrix is singular";
    QTest::newRow("too large for matrix algebra") << QByteArray("3000000 1\n") << "Not enough memory";
}

void TestHobrinBatch::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString input = dir_.filePath("in.txt");
    hobrintest::writeFile(input, content.toStdString());
    const Result r = run({"--batch", input, dir_.filePath("out.txt")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith("hobrin: ") && r.err.contains(message), qPrintable(r.err));
    const Result optimum = run({"--batch", "--optimum", input, dir_.filePath("out.txt")});
    QCOMPARE(optimum.code, 1);

    const Result missing = run({"--batch", "--optimum", dir_.filePath("none.txt"), dir_.filePath("out2.txt")});
    QCOMPARE(missing.code, 1);
    QVERIFY(missing.err.contains("none.txt"));
    QVERIFY(!QFile::exists(dir_.filePath("out2.txt")));
}

QTEST_GUILESS_MAIN(TestHobrinBatch)
#include "tst_hobrin_batch.moc"
