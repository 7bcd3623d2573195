// The command line of a program without files: --help and --version answer,
// anything else of ours is wrong usage.
#include <QProcess>
#include <QtTest>

class TestGaveshArgs : public QObject {
    Q_OBJECT
private slots:
    void usage_data();
    void usage();
};

void TestGaveshArgs::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "usage: gavesh [--help | --version]" << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "gavesh 1.0" << "";
    QTest::newRow("no batch mode") << QStringList{"--batch", "in.txt", "out.txt"} << 2 << ""
                                   << "gavesh: unknown option '--batch'";
    QTest::newRow("unknown option") << QStringList{"--fast"} << 2 << "" << "unknown option '--fast'";
}

void TestGaveshArgs::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    p.start(GAVESH_EXE, args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), code);
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.contains(err), qPrintable(stdErr));
    QVERIFY(!stdOut.contains("--batch"));
}

QTEST_APPLESS_MAIN(TestGaveshArgs)
#include "tst_gavesh_args.moc"
