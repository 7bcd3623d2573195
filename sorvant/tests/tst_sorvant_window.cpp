// The traverse window driven as a user drives it, with scripted dialogs:
// the conversion frame, the adjustment through "Start", and the help window.
#include "form1.h"
#include "accessibilitysupport.h"
#include "windowsupport.h"

#include <QtTest>

using sorvant::Form1;
using suitetest::readString;

namespace {

// Callers append file names to this directory directly.
QString examples() { return suitetest::examplesDir("sorvant"); }

}  // namespace

// Drives Form1 by looking up widgets by object name, with a ScriptedDialogs that records the shown
// messages and supplies chosen file names.
class TestSorvantWindow : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and cleanup after it, so every test starts from
    // a window opened by openWindow.
    void init() { suitetest::openWindow(form_, dialogs_); }
    void cleanup() { suitetest::closeWindow(form_); }
    void captions();
    void conversions_data();
    void conversions();
    void conversionsChangeOnlyTheirTarget();
    void typedValues_data();
    void typedValues();
    void startNeedsBothFiles();
    void workedExample();
    void failureKeepsWindowUsable();
    void hugeDistancesShowAMessage();
    void help();
    void information();
    void longValuesShowTheirStart();
    void tabFollowsTheScreen();
    void enterConverts_data();
    void enterConverts();
    void screenReaderNames();

private:
    // findChild returns nullptr for an unknown name, and callers dereference the result directly.
    QLineEdit* box(const QString& name) const { return form_->findChild<QLineEdit*>(name); }
    // Returns a button's text, a label's text or a group box's title, trying those types in that
    // order.
    QString caption(const QString& name) const
    {
        if (auto* b = form_->findChild<QPushButton*>(name)) {
            return b->text();
        }
        if (auto* l = form_->findChild<QLabel*>(name)) {
            return l->text();
        }
        if (auto* g = form_->findChild<QGroupBox*>(name)) {
            return g->title();
        }
        // A placeholder that makes a misspelled or absent name show up as a mismatch in QCOMPARE
        // rather than a null dereference.
        return QString("<no %1>").arg(name);
    }
    void click(const QString& name) { suitetest::clickButton(form_, name); }
    void choose(const QString& input, const QString& output) { suitetest::chooseFiles(dialogs_, form_, input, output); }
    QString write(const QString& name, const std::string& content)
    {
        // Writes the content into dir_ and returns the path, which callers then choose as input.
        return suitetest::writeFixture(dir_, name, content);
    }

    QTemporaryDir dir_;
    // Tests push file names onto files before pressing a file command, and read the shown texts
    // from messages in order.
    shell::ScriptedDialogs dialogs_;
    // Set by init; null before it runs.
    Form1* form_ = nullptr;
};

void TestSorvantWindow::captions()
{
    QCOMPARE(form_->windowTitle(), "Traverse adjustment by conditions");
    const QList<QPair<QString, QString>> expected{
        {"Frame1", "Batch process"},
        {"Command1", "File in"},
        {"Label1", "  None"},
        {"Command2", "File out"},
        {"Label2", "  None"},
        {"Command3", "Start"},
        {"Command5", "Information"},
        {"Command6", "Help"},
        {"Command4", "End"},
        {"Frame2", "convert angle DMS To DDD.MMSSS To Grads"},
        {"Label3", "   D.mmssssssssss"},
        {"Label4", "   D.ddddddddddddd"},
        {"Label5", "          Grads"},
        {"Label6", "         Grads"},
        {"Command7", "Convert D.mmsss-->D.dddd"},
        {"Command8", "Convert D.dddd-->D.mmsss"},
        {"Command9", "Convert D.mmss To Grads"},
        {"Command10", "Convert D.dddd To Grads"},
        {"Command11", "Convert Grads To D.dddd"},
    };
    for (const auto& [name, text] : expected) {
        QCOMPARE(caption(name), text);
    }
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
        // All four conversion boxes start with "0.00", which typedValues treats as no result.
        QCOMPARE(box(name)->text(), QString("0.00"));
    }
    // Frame2 stands below the batch frame; Command11 under Command9.
    auto* frame1 = form_->findChild<QWidget*>("Frame1");
    auto* frame2 = form_->findChild<QWidget*>("Frame2");
    // Frame2's top may equal Frame1's bottom row but may not lie above it.
    QVERIFY(frame2->geometry().top() >= frame1->geometry().bottom());
    auto* c9 = form_->findChild<QWidget*>("Command9");
    auto* c11 = form_->findChild<QWidget*>("Command11");
    // QRect::bottom is the last pixel row, so Command11 may start on Command9's last row and no
    // higher; with the equal left edges below, it stands straight under Command9.
    QVERIFY(c11->geometry().top() > c9->geometry().bottom() - 1);
    QCOMPARE(c11->geometry().left(), c9->geometry().left());
}

void TestSorvantWindow::conversions_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("shown");

    // Each row gives the button, the box it reads, the typed text, the box it writes and the text
    // expected there.
    QTest::newRow("35.2837 to degrees") << "Command7" << "Text1" << "35.2837" << "Text2" << "35.476944444";
    QTest::newRow("0.3 to degrees") << "Command7" << "Text1" << "0.3" << "Text2" << ".500000000";
    // A negative angle by its sign: minus 10 deg 20' 30", minus 10 deg 30'.
    QTest::newRow("-10.2030 to degrees") << "Command7" << "Text1" << "-10.2030" << "Text2" << "-10.341666667";
    QTest::newRow("-10.3 to degrees") << "Command7" << "Text1" << "-10.3" << "Text2" << "-10.500000000";
    QTest::newRow("1.15 falls short in binary") << "Command7" << "Text1" << "1.15" << "Text2" << "1.250000000";
    QTest::newRow("blanks at the ends") << "Command7" << "Text1" << " 35.2837  " << "Text2" << "35.476944444";
    // A degrees-to-packed result starts with a blank where a negative one starts with its minus.
    QTest::newRow("30.0041666666667 to packed") << "Command8" << "Text2" << "30.0041666666667" << "Text1"
                                                << " 30.0015";
    QTest::newRow("0.5 to packed") << "Command8" << "Text2" << "0.5" << "Text1" << " .3";
    QTest::newRow("-0.5 to packed") << "Command8" << "Text2" << "-0.5" << "Text1" << "-.3";
    QTest::newRow("-10.341666667 to packed") << "Command8" << "Text2" << "-10.341666667" << "Text1" << "-10.203";
    QTest::newRow("packed to grads") << "Command9" << "Text1" << "35.2837" << "Text3" << "39.418827160";
    QTest::newRow("negative packed to grads") << "Command9" << "Text1" << "-10.2030" << "Text3" << "-11.490740741";
    // 90° × 400/360 = 100 grads, and 100 grads × 0.9 gives 90° back.
    QTest::newRow("90 degrees to grads") << "Command10" << "Text2" << "90" << "Text4" << "100.000000000";
    QTest::newRow("100 grads to degrees") << "Command11" << "Text3" << "100" << "Text2" << "90.000000000";
}

void TestSorvantWindow::conversions()
{
    QFETCH(QString, button);
    QFETCH(QString, source);
    QFETCH(QString, input);
    QFETCH(QString, target);
    QFETCH(QString, shown);
    // setText fills the box without keystrokes; the rows of enterConverts and typedValues use
    // typeInto instead.
    box(source)->setText(input);
    click(button);
    QCOMPARE(box(target)->text(), shown);
    // The source box keeps its text, blanks included.
    QCOMPARE(box(source)->text(), input);
    QCOMPARE(dialogs_.messages, QStringList());
    QCOMPARE(suitetest::nonFiniteTexts(form_), QStringList());
}

void TestSorvantWindow::conversionsChangeOnlyTheirTarget()
{
    box("Text1")->setText("35.2837");
    box("Text3")->setText("50");
    // Command7 writes 35.476944444 into Text2. Command10 then reads Text2, and 35.476944444 × 10/9
    // = 39.418827160 goes into Text4.
    click("Command7");
    click("Command10");  // from the degrees just written
    QCOMPARE(box("Text2")->text(), QString("35.476944444"));
    QCOMPARE(box("Text4")->text(), QString("39.418827160"));
    // Text3 is read only by Command11, so it keeps its 50.
    QCOMPARE(box("Text3")->text(), QString("50"));
    // And back to a packed angle: the box holds the degrees to nine
    // decimals, 36.9999984" in seconds, and the seconds are cut, not rounded.
    click("Command8");
    QCOMPARE(box("Text1")->text(), QString(" 35.283699999"));
    // 50 grads × 0.9 = 45 degrees, which overwrites Text2.
    click("Command11");
    QCOMPARE(box("Text2")->text(), QString("45.000000000"));
    QVERIFY(dialogs_.messages.isEmpty());
}

// Every conversion command with typing slips and angles it cannot split in
// its source box: the message names the box by its label (and the part of
// the angle out of range), the target box is emptied so that no earlier
// result stands beside the refused angle, no other box changes, and the
// focus goes to the source box with its text selected.  A negative angle is
// no slip: it converts by its sign.
void TestSorvantWindow::typedValues_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");  // empty: converted
    QTest::addColumn<QString>("shown");    // the target afterwards
    // For each command: its button, its source box, the label its messages start with, and its
    // target box.
    const struct {
        const char* button;
        const char* source;
        const char* label;
        const char* target;
    } commands[] = {
        {"Command7", "Text1", "D.mmss", "Text2"}, {"Command8", "Text2", "D.dddd", "Text1"},
        {"Command9", "Text1", "D.mmss", "Text3"}, {"Command10", "Text2", "D.dddd", "Text4"},
        {"Command11", "Text3", "Grads", "Text2"},
    };
    for (const auto& c : commands) {
        const QString label = c.label;
        // A refusal row expects the message "label: reason" and an empty target afterwards.
        const auto refused = [&](const char* name, const QString& typed, const QString& why) {
            QTest::addRow("%s %s", c.button, name) << c.button << c.source << typed << c.target << label + ": " + why
                                                   << "";
        };
        refused("letters", "abc", "\"abc\" is not a number");
        refused("empty", "", "the box is empty");
        refused("blanks only", "   ", "the box is empty");
        refused("decimal comma", "1,96", "\"1,96\": use a point as the decimal separator");
        refused("blank inside", "1 96", "\"1 96\" has a blank inside the number");
        refused("beyond a real", "1e400", "\"1e400\" is beyond the range of a real");
    }
    // Command7 and Command9 both read Text1, so the packed-angle refusals apply to both; only the
    // target differs.
    for (const char* button : {"Command7", "Command9"}) {
        const QString target = button == QString("Command7") ? "Text2" : "Text3";
        const auto row = [&](const char* name, const QString& typed, const QString& message, const QString& shown) {
            QTest::addRow("%s %s", button, name) << button << "Text1" << typed << target << message << shown;
        };
        row("60 minutes", "35.6000", "D.mmss: \"35.6000\": the minutes (60) must be below 60", "");
        row("60 seconds", "10.2060", "D.mmss: \"10.2060\": the seconds (60) must be at most 59.99999999", "");
        row("degrees beyond 16 bits", "40000",
            "D.mmss: \"40000\": the degrees (40000) must be between -32767 and 32767", "");
        // Negative angles convert with no message: the target shows -10.341666667 in degrees, or ×
        // 10/9 = -11.490740741 in grads.
        row("negative angle", "-10.2030", "", button == QString("Command7") ? "-10.341666667" : "-11.490740741");
    }
    // -32768 whole degrees lies below the symmetric bound of -32767.
    QTest::newRow("Command8 whole degrees beyond 16 bits")
        << "Command8" << "Text2" << "-32768" << "Text1"
        << "D.dddd: \"-32768\": the whole degrees (-32768) must be between -32767 and 32767" << "";
    QTest::newRow("Command8 negative angle") << "Command8" << "Text2" << "-10.341666667" << "Text1" << ""
                                             << "-10.203";
    // 1.7e308 × 10/9 ≈ 1.89e308, which exceeds the largest double.
    QTest::newRow("Command10 grads beyond a real") << "Command10" << "Text2" << "1.7e308" << "Text4"
                                                   << "D.dddd: \"1.7e308\" in grads is beyond the range of a real"
                                                   << "";
}

void TestSorvantWindow::typedValues()
{
    QFETCH(QString, button);
    QFETCH(QString, source);
    QFETCH(QString, typed);
    QFETCH(QString, target);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // An earlier result stands in the target.
    const QString good = source == "Text1" ? "35.2837" : "90";
    suitetest::typeInto(form_, source, good);
    click(button);
    QVERIFY(dialogs_.messages.isEmpty());
    QVERIFY(!box(target)->text().isEmpty());
    QVERIFY(box(target)->text() != "0.00");
    // Snapshot of all four boxes after the good run, compared with below.
    const QStringList names{"Text1", "Text2", "Text3", "Text4"};
    QStringList before;
    for (const QString& name : names) {
        before << box(name)->text();
    }

    suitetest::typeInto(form_, source, typed);
    click(button);
    // On a refusal shown is empty, so the earlier result must be gone.
    QCOMPARE(box(target)->text(), shown);
    QCOMPARE(box(source)->text(), typed);
    for (int k = 0; k < names.size(); ++k) {
        // The source and target are skipped; every other box must match the snapshot.
        if (names[k] != target && names[k] != source) {
            QCOMPARE(box(names[k])->text(), before[k]);
        }
    }
    if (message.isEmpty()) {
        QCOMPARE(dialogs_.messages, QStringList());
        return;
    }
    QCOMPARE(dialogs_.messages, QStringList{message});
    // A refusal moves the focus to the source box and selects its whole text, ready for retyping.
    QCOMPARE(form_->focusWidget(), box(source));
    QCOMPARE(box(source)->selectedText(), typed);
}

void TestSorvantWindow::startNeedsBothFiles()
{
    // The two strings are the expected filters of the input and report file dialogs.
    suitetest::checkStartNeedsBothFiles(form_, dialogs_, examples() + "traverse.txt", dir_.filePath("r.raf"),
                                        {"All Files|*.*|Text Files|*.txt", "All Files|*.*|Random Files|*.raf"});
}

void TestSorvantWindow::workedExample()
{
    const QString report = dir_.filePath("r.raf");
    // Label1 and Label2 show the chosen paths in full.
    choose(examples() + "traverse.txt", report);
    QCOMPARE(caption("Label1"), examples() + "traverse.txt");
    QCOMPARE(caption("Label2"), report);
    click("Command3");
    QVERIFY(dialogs_.messages.isEmpty());
    const std::string expected = readString(examples() + "traverse-report.txt");
    QCOMPARE(readString(report), expected);
    // Nothing of the run shows in the window.
    QCOMPARE(box("Text2")->text(), QString("0.00"));
    // Pressed again: the report holds the second run only.
    click("Command3");
    // The same text after the second run shows that the report is rewritten, not appended to.
    QCOMPARE(readString(report), expected);
}

void TestSorvantWindow::failureKeepsWindowUsable()
{
    std::string text = readString(examples() + "traverse.txt");
    text.replace(text.find("336.3419"), 8, "336.6019");
    const QString bad = write("bad.txt", text);
    const QString report = dir_.filePath("r.raf");
    choose(bad, report);
    click("Command3");
    QCOMPARE(dialogs_.messages, QStringList{bad + ": line 6, field 1: the angle 336.6019 at station 3: Minutes or "
                                                  "seconds larger than 59.99999999"});
    // A refused angle still leaves the report created and empty, unlike the overflow in
    // hugeDistancesShowAMessage, where no report remains.
    QCOMPARE(readString(report), std::string());  // created, empty and closed

    const QString shortFile = write("short.txt", "Title\n20, 8000\n1005.68,2419.11\n");
    // Only the input is chosen again; the report path from before stays.
    dialogs_.files << shortFile;
    click("Command1");
    click("Command3");
    // A second message, for the short file; the first one stays in the list.
    QCOMPARE(dialogs_.messages.size(), 2);
    QCOMPARE(dialogs_.messages[1], shortFile + ": line 3: the file ends where a number was expected");

    // The conversions and a good run still work.
    box("Text1")->setText("35.2837");
    click("Command7");
    QCOMPARE(box("Text2")->text(), QString("35.476944444"));
    dialogs_.files << examples() + "traverse.txt";
    click("Command1");
    click("Command3");
    // Still two messages, because the good run shows none.
    QCOMPARE(dialogs_.messages.size(), 2);
    // The report left by the failures is overwritten with the full one.
    QCOMPARE(readString(report), readString(examples() + "traverse-report.txt"));
}

// Legs of 1e100 feet: their standard errors d / K, raised to the fourth
// power for the standard errors of the corrections, pass the range of a
// real.  Start says so, and no report is left.
void TestSorvantWindow::hugeDistancesShowAMessage()
{
    std::string text = readString(examples() + "traverse.txt");
    for (const char* distance : {"521.70", "598.32", "770.77", "686.48"}) {
        // find locates the first occurrence, so each distance is replaced once.
        text.replace(text.find(distance), std::string(distance).size(), "1e100");
    }
    const QString huge = write("huge.txt", text);
    const QString report = dir_.filePath("huge.raf");
    choose(huge, report);
    click("Command3");
    // 1e100 / 8000 = 1.25E+96 feet. The window message puts "Overflow: " and the input path before
    // the wording the batch run uses.
    QCOMPARE(dialogs_.messages, QStringList{"Overflow: " + huge +
                                            ": the fourth power of the standard error of distance 1 (1.25E+96 feet) "
                                            "is beyond the range of a real"});
    // No report file exists afterwards.
    QVERIFY(!QFile::exists(report));
    QCOMPARE(suitetest::nonFiniteTexts(form_), QStringList());
}

void TestSorvantWindow::help()
{
    // No help window exists until Help is first pressed.
    QVERIFY(!form_->form2());
    click("Command6");
    shell::PrintWindow* help = form_->form2();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->objectName(), "Form2");
    QCOMPARE(help->windowTitle(), "Help traverse adjustment by conditions");
    QVERIFY(help->findChild<QWidget*>("Picture1"));
    shell::PrintView* view = help->view();
    // line takes zero-based indices: 3 is the fourth of the 13 lines, and 12 is the last.
    QCOMPARE(int(view->lineCount()), 13);
    QCOMPARE(QString::fromStdString(view->line(3)), " The structure of the input file is:");
    // The line is compared once as raw bytes in a std::string and once decoded through
    // QString::fromUtf8, so both the stored bytes and their decoding are pinned.
    QCOMPARE(view->line(5), std::string("  20, 8000 --> Standard errors \xCF\x83" "b [sec], \xCF\x83" "d [d/8000]"));
    QVERIFY(view->text().contains(QString::fromUtf8("Standard errors σb [sec], σd [d/8000]")));
    QCOMPARE(QString::fromStdString(view->line(12)), "  0, 0 --> Last record with zeros");

    // "Help" again while open shows the lines once.
    click("Command6");
    // A second Help while the window is open does not add the lines again.
    QCOMPARE(int(view->lineCount()), 13);

    // "Return" clears the window, then hides it.
    suitetest::clickButton(help, "Command1");
    QVERIFY(!help->isVisible());
    QCOMPARE(int(view->lineCount()), 0);
    click("Command6");
    // The same window object is reused and refilled.
    QCOMPARE(form_->form2(), help);
    QVERIFY(help->isVisible());
    QCOMPARE(int(view->lineCount()), 13);
}

void TestSorvantWindow::information()
{
    click("Command5");
    // Information shows exactly one message.
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].startsWith("Sorvant is educational software"));
    QVERIFY(dialogs_.messages[0].contains("warranty"));
}

// The conversion frame's results: angles of five whole digits, and a
// negative number of three hundred whole digits in fixed notation, show
// their sign and first digits.
void TestSorvantWindow::longValuesShowTheirStart()
{
    // 32767.5959 is the largest packed angle with 59' 59": 32767.999722222 degrees, and × 10/9 ≈
    // 36408.88858 grads, so Text3 starts with "36408.8".
    box("Text1")->setText("32767.5959");
    click("Command7");   // packed to degrees: Text2
    click("Command9");   // packed to grads: Text3
    click("Command10");  // degrees to grads: Text4
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join('\n')));
    QVERIFY2(box("Text2")->text().startsWith("32767.99"), qPrintable(box("Text2")->text()));
    QVERIFY2(box("Text3")->text().startsWith("36408.8"), qPrintable(box("Text3")->text()));
    // With Text1 excluded, Text2, Text3 and Text4 remain, matching the 3 expected.
    QCOMPARE(suitetest::checkBoxesShowStart(form_, {"Text1"}), 3);
    // A failing check inside a helper returns only from that helper, so the test stops here if one
    // failed.
    QVERIFY(!QTest::currentTestFailed());
    box("Text3")->setText("-1.23456789012345E+300");
    click("Command11");  // grads to degrees: Text2
    // -1.23456789012345E+300 grads × 0.9 = -1.111111101111105E+300 degrees, written in fixed
    // notation, so the text starts with the sign and those digits.
    QVERIFY2(box("Text2")->text().startsWith("-1111111101"), qPrintable(box("Text2")->text().left(40)));
    // With Text1 and Text3 excluded, two boxes remain.
    QCOMPARE(suitetest::checkBoxesShowStart(form_, {"Text1", "Text3"}), 2);
    QVERIFY(!QTest::currentTestFailed());
    suitetest::checkCaptionsFit(form_);
}

// The frame's commands, then the conversion boxes from left to right and
// the conversion commands row by row below them.
void TestSorvantWindow::tabFollowsTheScreen()
{
    // The window is activated first, so that the focus moves the tab-chain check relies on can
    // happen.
    form_->activateWindow();
    suitetest::checkTabChain(form_, {"Command1", "Command2", "Command3", "Command5", "Command6", "Command4",
                                     "Text1", "Text2", "Text3", "Text4", "Command7", "Command8", "Command9",
                                     "Command10", "Command11"});
}

void TestSorvantWindow::enterConverts_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");  // empty: none

    // Enter in Text1 runs Command7, in Text2 Command8, and in Text3 Command11.
    QTest::newRow("D.mmss box to degrees") << "Text1" << "35.2837" << "Text2" << "35.476944444" << "";
    QTest::newRow("degrees box to D.mmss") << "Text2" << "0.5" << "Text1" << " .3" << "";
    QTest::newRow("grads box to degrees") << "Text3" << "100" << "Text2" << "90.000000000" << "";
    // Text4 only shows results, so Enter there runs nothing and Text2 keeps its start value,
    // "0.00".
    QTest::newRow("result box: nothing") << "Text4" << "100" << "Text2" << "0.00" << "";
    // Enter with a refused angle: the message, and the target emptied.
    QTest::newRow("D.mmss box, 60 minutes") << "Text1" << "12.60" << "Text2" << ""
                                            << "D.mmss: \"12.60\": the minutes (60) must be below 60";
    // Enter gives the same refusal as pressing the command: the message, with the target emptied.
    QTest::newRow("degrees box, letters") << "Text2" << "abc" << "Text1" << ""
                                          << "D.dddd: \"abc\" is not a number";
    QTest::newRow("grads box, empty") << "Text3" << "" << "Text2" << "" << "Grads: the box is empty";
}

// Enter in a box runs the conversion that reads it.
void TestSorvantWindow::enterConverts()
{
    QFETCH(QString, source);
    QFETCH(QString, input);
    QFETCH(QString, target);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    suitetest::typeInto(form_, source, input);
    // Return is sent straight to the source box widget.
    QTest::keyClick(form_->findChild<QLineEdit*>(source), Qt::Key_Return);
    QCOMPARE(suitetest::boxText(form_, target), shown);
    QCOMPARE(dialogs_.messages, message.isEmpty() ? QStringList() : QStringList{message});
    // After a refusal the focus is back on the source box.
    if (!message.isEmpty()) {
        QCOMPARE(form_->focusWidget(), box(source));
    }
}

void TestSorvantWindow::screenReaderNames()
{
    // Only the accessible names of Text1 and Text3 are checked.
    suitetest::checkAccessibleNames(form_, {
        {"Text1", "D.mmss"},
        {"Text3", "Grads"},
    });
    // Enter on a focused command presses it: here "Help".
    QTest::keyClick(form_->findChild<QPushButton*>("Command6"), Qt::Key_Return);
    // The help window opened by that key press is then checked by checkPrintWindow.
    suitetest::checkPrintWindow(form_->form2());
}

QTEST_MAIN(TestSorvantWindow)
#include "tst_sorvant_window.moc"
