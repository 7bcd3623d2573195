// How a program starts: the command line is answered without a window, and
// otherwise the window opens under the program's name and the exit code is
// the one the application quits with.
#include "dialogs.h"
#include "programstart.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the start showed of the window, if it made one.
struct Started {
    int code = -1;
    bool windowMade = false;
    bool windowShown = false;
    QString displayName;
};

// Starts a program without batch mode on `args`; its window, once the
// event loop runs, quits the application with `quitCode`.
Started start(const QStringList& args, int quitCode = 0)
{
    shell::BatchProgram program;
    program.name = "prog";
    program.summary = "A program that only opens its window.";
    program.hasBatchMode = false;
    std::vector<std::string> store{"prog"};
    for (const QString& a : args) {
        store.push_back(a.toStdString());
    }
    std::vector<char*> argv;
    for (std::string& s : store) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    Started started;
    started.code = shell::runProgram(int(store.size()), argv.data(), program, "Prog", [&](shell::Dialogs&) {
        started.windowMade = true;
        started.displayName = QApplication::applicationDisplayName();
        auto window = std::make_unique<QWidget>();
        QTimer::singleShot(0, window.get(), [&started, quitCode, w = window.get()] {
            started.windowShown = w->isVisible();
            QApplication::exit(quitCode);
        });
        return window;
    });
    return started;
}

}  // namespace

class TestProgramStart : public QObject {
    Q_OBJECT
private slots:
    void windowWithoutArguments();
    void commandLineWithoutWindow_data();
    void commandLineWithoutWindow();
};

void TestProgramStart::windowWithoutArguments()
{
    const Started started = start({}, 7);
    QVERIFY(started.windowMade);
    QVERIFY(started.windowShown);
    QCOMPARE(started.displayName, QString("Prog"));
    QCOMPARE(started.code, 7);
}

void TestProgramStart::commandLineWithoutWindow_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("version") << QStringList{"--version"} << 0;
    QTest::newRow("help") << QStringList{"--help"} << 0;
    QTest::newRow("batch without batch mode") << QStringList{"--batch", "in.txt", "out.txt"} << 2;
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2;
}

void TestProgramStart::commandLineWithoutWindow()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    const Started started = start(args);
    QCOMPARE(started.code, code);
    QVERIFY(!started.windowMade);
}

QTEST_APPLESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
