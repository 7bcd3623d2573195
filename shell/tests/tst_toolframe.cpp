// The shared file-command frame and the dialog filter conversion.
#include "dialogs.h"
#include "toolframe.h"

#include <QSignalSpy>
#include <QtTest>

class TestToolFrame : public QObject {
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void guardAndChoices();
};

void TestToolFrame::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("text files") << "All Files|*.*|Text Files|*.txt" << "All Files (*);;Text Files (*.txt)";
    QTest::newRow("trailing bar") << "All Files|*.*|" << "All Files (*)";
    QTest::newRow("pictures") << "All Files|*.*|Picture Files|*.bmp" << "All Files (*);;Picture Files (*.bmp)";
    QTest::newRow("empty") << "" << "All Files (*)";
}

void TestToolFrame::filters()
{
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(shell::qtNameFilters(filter), qt);
    QCOMPARE(shell::firstNameFilter(filter), qt.section(";;", 0, 0));
}

void TestToolFrame::guardAndChoices()
{
    shell::ScriptedDialogs dialogs;
    shell::ToolFrameSpec spec;
    spec.programName = "Test";
    spec.frameCaption = "Operations";
    spec.input = {"Command4", "Input file", "Label1", "   None", "All Files|*.*|Text Files|*.txt", false};
    spec.output = {"Command5", "Output file", "Label2", "   None", "All Files|*.*|Text Files|*.txt", true};
    spec.startName = "Command1";
    spec.startGuard = "Enter first the input and output files";
    shell::ToolFrame frame(spec, dialogs);
    QSignalSpy started(&frame, &shell::ToolFrame::startRequested);
    QCOMPARE(frame.objectName(), "Frame1");
    QCOMPARE(frame.title(), "Operations");
    QCOMPARE(frame.findChild<QLabel*>("Label1")->text(), "   None");

    QTest::mouseClick(frame.button("Command1"), Qt::LeftButton);
    QCOMPARE(dialogs.messages, QStringList({"Enter first the input and output files"}));
    QCOMPARE(started.count(), 0);

    dialogs.files << "/data/in.txt" << "" << "/data/out.txt";
    QTest::mouseClick(frame.button("Command4"), Qt::LeftButton);
    QTest::mouseClick(frame.button("Command5"), Qt::LeftButton);  // cancelled
    QVERIFY(frame.inputChosen());
    QVERIFY(!frame.outputChosen());
    QCOMPARE(frame.findChild<QLabel*>("Label2")->text(), "   None");
    QTest::mouseClick(frame.button("Command5"), Qt::LeftButton);
    QCOMPARE(frame.outputPath(), "/data/out.txt");
    QTest::mouseClick(frame.button("Command1"), Qt::LeftButton);
    QCOMPARE(started.count(), 1);
    QCOMPARE(dialogs.messages.size(), 1);
}

QTEST_MAIN(TestToolFrame)
#include "tst_toolframe.moc"
