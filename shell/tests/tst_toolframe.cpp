// The shared file-command frame and the dialog filter conversion.
#include "dialogs.h"
#include "toolframe.h"

#include "support/testsupport.h"

#include <QSignalSpy>
#include <QtTest>

// The slots run in declaration order, each building its own ScriptedDialogs and ToolFrame, so no
// state carries from one slot to the next.
class TestToolFrame : public QObject {
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void guardAndChoices();
    void onceOnlyAndRefusal();
    void forgetAfterFailedOpen();
    void otherGuards_data();
    void otherGuards();
    void extraCommandsRow();
    void reportOverInputRefused();
};

// Each row pairs a bar-separated filter (description, pattern, description, pattern...) with the
// Qt name filter expected: "*.*" becomes "*", a trailing bar adds no empty entry, and an empty
// filter still yields "All Files (*)".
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
    // The first filter is checked against the first ";;" section of the same expected string, e.g.
    // "All Files (*);;Text Files (*.txt)" gives "All Files (*)".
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
    // The spy must exist before the clicks, since it only counts startRequested emissions made
    // after it is built.
    QSignalSpy started(&frame, &shell::ToolFrame::startRequested);
    // The spec gives no object name, so "Frame1" comes from the frame itself.
    QCOMPARE(frame.objectName(), "Frame1");
    QCOMPARE(frame.title(), "Operations");
    QCOMPARE(frame.findChild<QLabel*>("Label1")->text(), "   None");

    // With neither file chosen, start shows the startGuard text through the scripted dialogs and
    // emits nothing.
    QTest::mouseClick(frame.button("Command1"), Qt::LeftButton);
    QCOMPARE(dialogs.messages, QStringList({"Enter first the input and output files"}));
    QCOMPARE(started.count(), 0);

    // ScriptedDialogs answers each file dialog from the front of this list, and an empty answer
    // acts as a cancel: "/data/in.txt" for the input, "" for the first output click,
    // "/data/out.txt" for the second.
    dialogs.files << "/data/in.txt" << "" << "/data/out.txt";
    QTest::mouseClick(frame.button("Command4"), Qt::LeftButton);
    QTest::mouseClick(frame.button("Command5"), Qt::LeftButton);  // cancelled
    QVERIFY(frame.inputChosen());
    QVERIFY(!frame.outputChosen());
    // A cancelled choice leaves the label at its start text.
    QCOMPARE(frame.findChild<QLabel*>("Label2")->text(), "   None");
    QTest::mouseClick(frame.button("Command5"), Qt::LeftButton);
    QCOMPARE(frame.outputPath(), "/data/out.txt");
    // With both files chosen, start emits once and adds no message, so the list still holds only
    // the first guard text.
    QTest::mouseClick(frame.button("Command1"), Qt::LeftButton);
    QCOMPARE(started.count(), 1);
    QCOMPARE(dialogs.messages.size(), 1);
}

void TestToolFrame::onceOnlyAndRefusal()
{
    shell::ScriptedDialogs dialogs;
    shell::ToolFrameSpec spec;
    // The seventh field is the text shown when the command is clicked again after a file was
    // chosen.
    spec.input = {"Command1", "Enter Input File", "Label1", "  None", "All Files|*.*|Text Files|*.txt", false,
                  " You must close the existing file first"};
    spec.output = {"Command2", "Enter Output File", "Label2", "  None", "All Files|*.*|Text Files|*.txt", true,
                   " You must close the existing file first"};
    shell::ToolFrame frame(spec, dialogs);
    QSignalSpy chosen(&frame, &shell::ToolFrame::inputFileChosen);
    dialogs.files << "/a.txt" << "/b.txt";
    QTest::mouseClick(frame.button("Command1"), Qt::LeftButton);
    // The second click is refused with that text before any dialog, so "/b.txt" stays queued and
    // is used by the gated frame below.
    QTest::mouseClick(frame.button("Command1"), Qt::LeftButton);
    QCOMPARE(frame.inputPath(), "/a.txt");
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), "/a.txt");
    QCOMPARE(dialogs.messages, QStringList({" You must close the existing file first"}));
    QCOMPARE(dialogs.files, QStringList({"/b.txt"}));  // no dialog was shown the second time

    // A gate asked before the dialog: No keeps the choice made, Yes goes
    // on to the dialog.
    shell::ToolFrameSpec open;
    open.input = {"Command1", "Input File", "Label1", "None", "All Files|*.*|Text Files|*.txt"};
    // The gated frame shares the same dialogs object, so its dialog is answered with the leftover
    // "/b.txt".
    shell::ToolFrame gated(open, dialogs);
    bool mayGo = false;
    int asked = 0;
    // The gate captures mayGo and asked by reference; each click calls it once, and false stops
    // the click before the dialog.
    gated.setInputGate([&] {
        ++asked;
        return mayGo;
    });
    QTest::mouseClick(gated.button("Command1"), Qt::LeftButton);
    QCOMPARE(asked, 1);
    QVERIFY(!gated.inputChosen());
    QCOMPARE(dialogs.files, QStringList({"/b.txt"}));  // no dialog behind a closed gate
    mayGo = true;
    QTest::mouseClick(gated.button("Command1"), Qt::LeftButton);
    QCOMPARE(asked, 2);
    QCOMPARE(gated.inputPath(), "/b.txt");
}

// A file that could not be opened is forgotten: the label shows its start
// text again and a once-only command asks again.
void TestToolFrame::forgetAfterFailedOpen()
{
    shell::ScriptedDialogs dialogs;
    shell::ToolFrameSpec spec;
    spec.input = {"Command1", "Input File", "Label1", "None", "All Files|*.*|Text Files|*.txt"};
    spec.output = {"Command2", "Output File", "Label2", "None", "All Files|*.*|Text Files|*.txt", true,
                   " You must close the existing file first"};
    shell::ToolFrame frame(spec, dialogs);
    // Three answers: the input, an output the test treats as failing to open, and the replacement
    // output.
    dialogs.files << "/in.txt" << "/locked/out.txt" << "/out.txt";
    QTest::mouseClick(frame.button("Command1"), Qt::LeftButton);
    QTest::mouseClick(frame.button("Command2"), Qt::LeftButton);
    // Called directly, as a program would after failing to open the chosen files; both choices and
    // labels go back to their start state.
    frame.forgetInput();
    frame.forgetOutput();
    QVERIFY(!frame.inputChosen());
    QVERIFY(!frame.outputChosen());
    QCOMPARE(frame.inputPath(), QString());
    QCOMPARE(frame.findChild<QLabel*>("Label1")->text(), "None");
    QCOMPARE(frame.findChild<QLabel*>("Label2")->text(), "None");
    // After forgetting, the once-only output command shows its dialog again instead of the
    // refusal.
    QTest::mouseClick(frame.button("Command2"), Qt::LeftButton);
    QCOMPARE(frame.outputPath(), "/out.txt");
    QVERIFY(dialogs.messages.isEmpty());
    // Now that an output is chosen again, a further click is refused.
    QTest::mouseClick(frame.button("Command2"), Qt::LeftButton);
    QCOMPARE(dialogs.messages, QStringList({" You must close the existing file first"}));
}

void TestToolFrame::otherGuards_data()
{
    // StartNeeds passes through the column as an int and is cast back when the spec is filled.
    QTest::addColumn<int>("needs");
    QTest::addColumn<bool>("withInput");
    QTest::addColumn<bool>("withOutput");
    QTest::addColumn<bool>("starts");
    using N = shell::StartNeeds;
    QTest::newRow("input needed, given") << int(N::Input) << true << false << true;
    QTest::newRow("input needed, output given") << int(N::Input) << false << true << false;
    QTest::newRow("output needed, given") << int(N::Output) << false << true << true;
    // With nothing needed, start emits even though no file was chosen.
    QTest::newRow("nothing needed") << int(N::Nothing) << false << false << true;
    QTest::newRow("both needed, one given") << int(N::Both) << true << false << false;
}

void TestToolFrame::otherGuards()
{
    QFETCH(int, needs);
    QFETCH(bool, withInput);
    QFETCH(bool, withOutput);
    QFETCH(bool, starts);
    shell::ScriptedDialogs dialogs;
    shell::ToolFrameSpec spec;
    spec.input = {"Command1", "File in", "Label1", "  None", "All Files|*.*"};
    spec.output = {"Command2", "File out", "Label2", "  None", "All Files|*.*"};
    spec.startNeeds = shell::StartNeeds(needs);
    spec.startGuard = "guard";
    spec.helpName.clear();
    shell::ToolFrame frame(spec, dialogs);
    // With helpName cleared, the frame has no Command6 button.
    QVERIFY(!frame.button("Command6"));
    QSignalSpy started(&frame, &shell::ToolFrame::startRequested);
    if (withInput) {
        dialogs.files << "/in";
        QTest::mouseClick(frame.button("Command1"), Qt::LeftButton);
    }
    if (withOutput) {
        dialogs.files << "/out";
        QTest::mouseClick(frame.button("Command2"), Qt::LeftButton);
    }
    // startName is left unset here, and the start button is found as Command3.
    QTest::mouseClick(frame.button("Command3"), Qt::LeftButton);
    QCOMPARE(started.count(), starts ? 1 : 0);
    QCOMPARE(dialogs.messages, starts ? QStringList() : QStringList({"guard"}));
}

// A start command split in steps: the steps stand in a row of their own,
// above the Information / Help / End row, and the start guard still holds.
void TestToolFrame::extraCommandsRow()
{
    shell::ScriptedDialogs dialogs;
    shell::ToolFrameSpec spec;
    spec.input = {"Command1", "File in", "Label1", "  None", "All Files|*.*"};
    spec.output = {"Command2", "File out", "Label2", "  None", "All Files|*.*", true};
    spec.startCaption = "Enter data";
    spec.extraCommands = {{"Command7", "Calculate"}, {"Command8", "Adjust"}};
    shell::ToolFrame frame(spec, dialogs);
    // The frame is shown and exposed first so the layout has placed the buttons and their x and y
    // can be compared.
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QPushButton* start = frame.button("Command3");
    QPushButton* calculate = frame.button("Command7");
    QPushButton* adjust = frame.button("Command8");
    QVERIFY(start && calculate && adjust);
    QCOMPARE(calculate->text(), "Calculate");
    // Both extra commands share the start button's row, left to right in list order.
    QCOMPARE(calculate->y(), start->y());
    QCOMPARE(adjust->y(), start->y());
    QVERIFY(start->x() < calculate->x() && calculate->x() < adjust->x());
    // Command5, Command6 and Command4 all lie below the start row.
    for (const char* name : {"Command5", "Command6", "Command4"}) {
        QVERIFY2(frame.button(name)->y() > start->y(), name);
    }
    QVERIFY(frame.button("Command2")->y() < start->y());

    QSignalSpy started(&frame, &shell::ToolFrame::startRequested);
    QTest::mouseClick(start, Qt::LeftButton);
    // startGuard is unset, so the message shown is built from the two dialog captions.
    QCOMPARE(dialogs.messages, QStringList({" Enter first the file in and the File out"}));
    // Extra commands run no frame guard: no new message and no startRequested.
    QTest::mouseClick(calculate, Qt::LeftButton);  // the program's own: no guard of the frame
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(started.count(), 0);
}

// Whichever is chosen second, the input and the report may not be one file:
// the choice is refused with a message and the earlier choices stay.
void TestToolFrame::reportOverInputRefused()
{
    QTemporaryDir dir;
    const QString input = dir.filePath("in.txt");
    QVERIFY(suitetest::writeFile(input, "1 2\n"));
    // Names the same file as input through "/./", so the refusal must come from comparing the
    // files and not the path text.
    const QString sameInput = dir.path() + "/./in.txt";
    // Both orders are tried: output chosen first, then input, and the other way round.
    for (bool outputFirst : {false, true}) {
        shell::ScriptedDialogs dialogs;
        shell::ToolFrameSpec spec;
        spec.programName = "Test";
        spec.input = {"Command1", "File in", "Label1", "  None", "All Files|*.*", false};
        spec.output = {"Command2", "File out", "Label2", "  None", "All Files|*.*", true};
        shell::ToolFrame frame(spec, dialogs);
        QSignalSpy chosenOut(&frame, &shell::ToolFrame::outputFileChosen);
        QSignalSpy chosenIn(&frame, &shell::ToolFrame::inputFileChosen);
        // The first click gets one spelling of the path and the second click the other.
        dialogs.files << (outputFirst ? sameInput : input) << (outputFirst ? input : sameInput);
        QTest::mouseClick(frame.button(outputFirst ? "Command2" : "Command1"), Qt::LeftButton);
        QTest::mouseClick(frame.button(outputFirst ? "Command1" : "Command2"), Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].contains("a report must not replace its input"), qPrintable(dialogs.messages[0]));
        // Only the first choice is signalled; the refused second one emits nothing.
        QCOMPARE(chosenIn.count() + chosenOut.count(), 1);
        QCOMPARE(frame.inputChosen(), !outputFirst);
        QCOMPARE(frame.outputChosen(), outputFirst);
        // The refused side's label keeps its start text.
        QCOMPARE(frame.findChild<QLabel*>(outputFirst ? "Label1" : "Label2")->text(), "  None");
    }
    // The input's bytes are unchanged, so choosing it as a report wrote nothing to it.
    QCOMPARE(suitetest::readBytes(input), QByteArray("1 2\n"));
}

// QTEST_MAIN creates the QApplication that the widgets in these tests need.
QTEST_MAIN(TestToolFrame)
#include "tst_toolframe.moc"
