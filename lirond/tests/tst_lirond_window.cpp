// The simulation window driven as a user drives it, with scripted dialogs
// and scripted draws.
#include "form1.h"
#include "simulation.h"
#include "toolframe.h"
#include "accessibilitysupport.h"
#include "windowsupport.h"

#include <QtTest>

#include <memory>

using lirond::Form1;
using suitetest::readString;
using suitetest::reportLines;

namespace {

// The folder of expected report files, which are compared byte for byte with what Start writes.
QString examples() { return suitetest::examplesDir("lirond"); }


// The print window after Start with the start texts when every draw is 0. The start is -3, and
// each swap takes position 1, so values 2..10 of grid order move up one place and the smallest,
// -1.763004, ends last.
const QString kWindowN10 = QString::fromUtf8("     The Input values are as follows:\n"
                                             "     ==============================\n"
                                             "    N =  10 \n"
                                             "    Mean = 0.000000\n"
                                             "    \xCF\x83 =  1 \n"
                                             "     The simulated values are as follows:\n"
                                             "     ==============================\n"
                                             "    Max = 1.475842\n"
                                             "    Min = -1.763004\n"
                                             "    Median = 0.085913\n"
                                             "    The range = 3.238846\n"
                                             "     1    -0.887460\n"
                                             "     2    -0.563846\n"
                                             "     3    -0.291213\n"
                                             "     4    -0.038965\n"
                                             "     5    0.210790\n"
                                             "     6    0.474671\n"
                                             "     7    0.777282\n"
                                             "     8    1.177558\n"
                                             "     9    1.475842\n"
                                             "     10   -1.763004\n"
                                             "    Variance of simulated values = 0.985375");

}  // namespace

// Drives a Form1 through its named child widgets. ScriptedDialogs answers file choices and
// collects messages, and ScriptedRandom gives the draws, so every result can be compared with an
// exact text.
class TestLirondWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startTextsAndCaptions();
    void startWithoutFileShowsTheWindowOnly();
    void fileIsChosenOnce();
    void startWritesTheChosenFile();
    void eachStartRewritesTheFile();
    void refusedCounts_data();
    void refusedCounts();
    void typedValues_data();
    void typedValues();
    void fileThatCannotBeCreated();
    void smallSigma();
    void overflowLeavesNoResults();
    void returnHidesAndStartShowsAgain();
    void information();
    void endClosesTheWindows();
    void longPathShowsItsFileName();
    void tabFollowsTheScreen();
    void enterStarts_data();
    void enterStarts();
    void screenReaderNames();

private:
    QLineEdit* box(const QString& name) const { return form_->findChild<QLineEdit*>(name); }
    QLabel* label(const QString& name) const { return form_->findChild<QLabel*>(name); }
    QPushButton* button(const QString& name) const { return form_->findChild<QPushButton*>(name); }
    void click(const QString& name) { suitetest::clickButton(form_, name); }
    void type(const QString& count, const QString& sigma, const QString& mean)
    {
        box("Text4")->setText(count);
        box("Text5")->setText(sigma);
        box("Text1")->setText(mean);
    }
    void chooseFile(const QString& path) { suitetest::chooseFile(dialogs_, form_, "Command4", path); }
    // Makes a new window whose draws are `draws`.
    void restart(std::vector<double> draws)
    {
        // The old window is deleted before random_ is replaced, because Form1 keeps a reference to
        // its random source.
        cleanup();
        random_ = std::make_unique<shell::ScriptedRandom>(std::move(draws));
        form_ = new Form1(dialogs_, *random_);
        form_->show();
    }
    // '<no Form2>' makes a comparison fail visibly when Start never created the print window.
    QString windowText() const { return form_->form2() ? form_->form2()->view()->text() : QString("<no Form2>"); }

    std::unique_ptr<QTemporaryDir> dir_;  // a new folder for every test
    // Reset in init, so queued answers and collected messages never carry over between tests.
    shell::ScriptedDialogs dialogs_;
    std::unique_ptr<shell::ScriptedRandom> random_;
    // Owned here and deleted by cleanup or restart.
    Form1* form_ = nullptr;
};

void TestLirondWindow::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = shell::ScriptedDialogs();
    // Every test starts from a draw of 0, which puts the start at -3 and gives kWindowN10.
    restart({0.0});
}

void TestLirondWindow::cleanup()
{
    delete form_;
    form_ = nullptr;
}

void TestLirondWindow::startTextsAndCaptions()
{
    QCOMPARE(form_->windowTitle(), "Simulation of normally distributed values");
    QCOMPARE(form_->findChild<QGroupBox*>("Frame1")->title(), "Operations");
    QCOMPARE(label("Label3")->text(), "Number of values");
    QCOMPARE(label("Label4")->text(), "Sigma");
    QCOMPARE(label("Label2")->text(), "Mean");
    QCOMPARE(label("Label1")->text(), "File - none");
    QCOMPARE(box("Text4")->text(), "10");
    QCOMPARE(box("Text5")->text(), "1");
    QCOMPARE(box("Text1")->text(), "0");
    QCOMPARE(button("Command1")->text(), "Start");
    QCOMPARE(button("Command4")->text(), "Enter file");
    QCOMPARE(button("Command3")->text(), "Information");
    QCOMPARE(button("Command2")->text(), "End");
    QVERIFY(!form_->fileChosen());
    // No print window exists before the first Start.
    QCOMPARE(form_->form2(), nullptr);
}

void TestLirondWindow::startWithoutFileShowsTheWindowOnly()
{
    click("Command1");
    QVERIFY(dialogs_.messages.isEmpty());
    shell::PrintWindow* form2 = form_->form2();
    QVERIFY(form2);
    QVERIFY(form2->isVisible());
    QCOMPARE(form2->windowTitle(), "Print Data");
    QCOMPARE(windowText(), kWindowN10);
    // Without a chosen file, nothing is written into the folder.
    QVERIFY(QDir(dir_->path()).isEmpty());
    // Start again: the window is cleared first, not added to.
    click("Command1");
    QCOMPARE(windowText(), kWindowN10);
}

void TestLirondWindow::fileIsChosenOnce()
{
    click("Command4");  // cancelled: nothing chosen
    QCOMPARE(label("Label1")->text(), "File - none");
    QVERIFY(!form_->fileChosen());
    const QString path = dir_->filePath("first.txt");
    chooseFile(path);
    QCOMPARE(label("Label1")->text(), path);
    QVERIFY(form_->fileChosen());
    chooseFile(dir_->filePath("second.txt"));
    QCOMPARE(dialogs_.messages, QStringList{" You must close the opened file first"});
    QCOMPARE(label("Label1")->text(), path);
    QCOMPARE(form_->filePath(), path);
    // The second choice was never asked: its answer is still queued.
    QCOMPARE(dialogs_.files, QStringList{dir_->filePath("second.txt")});
    QCOMPARE(dialogs_.filters, QStringList({"All Files|*.*|Text Files|*.txt", "All Files|*.*|Text Files|*.txt"}));
    // Choosing writes nothing; the file is created by "Start".
    QVERIFY(!QFile::exists(path));
}

void TestLirondWindow::startWritesTheChosenFile()
{
    // The first draw, 0.75, gives the start -(3 + 0.75/2) = -3.375; the draws after it go to the
    // shuffle.
    restart({0.75, 0.3, 0.9, 0.05});
    const QString path = dir_->filePath("values.txt");
    chooseFile(path);
    type("11", "2.5", "1000");
    click("Command1");
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(readString(path), readString(examples() + "n11-report.txt"));

    // The window has the figures and values of the file, without its blank
    // lines and headings, and with the mean masked.
    const QStringList file = reportLines(path);
    const QStringList window = windowText().split('\n');
    QCOMPARE(window[0], "     The Input values are as follows:");
    QCOMPARE(window[3], "    Mean = 1000.000000");
    QCOMPARE(file[3], "    Mean =  1000 ");
    QCOMPARE(window.mid(7, 4), file.mid(8, 4));    // Max, Min, Median, range
    QCOMPARE(window.mid(11, 11), file.mid(15, 11));  // the values
    QCOMPARE(window.last(), file.last());            // the same spread figure
    QCOMPARE(window.size(), 23);
}

void TestLirondWindow::eachStartRewritesTheFile()
{
    const QString path = dir_->filePath("values.txt");
    chooseFile(path);
    click("Command1");
    // Each Start creates the chosen file anew, so the N = 2 report replaces the N = 10 one instead
    // of following it.
    QCOMPARE(readString(path), readString(examples() + "n10-report.txt"));
    type("2", "1", "0");
    click("Command1");
    QCOMPARE(readString(path), readString(examples() + "n2-report.txt"));
    QVERIFY(dialogs_.messages.isEmpty());
}

// A refused first Start: nothing else happens, and the window stays usable.
void TestLirondWindow::refusedCounts_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("one") << "1" << "   Number of values must be greater than 1";
    QTest::newRow("a fraction") << "12.7" << "Number of values: \"12.7\" is not a whole number";
    QTest::newRow("empty") << "" << "Number of values: the box is empty";
    // The expected text is the program's own message, so the row follows kMaxValues.
    QTest::newRow("above the bound") << "501" << QString::fromStdString(lirond::kTooManyValuesMessage);
    QTest::newRow("a million") << "1000000" << QString::fromStdString(lirond::kTooManyValuesMessage);
}

void TestLirondWindow::refusedCounts()
{
    QFETCH(QString, count);
    QFETCH(QString, message);
    const QString path = dir_->filePath("values.txt");
    chooseFile(path);
    type(count, "1", "0");
    click("Command1");
    // Exactly one message is shown, the count's: the count is refused before any draw.
    QCOMPARE(dialogs_.messages, QStringList{message});
    // Nothing else happens: no window, no file, no draw.
    QCOMPARE(form_->form2(), nullptr);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(random_->drawn(), std::size_t(0));
    // The window stays usable.
    type("10", "1", "0");
    click("Command1");
    // The second Start adds no message and writes the file chosen before the refused one.
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(readString(path), readString(examples() + "n10-report.txt"));
}

// Typing slips and values the simulation cannot use, in every box: the
// message names the box by its label, nothing is drawn or written, the
// previous results are gone from the print window, and the focus is on the
// box with its text selected.
void TestLirondWindow::typedValues_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const struct {
        const char* box;
        const char* label;
    } boxes[] = {{"Text4", "Number of values"}, {"Text5", "Sigma"}, {"Text1", "Mean"}};
    for (const auto& b : boxes) {
        const QString label = b.label;
        const auto row = [&](const char* name, const QString& typed, const QString& why) {
            // Every box gets every shared typing slip, and each message starts with the box's
            // label, as in 'Sigma: '.
            QTest::addRow("%s %s", b.box, name) << b.box << typed << label + ": " + why;
        };
        for (const suitetest::TypingSlip& slip : suitetest::typingSlips()) {
            row(slip.name, slip.typed, slip.why);
        }
    }
    QTest::newRow("sigma zero") << "Text5" << "0" << "Sigma: \"0\" must be above 0";
    QTest::newRow("sigma negative") << "Text5" << "-1" << "Sigma: \"-1\" must be above 0";
    QTest::newRow("N fraction") << "Text4" << "12.7" << "Number of values: \"12.7\" is not a whole number";
    // 0 and 1 fail the count bound, not the form, so their message is the program's own, without a
    // label.
    QTest::newRow("N zero") << "Text4" << "0" << "   Number of values must be greater than 1";
    QTest::newRow("N one") << "Text4" << "1" << "   Number of values must be greater than 1";
    QTest::newRow("N above the bound") << "Text4" << "501" << QString::fromStdString(lirond::kTooManyValuesMessage);
    // 2147483648 is one above the largest 32-bit int.
    QTest::newRow("N beyond 32 bits")
        << "Text4" << "2147483648"
        << "Number of values: \"2147483648\" is outside the 32-bit range -2147483648 to 2147483647";
}

void TestLirondWindow::typedValues()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const QString path = dir_->filePath("values.txt");
    chooseFile(path);
    click("Command1");
    QCOMPARE(windowText(), kWindowN10);
    // The draws used by the first Start; the refused Start must add none.
    const std::size_t drawn = random_->drawn();
    // The file is overwritten with known text after the first Start, so that any write by the
    // refused Start would show.
    QVERIFY(suitetest::writeFile(path, "earlier\r\n"));

    suitetest::typeInto(form_, box, typed);
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList{message});
    // Nothing drawn, the file untouched, the previous results gone.
    QCOMPARE(random_->drawn(), drawn);
    QCOMPARE(readString(path), std::string("earlier\r\n"));
    // A refused Start empties the print window, so old results never stand beside new input.
    QCOMPARE(windowText(), QString());
    QCOMPARE(this->box(box)->text(), typed);
    QCOMPARE(form_->focusWidget(), this->box(box));
    QCOMPARE(this->box(box)->selectedText(), typed);
}

void TestLirondWindow::fileThatCannotBeCreated()
{
    // The folder does not exist, so the file cannot be created.
    const QString path = dir_->filePath("missing folder/values.txt");
    chooseFile(path);
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].contains(path), qPrintable(dialogs_.messages[0]));
    // The results are still shown in full.
    QCOMPARE(windowText(), kWindowN10);
    QVERIFY(!QFile::exists(path));
    // Not open, so not chosen: another file may be chosen and is written.
    QVERIFY(dialogs_.messages[0].contains("Choose another file with \"Enter file\""));
    // A failed creation leaves no file chosen and the label back at 'File - none', so Enter file
    // is accepted again.
    QVERIFY(!form_->fileChosen());
    QCOMPARE(label("Label1")->text(), "File - none");
    const QString other = dir_->filePath("values.txt");
    chooseFile(other);
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(QFile::exists(other));
}

// A sigma far below 1 is printed unmasked, without a zero before the
// point, and scales the whole spread.
void TestLirondWindow::smallSigma()
{
    type("5", "0.001", "7.25");
    click("Command1");
    QVERIFY(dialogs_.messages.isEmpty());
    const QStringList lines = windowText().split('\n');
    QCOMPARE(lines[3], "    Mean = 7.250000");
    QCOMPARE(lines[4], QString::fromUtf8("    \xCF\x83 =  .001 "));
    // The range 0.002518 is about 2.518 units of the standard grid scaled by sigma 0.001; every
    // figure sits within thousandths of 7.25.
    QCOMPARE(lines.mid(7, 4), QStringList({"    Max = 7.251076", "    Min = 7.248557", "    Median = 7.250163",
                                           "    The range = 0.002518"}));
    // The spread also scales with sigma, and six decimals leave it three significant digits here.
    QCOMPARE(lines.last(), "    Variance of simulated values = 0.000985");
}

void TestLirondWindow::overflowLeavesNoResults()
{
    click("Command1");
    // Sigma 1e200 gives finite values whose squares overflow, so the spread is refused.
    type("10", "1e200", "0");
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    // The message starts with the error's kind.
    QVERIFY2(dialogs_.messages[0].startsWith("Overflow:"), qPrintable(dialogs_.messages[0]));
    // No earlier results stand next to the new input.
    QCOMPARE(windowText(), QString());
    // 1e999 is beyond a double already as typed in the box.
    type("10", "1e999", "0");
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 2);
    QVERIFY(dialogs_.messages[1].contains("beyond the range of a real"));
    // The values stay finite here, but their squared distances from the mean, around 1e601,
    // overflow the spread.
    type("10", "1e300", "-1.7e308");
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 3);
    QVERIFY(dialogs_.messages[2].contains("beyond the range of a real"));
    QCOMPARE(windowText(), QString());
    // No box and no print view may show a non-finite text after any refusal.
    QCOMPARE(suitetest::nonFiniteTexts(form_), QStringList());
    QCOMPARE(suitetest::nonFiniteTexts(form_->form2()), QStringList());
}

void TestLirondWindow::returnHidesAndStartShowsAgain()
{
    click("Command1");
    shell::PrintWindow* form2 = form_->form2();
    // Command1 of the print window hides it, and its view keeps the results.
    suitetest::clickButton(form2, "Command1");
    QVERIFY(!form2->isVisible());
    QCOMPARE(windowText(), kWindowN10);  // hidden, not cleared
    click("Command1");
    // Start reuses the same print window instead of creating another.
    QCOMPARE(form_->form2(), form2);
    QVERIFY(form2->isVisible());
    QCOMPARE(windowText(), kWindowN10);
}

void TestLirondWindow::information()
{
    click("Command3");
    // Information shows the shared notice text for the program's name.
    QCOMPARE(dialogs_.messages, QStringList{shell::noticeText("Lirond")});
}

void TestLirondWindow::endClosesTheWindows()
{
    click("Command1");
    QVERIFY(form_->form2()->isVisible());
    click("Command2");
    // End hides both windows, the print window included.
    QVERIFY(!form_->isVisible());
    QVERIFY(!form_->form2()->isVisible());
}

// A path far wider than its label keeps its file name in view; no caption
// is cut.
void TestLirondWindow::longPathShowsItsFileName()
{
    const QString path = suitetest::longFolder(dir_->path()) + "/values.txt";
    chooseFile(path);
    // The label must keep the file name in view when the path is wider than the label.
    suitetest::checkPathShown(form_, "Label1", path);
    suitetest::checkCaptionsFit(form_);
}

// Down the boxes, the file command, then the commands along the bottom row.
void TestLirondWindow::tabFollowsTheScreen()
{
    form_->activateWindow();
    suitetest::checkTabChain(form_, {"Text4", "Text5", "Text1", "Command4", "Command1", "Command3", "Command2"});
}

void TestLirondWindow::enterStarts_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("number of values") << "Text4";
    QTest::newRow("sigma") << "Text5";
    QTest::newRow("mean") << "Text1";
}

// Enter in any box starts the simulation, as "Start" does.
void TestLirondWindow::enterStarts()
{
    QFETCH(QString, box);
    // Return in a box holding the start texts gives the same print window as Start.
    QTest::keyClick(this->box(box), Qt::Key_Return);
    QVERIFY(dialogs_.messages.isEmpty());
    QVERIFY(form_->form2() && form_->form2()->isVisible());
    QCOMPARE(windowText(), kWindowN10);
}

void TestLirondWindow::screenReaderNames()
{
    // Each pair names a box and the label text a screen reader must give it.
    suitetest::checkAccessibleNames(form_, {
        {"Text4", "Number of values"},
        {"Text1", "Mean"},
    });
    // Enter on the focused "Start" presses it.
    QTest::keyClick(button("Command1"), Qt::Key_Return);
    suitetest::checkPrintWindow(form_->form2());
}

QTEST_MAIN(TestLirondWindow)
#include "tst_lirond_window.moc"
