// The main window driven as a user drives it, with scripted dialogs.
#include "form1.h"
#include "accessibilitysupport.h"
#include "windowsupport.h"

#include <QSignalSpy>
#include <QtTest>

using tamrik::Form1;
using suitetest::readString;

namespace {

// Drives tamrik::Form1 through its buttons, with shell::ScriptedDialogs answering the dialogs:
// paths pushed onto dialogs_.files answer the next file dialog, and each message shown is appended
// to dialogs_.messages. init removes the report file and opens a new window before each slot, and
// cleanup closes it, so every slot starts with no files chosen. The checks compare the report file
// and the help window Form2 with example reports and window fixtures, and follow the end of a run
// through the programEnded signal and its status.
QString examples() { return suitetest::examplesDir("tamrik"); }

// The expected window texts live next to the tests in the source tree; the example directory holds
// the input and the reports.
QString fixture(const char* name)
{
    return suitetest::sourceDir() + "/tamrik/tests/" + name;
}

// The leading space is part of the message text, and messages are compared exactly.
const QString kNotChosen = " Enter first the file in and the File out";
const QString kEnterDataFirst = " Enter input data first";

}  // namespace

class TestTamrikWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { suitetest::closeWindow(form_); }
    void layout();
    void enterDataNeedsBothFiles();
    void commandsNeedData();
    void exampleRun_data();
    void exampleRun();
    void stepTwice();
    void helpAndReturn();
    void keyboardAndScreenReader();
    void returnClearsResults();
    void readErrorLeavesWindowUsable();
    void singularEndsTheRun_data();
    void singularEndsTheRun();
    void endClosesReport();
    void information();
    void longPathsShowTheirFileNames();

private:
    void click(const QString& name) { suitetest::clickButton(form_, name); }
    void choose(const QString& input, const QString& output) { suitetest::chooseFiles(dialogs_, form_, input, output); }
    QString write(const QString& name, const std::string& content)
    {
        return suitetest::writeFixture(dir_, name, content);
    }
    // The help window's text, lines ended by '\n'.
    std::string windowText() const
    {
        // form2 stays null until a command first shows the help window; the text <no window> then
        // makes a comparison fail instead of dereferencing null.
        shell::PrintWindow* w = form_->form2();
        if (w == nullptr) {
            return "<no window>";
        }
        std::string text;
        for (std::int64_t i = 0; i < w->view()->lineCount(); ++i) {
            // Every line is ended with '\n', so window fixtures use LF, while the report file uses
            // CRLF.
            text += w->view()->line(i) + "\n";
        }
        return text;
    }
    QString report() const { return dir_.filePath("r.raf"); }

    QTemporaryDir dir_;
    shell::ScriptedDialogs dialogs_;
    Form1* form_ = nullptr;
};

void TestTamrikWindow::init()
{
    // Removed before each slot, so the existence checks only see files this slot wrote.
    QFile::remove(report());
    suitetest::openWindow(form_, dialogs_);
}

void TestTamrikWindow::layout()
{
    QCOMPARE(form_->windowTitle(), "Generalized LS of affine transformation");
    auto* frame = form_->findChild<QGroupBox*>("Frame1");
    QVERIFY(frame);
    QCOMPARE(frame->title(), "Batch process");
    const QList<QPair<QString, QString>> captions = {
        {"Command1", "File in"},     {"Command2", "File out"},
        {"Command3", "Enter data"},  {"Command7", "Calculate approx. values"},
        {"Command8", "Generalized LS"}, {"Command5", "Information"},
        {"Command6", "Help"},        {"Command4", "End"}};
    for (const auto& [name, caption] : captions) {
        auto* button = frame->findChild<QPushButton*>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->text(), caption);
    }
    // Both file labels read "  None" until a file is chosen.
    QCOMPARE(form_->findChild<QLabel*>("Label1")->text(), "  None");
    QCOMPARE(form_->findChild<QLabel*>("Label2")->text(), "  None");
    // Rows: files, the three computing commands, then Information / Help / End.
    auto y = [frame](const char* name) { return frame->findChild<QPushButton*>(name)->y(); };
    QVERIFY(y("Command1") < y("Command2"));
    QVERIFY(y("Command2") < y("Command3"));
    QCOMPARE(y("Command7"), y("Command3"));
    QCOMPARE(y("Command8"), y("Command3"));
    QVERIFY(y("Command3") < y("Command5"));
    QCOMPARE(y("Command6"), y("Command5"));
    QCOMPARE(y("Command4"), y("Command5"));
}

void TestTamrikWindow::enterDataNeedsBothFiles()
{
    // The first click has no files and the second has only the input, so each one gives
    // kNotChosen.
    click("Command3");
    dialogs_.files << examples() + "sample.txt";
    click("Command1");
    click("Command3");
    QCOMPARE(dialogs_.messages, QStringList({kNotChosen, kNotChosen}));
    QVERIFY(!QFile::exists(report()));
    QVERIFY(!form_->form2());
    dialogs_.files << report();
    click("Command2");
    // One filter per file dialog, in order: text files for the input, then .raf files for the
    // report.
    QCOMPARE(dialogs_.filters,
             QStringList({"All Files|*.*|Text Files|*.txt", "All Files|*.*|Random Files|*.raf"}));
    click("Command3");
    // Success adds no message; the data is entered and the help window is shown.
    QCOMPARE(dialogs_.messages.size(), 2);
    QVERIFY(form_->run().dataEntered());
    QVERIFY(form_->form2() && form_->form2()->isVisible());

    // Entering data a second time is refused with its own message.
    click("Command3");
    QCOMPARE(dialogs_.messages.last(), " Data have already been entered");
}

void TestTamrikWindow::commandsNeedData()
{
    click("Command7");
    click("Command8");
    QCOMPARE(dialogs_.messages, QStringList({kEnterDataFirst, kEnterDataFirst}));
    QVERIFY(!form_->form2());
    choose(examples() + "sample.txt", report());
    // Choosing both files is not enough: without Command3, the step still asks for data first and
    // writes no report.
    click("Command8");  // not entered yet: files chosen is not enough
    QCOMPARE(dialogs_.messages.size(), 3);
    QCOMPARE(dialogs_.messages.last(), kEnterDataFirst);
    QVERIFY(!QFile::exists(report()));
}

void TestTamrikWindow::exampleRun_data()
{
    // perturb decides whether Command7 runs before Command8 and chooses the matching expected
    // report and window text.
    QTest::addColumn<bool>("perturb");
    QTest::addColumn<QString>("expectedReport");
    QTest::addColumn<QString>("expectedWindow");
    QTest::newRow("Generalized LS first") << false << "sample-report.txt" << "sample-window.txt";
    QTest::newRow("approximate values first") << true << "sample-perturb-report.txt" << "sample-perturb-window.txt";
}

void TestTamrikWindow::exampleRun()
{
    QFETCH(bool, perturb);
    QFETCH(QString, expectedReport);
    QFETCH(QString, expectedWindow);
    choose(examples() + "sample.txt", report());
    click("Command3");
    shell::PrintWindow* help = form_->form2();
    QVERIFY(help);
    QCOMPARE(help->objectName(), "Form2");
    QCOMPARE(help->windowTitle(), "Help traverse adjustment by conditions");
    if (perturb) {
        click("Command7");
    }
    click("Command8");
    // The messages are joined so that a failure shows every one of them.
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join('|')));
    // The report is still open, and already holds everything.
    QVERIFY(form_->run().reportOpen());
    // The report is still open, yet it already compares equal in full with the expected file.
    QCOMPARE(readString(report()), readString(examples() + expectedReport));
    QCOMPARE(windowText(), readString(fixture(qPrintable(expectedWindow))));

    // The batch run writes the same report.
    const QString batchReport = dir_.filePath("batch.txt");
    // RunBatch is called in process and must produce the same bytes as the window run.
    tamrik::RunBatch((examples() + "sample.txt").toStdString(), batchReport.toStdString(), perturb);
    QCOMPARE(readString(batchReport), readString(report()));

    // Both branches expect the same refusal from Command7, since the approximate values are
    // already in place after the step. The run without perturbation must also have written no
    // "Perturbation" section.
    if (perturb) {
        click("Command7");
        QCOMPARE(dialogs_.messages, QStringList({" Approximate values have already entered"}));
    } else {
        click("Command7");
        QCOMPARE(dialogs_.messages, QStringList({" Approximate values have already entered"}));
        QVERIFY(readString(report()).find("Perturbation") == std::string::npos);
    }
}

void TestTamrikWindow::stepTwice()
{
    choose(examples() + "sample.txt", report());
    click("Command3");
    click("Command8");
    const std::string once = readString(report());
    const std::string windowOnce = windowText();
    click("Command8");
    QVERIFY(dialogs_.messages.isEmpty());
    // A second Command8 repeats the step section, which starts at "  \r\n GENERALIZED", so the
    // report is the first run's text followed by its own tail from there.
    const std::size_t step = once.find("  \r\n GENERALIZED");
    QVERIFY(step != std::string::npos);
    QCOMPARE(readString(report()), once + once.substr(step));
    // The window holds the same text with LF line ends, so the search uses "\n".
    const std::size_t windowStep = windowOnce.find("  \n GENERALIZED");
    QCOMPARE(windowText(), windowOnce + windowOnce.substr(windowStep));
}

void TestTamrikWindow::helpAndReturn()
{
    click("Command6");
    shell::PrintWindow* help = form_->form2();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), "Help traverse adjustment by conditions");
    QCOMPARE(int(help->view()->lineCount()), 15);
    QCOMPARE(QString::fromStdString(help->view()->line(3)), " The structure of the input file is:");
    QCOMPARE(QString::fromStdString(help->view()->line(4)),
             "Test on Generalized adjustment affine transformation --> Title up to 80 characters");
    QCOMPARE(QString::fromStdString(help->view()->line(10)), "  1, 2775 , 1260 --> Measured points");
    QCOMPARE(QString::fromStdString(help->view()->line(14)), "  0, 0, 0 --> Last record with zeros");

    // "Return" clears, then hides; "Help" shows the same window again and
    // prints at its top.
    suitetest::clickButton(help, "Command1");
    QVERIFY(!help->isVisible());
    QCOMPARE(int(help->view()->lineCount()), 0);
    click("Command6");
    // Help shows the same window object again rather than a new one.
    QCOMPARE(form_->form2(), help);
    QVERIFY(help->isVisible());
    QCOMPARE(int(help->view()->lineCount()), 15);
    // A second "Help" prints below: the window also holds the results.
    click("Command6");
    // The second 15 lines are added below the first, giving 30.
    QCOMPARE(int(help->view()->lineCount()), 30);
}

// "Return" after "Enter data" drops the heading and its open line; the next
// command prints at the top of the window, while the report goes on.
void TestTamrikWindow::returnClearsResults()
{
    choose(examples() + "sample.txt", report());
    click("Command3");
    shell::PrintWindow* help = form_->form2();
    suitetest::clickButton(help, "Command1");
    QVERIFY(!help->isVisible());
    click("Command8");
    // The results show the window again.
    QVERIFY(help->isVisible());
    QCOMPARE(QString::fromStdString(help->view()->line(0)), "    Possible correct values for X");
    const std::string window = readString(fixture("sample-window.txt"));
    QCOMPARE(windowText(), window.substr(window.find("    -----")).insert(0, "    Possible correct values for X\n"));
    // Clearing the window leaves the report untouched: it still equals the full example report.
    QCOMPARE(readString(report()), readString(examples() + "sample-report.txt"));
}

void TestTamrikWindow::readErrorLeavesWindowUsable()
{
    const QString input = write("short.txt", "Short\n0.1 0.1 1.5 1.5\n1 1000 11000\n2 3000\n");
    choose(input, report());
    click("Command3");
    // Window messages carry the input path and ": " in front of the reading error.
    QCOMPARE(dialogs_.messages, QStringList({input + ": line 4: the file ends where a number was expected"}));
    QVERIFY(!form_->run().dataEntered());
    QVERIFY(!QFile::exists(report()));
    // A failed read leaves no data entered, no report file and no help window.
    QVERIFY(!form_->form2());
    click("Command7");
    QCOMPARE(dialogs_.messages.last(), kEnterDataFirst);

    const QString junk = write("junk.txt", "Junk\n0.1 0.1 1.5 1.5\n1 1000 11000\n2 3000 ll000\n0 0 0\n");
    dialogs_.files << junk;
    click("Command1");
    click("Command3");
    // "ll000" begins with letters, so field 3 is not a number.
    QCOMPARE(dialogs_.messages.last(), junk + ": line 4, field 3: expected a number, found 'll000'");

    dialogs_.files << examples() + "sample.txt";
    click("Command1");
    click("Command3");
    // A good read adds no message, so the count stays at 3; the step then adds none either.
    QCOMPARE(dialogs_.messages.size(), 3);
    QVERIFY(form_->run().dataEntered());
    click("Command8");
    QCOMPARE(dialogs_.messages.size(), 3);
    QCOMPARE(readString(report()), readString(examples() + "sample-report.txt"));
}

void TestTamrikWindow::singularEndsTheRun_data()
{
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    const QString sample = "1 1000 11000\n2 3000 11000\n3 3000 9000\n4 1000 9000\n"
                           "1 2775 1260\n2 12300 1260\n3 12345 8220\n4 2775 8235\n";
    const QString approximate =
        "Singular matrix invertion to calculate approximate values, you may rearrange input file data";
    // Both groups of three points are collinear, so Command7 fails on its own.
    QTest::newRow("approximate values, collinear") << "0.1 0.1 1.5 1.5" << "1 0 0\n2 1 0\n3 2 0\n1 1 1\n2 2 2\n3 3 3\n"
                                                   << "Command7" << approximate;
    // A single point in each group gives the step no usable approximate values, so Command8 fails
    // with the same message.
    QTest::newRow("approximate values in the step") << "0.1 0.1 1.5 1.5" << "1 5 5\n1 7 8\n"
                                                    << "Command8" << approximate;
    // A standard error of 1e12 in the first field gives the Bx failure, and in the second field
    // the By failure.
    QTest::newRow("x equation") << "1e12 0.1 1.5 1.5" << sample << "Command8"
                                << "Singular Bx-matrix invertion to calculate solution values";
    QTest::newRow("y equation") << "0.1 1e12 1.5 1.5" << sample << "Command8"
                                << "Singular By-matrix invertion to calculate solution values";
}

// The message, then the run ends: the report is closed with every section
// written before, and the program exits with status 1.
void TestTamrikWindow::singularEndsTheRun()
{
    QFETCH(QString, errors);
    QFETCH(QString, points);
    QFETCH(QString, command);
    QFETCH(QString, message);
    // The input holds the title, the errors line, the points and the closing record 0 0 0.
    const QString input = write("singular.txt", "Singular\n" + errors.toStdString() + "\n" + points.toStdString() + "0 0 0\n");
    // The spy is attached before any click, so it catches the single emission from the failing
    // command.
    QSignalSpy ended(form_, &Form1::programEnded);
    choose(input, report());
    click("Command3");
    click(command);
    QCOMPARE(dialogs_.messages, QStringList({message}));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).toInt(), 1);
    QVERIFY(!form_->run().reportOpen());
    QVERIFY(!form_->isVisible());
    QVERIFY(!form_->form2()->isVisible());
    const std::string text = readString(report());
    QVERIFY(text.starts_with("        Mervantis\r\n    Singular\r\n"));
    if (message.contains("solution values")) {
        QVERIFY(text.find(" Qx-matrix, Qy-matrix") != std::string::npos);
        // A solution-values failure keeps the Qx/Qy section, with the report ending in "\r\n
        // \r\n"; an approximate-values failure leaves only the heading, the title and four spaces.
        QVERIFY(text.ends_with("\r\n \r\n"));
    } else {
        QCOMPARE(text, "        Mervantis\r\n    Singular\r\n    ");
    }
}

void TestTamrikWindow::endClosesReport()
{
    QSignalSpy ended(form_, &Form1::programEnded);
    choose(examples() + "sample.txt", report());
    click("Command3");
    click("Command7");
    click("Command8");
    // End emits programEnded with status 0, closes the report and hides the window.
    click("Command4");
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).toInt(), 0);
    QVERIFY(!form_->run().reportOpen());
    QVERIFY(!form_->isVisible());
    // Command7 ran before Command8, so the report matches the perturbed example.
    QCOMPARE(readString(report()), readString(examples() + "sample-perturb-report.txt"));

    // Closing the main window by its frame ends the run the same way, once.
    Form1 other(dialogs_);
    QSignalSpy otherEnded(&other, &Form1::programEnded);
    other.show();
    other.close();
    QCOMPARE(otherEnded.count(), 1);
    QCOMPARE(otherEnded.at(0).at(0).toInt(), 0);
    QVERIFY(dialogs_.messages.isEmpty());
}

void TestTamrikWindow::information()
{
    click("Command5");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].contains("Tamrik"));
    QVERIFY(dialogs_.messages[0].contains("educational"));
    QVERIFY(dialogs_.messages[0].contains("warranty"));
}

// Paths far wider than their labels keep their file names in view; no
// caption is cut.
void TestTamrikWindow::longPathsShowTheirFileNames()
{
    const QString folder = suitetest::longFolder(dir_.path());
    const QString input = folder + "/control-points.txt";
    const QString report = folder + "/affine.raf";
    // The input is created empty; choosing it only sets the labels, and nothing is read.
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    choose(input, report);
    suitetest::checkPathShown(form_, "Label1", input);
    suitetest::checkPathShown(form_, "Label2", report);
    suitetest::checkCaptionsFit(form_);
}

// The file commands, the steps of the computation in their row, then
// Information, Help and End; Enter on the focused "Help" opens the help,
// which reads out as printed.
void TestTamrikWindow::keyboardAndScreenReader()
{
    form_->activateWindow();
    // The tab order follows the rows: the file buttons, the three computing commands, then
    // Information, Help and End.
    suitetest::checkTabChain(form_, {"Command1", "Command2", "Command3", "Command7", "Command8", "Command5",
                                     "Command6", "Command4"});
    // Return on the focused Help button opens the help window.
    QTest::keyClick(form_->findChild<QPushButton*>("Command6"), Qt::Key_Return);
    suitetest::checkPrintWindow(form_->form2());
}

QTEST_MAIN(TestTamrikWindow)
#include "tst_tamrik_window.moc"
