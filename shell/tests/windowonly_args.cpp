// The command line of a program that runs only in its window: --help and
// --version answer, anything else of ours (--batch included) is wrong usage.
// Built once per such program, with PROGRAM_NAME and PROGRAM_EXE defined
// (and PROGRAM_HELP_NOTE, a text its --help must hold, if it has one).
#include <QProcess>
#include <QtTest>

class TestWindowOnlyArgs : public QObject {
    Q_OBJECT
private slots:
    void usage_data();
    void usage();
};

void TestWindowOnlyArgs::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: " PROGRAM_NAME " [--help | --version]" << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << PROGRAM_NAME " " SUITE_VERSION "\n" << "";
    QTest::newRow("no batch mode") << QStringList{"--batch", "in.txt", "out.txt"} << 2 << ""
                                   << PROGRAM_NAME ": unknown option '--batch'";
    QTest::newRow("unknown option") << QStringList{"--fast"} << 2 << "" << "unknown option '--fast'";
}

void TestWindowOnlyArgs::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    p.start(PROGRAM_EXE, args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), code);
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.contains(err), qPrintable(stdErr));
    QVERIFY(!stdOut.contains("--batch"));
#ifdef PROGRAM_HELP_NOTE
    // A program that writes files from its window says so instead of the
    // usual note.
    if (args == QStringList{"--help"}) {
        QVERIFY2(stdOut.contains(PROGRAM_HELP_NOTE), qPrintable(stdOut));
        QVERIFY(!stdOut.contains("writes no files"));
    }
#endif
}

QTEST_APPLESS_MAIN(TestWindowOnlyArgs)
#include "windowonly_args.moc"
