// The main window and the results window driven as a user drives them, with
// scripted dialogs.
#include "form1.h"
#include "testutil.h"
#include "accessibilitysupport.h"
#include "windowsupport.h"

#include <QtTest>

#include <string>

using hobrin::Form1;
using hobrintest::lines;
using suitetest::readString;

// Before each test, init opens a Form1 over dialogs_ and cleanup closes it. Paths queued in
// dialogs_.files answer the window's file choices, and dialogs_.messages collects every message it
// shows.
class TestHobrinWindow : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and before each data row, so every case starts
    // with a window that has no files chosen.
    void init() { suitetest::openWindow(form_, dialogs_); }
    void cleanup() { suitetest::closeWindow(form_); }
    void controls();
    void startNeedsBothFiles_data();
    void startNeedsBothFiles();
    void reportsOnTheResultsWindow();
    void failureLeavesTheWindowUsable();
    void millionEquations();
    void longPathsShowTheirFileNames();
    void keyboardAndScreenReader();

private:
    void click(const QString& name) { suitetest::clickButton(form_, name); }
    // Command4 takes the input path and Command5 takes the report path, both through the scripted
    // dialogs, as a user chooses them before pressing either start.
    void choose(const QString& input, const QString& output)
    {
        suitetest::chooseFiles(dialogs_, form_, input, output, "Command4", "Command5");
    }
    // form2() stays null until a start has run, so call this only after one.
    QStringList windowLines() const { return suitetest::viewLines(*form_->form2()->view()); }

    // The directory belongs to the test object and outlives each test, so "report.txt" can be left
    // over from an earlier one. That is why startNeedsBothFiles checks "guarded.txt", a name no
    // other test writes.
    QTemporaryDir dir_;
    shell::ScriptedDialogs dialogs_;
    Form1* form_ = nullptr;
};

void TestHobrinWindow::controls()
{
    QCOMPARE(form_->windowTitle(), "Least squares with matrix algebra & optimum algorithm options");
    auto* frame = form_->findChild<QGroupBox*>("Frame1");
    QVERIFY(frame);
    QCOMPARE(frame->title(), "Operations");
    const QList<QPair<QString, QString>> commands = {{"Command4", "Input file"},
                                                     {"Command5", "Output file"},
                                                     {"Command1", "Start matrix algebra"},
                                                     {"Command6", "Start optimum algorithm"},
                                                     {"Command3", "Information"},
                                                     {"Command2", "End"}};
    for (const auto& [name, caption] : commands) {
        QPushButton* b = frame->findChild<QPushButton*>(name);
        QVERIFY2(b, qPrintable(name));
        QCOMPARE(b->text(), caption);
    }
    // These are all of Form1's buttons, not just the ones in the frame, so six means no other
    // button exists anywhere on the window.
    QCOMPARE(form_->findChildren<QPushButton*>().size(), commands.size());  // no help command
    // Before any choice, both path labels read "   None".
    QCOMPARE(form_->findChild<QLabel*>("Label1")->text(), "   None");
    QCOMPARE(form_->findChild<QLabel*>("Label2")->text(), "   None");
    choose(dir_.filePath("a.txt"), dir_.filePath("b.txt"));
    // There is one filter entry per dialog opened, input first and then report, and both use the
    // same filter.
    QCOMPARE(dialogs_.filters, QStringList({"All Files|*.*|Text Files|*.txt", "All Files|*.*|Text Files|*.txt"}));
    QCOMPARE(form_->findChild<QLabel*>("Label2")->text(), dir_.filePath("b.txt"));
    click("Command3");
    QVERIFY(dialogs_.messages.last().contains("Hobrin"));
    QVERIFY(dialogs_.messages.last().contains("warranty"));
}

void TestHobrinWindow::startNeedsBothFiles_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("withInput");
    QTest::addColumn<bool>("withOutput");
    // Each start is pressed with neither file, with the input only and with the report only.
    // Choosing both is not guarded, and the later tests cover it.
    for (const char* start : {"Command1", "Command6"}) {
        QTest::addRow("%s, nothing chosen", start) << start << false << false;
        QTest::addRow("%s, input only", start) << start << true << false;
        QTest::addRow("%s, output only", start) << start << false << true;
    }
}

void TestHobrinWindow::startNeedsBothFiles()
{
    QFETCH(QString, start);
    QFETCH(bool, withInput);
    QFETCH(bool, withOutput);
    const QString report = dir_.filePath("guarded.txt");
    if (withInput) {
        dialogs_.files << hobrintest::examples() + "small.txt";
        click("Command4");
    }
    if (withOutput) {
        dialogs_.files << report;
        click("Command5");
    }
    click(start);
    // A guarded start shows exactly this one message, writes no report and never creates the
    // results window.
    QCOMPARE(dialogs_.messages, QStringList({"Enter first the input and output files"}));
    QVERIFY(!QFile::exists(report));
    QVERIFY(!form_->form2());
}

void TestHobrinWindow::reportsOnTheResultsWindow()
{
    const QString report = dir_.filePath("report.txt");
    choose(hobrintest::examples() + "small.txt", report);
    // Command1 is the matrix algebra start. Its window text is checked against the test data, and
    // its report against the example.
    click("Command1");
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join('\n')));
    shell::PrintWindow* results = form_->form2();
    QVERIFY(results);
    QCOMPARE(results->objectName(), "Form2");
    QCOMPARE(results->windowTitle(), "Results");
    QVERIFY(results->isVisible());
    QCOMPARE(windowLines(), lines(readString(hobrintest::testData() + "small-matrix-window.txt")));
    QCOMPARE(readString(report), readString(hobrintest::examples() + "small-matrix-report.txt"));

    // "Return" hides; the next run shows the window again, cleared.
    suitetest::clickButton(results, "Command1");
    QVERIFY(!results->isVisible());
    click("Command6");
    // The second start reuses the same results window object rather than making a new one.
    QCOMPARE(form_->form2(), results);
    QVERIFY(results->isVisible());
    QCOMPARE(windowLines(), lines(readString(hobrintest::testData() + "small-optimum-window.txt")));
    QCOMPARE(readString(report), readString(hobrintest::examples() + "small-optimum-report.txt"));
    QVERIFY(dialogs_.messages.isEmpty());
}

void TestHobrinWindow::failureLeavesTheWindowUsable()
{
    const QString report = dir_.filePath("report.txt");
    choose(hobrintest::examples() + "small.txt", report);
    click("Command1");
    // More than ten lines shows the first run really filled the window before the failure.
    QVERIFY(form_->form2()->view()->lineCount() > 10);
    const std::string earlier = readString(report);
    QVERIFY(!earlier.empty());

    const QString bad = dir_.filePath("bad.txt");
    QVERIFY(suitetest::writeFile(bad, "4 2\n1 1 3 1\n1 2 4 0\n1 3 5 1\n1 4 6 1\n"));
    dialogs_.files << bad;
    click("Command4");
    click("Command1");
    // The matrix start stops with a single message.
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages[0], bad + ": line 3, field 4: the standard deviation of equation 2 is 0; it must be "
                                         "above 0 (the weight is 1 / sigma^2)");
    // The earlier results are gone from the window; the report of the last
    // complete run stays as it was.
    QCOMPARE(form_->form2()->view()->lineCount(), std::int64_t(0));
    QCOMPARE(readString(report), earlier);

    // The optimum algorithm echoes the equations it read before the stop.
    click("Command6");
    // The optimum start fails the same way and adds a second message.
    QCOMPARE(dialogs_.messages.size(), 2);
    const QStringList shown = windowLines();
    // The window ends with the heading, equation 1 and equation 2 as far as it was read. Equation
    // 2 is the line whose sigma stopped the run.
    QCOMPARE(shown.mid(shown.size() - 3),
             QStringList({"  B-matrix, f, Sigma", " 1          1           3           1 ",
                          " 1          2           4           0 "}));

    // A good problem runs next.
    dialogs_.files << hobrintest::examples() + "larger.txt";
    // A newly chosen input replaces the bad one, and the report path stays as chosen.
    click("Command4");
    click("Command6");
    // No new message means the run completed.
    QCOMPARE(dialogs_.messages.size(), 2);
    QCOMPARE(readString(report), readString(hobrintest::examples() + "larger-optimum-report.txt"));
}

void TestHobrinWindow::millionEquations()
{
    // With n = 1, equation i has coefficient 1 + i % 3, observation i % 97 and sigma 1.
    const int m = 1000000;
    std::string problem = std::to_string(m) + " 1\n";
    // About twelve bytes per line covers the longest line, "3 96 1\n", with room to spare.
    problem.reserve(std::size_t(m) * 12);
    for (int i = 1; i <= m; ++i) {
        problem += std::to_string(1 + i % 3) + ' ' + std::to_string(i % 97) + " 1\n";
    }
    const QString input = dir_.filePath("million.txt");
    QVERIFY(suitetest::writeFile(input, problem));
    // The text is freed before the run, so the test holds only the file.
    problem = std::string();
    choose(input, dir_.filePath("million-report.txt"));
    click("Command6");
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join('\n')));

    shell::PrintView* view = form_->form2()->view();
    // 8 heading lines, the echo, the sections; from index 1000 on an index
    // fills its Tab(5) and the residual goes to the next line.
    const std::int64_t residualLines = m + (m - 999);
    // residualLines counts one line per equation plus a second line for each index from 1000 to m.
    // For m = 1000000 that is 1000000 + 999001.
    QCOMPARE(view->lineCount(), 8 + m + 3 + 3 + 2 + residualLines + 3 + 3);
    // This is the last echoed equation, i = 1000000. Here 1 + 1000000 % 3 = 2 and 1000000 % 97 =
    // 27, so the line shows 2, 27 and sigma 1.
    QCOMPARE(QString::fromStdString(view->line(8 + m - 1)), " 2          27          1 ");
    QCOMPARE(QString::fromStdString(view->line(view->lineCount() - 1)), " 1  20.57103       0.01544");
    QCOMPARE(QString::fromStdString(view->line(view->lineCount() - 8)), " 1000000");
    QCOMPARE(QString::fromStdString(view->line(view->lineCount() - 7)), "    14.14206");
    // Compact: the text and one offset per line, no per-line objects.
    QVERIFY(view->storageBytes() < std::size_t(view->lineCount()) * 40);

    // Scrolled to the end and painted, the window shows its last lines and
    // still takes commands.
    view->scrollToEnd();
    // Grabbing paints the window at the end of a million-line view, and the image must not be
    // null.
    const QImage shot = form_->form2()->grab().toImage();
    QVERIFY(!shot.isNull());
    // After painting, Return still hides the window.
    suitetest::clickButton(form_->form2(), "Command1");
    QVERIFY(!form_->form2()->isVisible());
}

// Paths far wider than their labels keep their file names in view; no
// caption is cut.
void TestHobrinWindow::longPathsShowTheirFileNames()
{
    const QString folder = suitetest::longFolder(dir_.path());
    const QString input = folder + "/equations.txt";
    const QString report = folder + "/solution.txt";
    // An empty input file is enough, since only the displayed paths are checked.
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    choose(input, report);
    // The file name at the end of each long path must stay visible in its label.
    suitetest::checkPathShown(form_, "Label1", input);
    suitetest::checkPathShown(form_, "Label2", report);
    suitetest::saveScreenshot(form_, "hobrin-long-paths");
    // Each button caption must fit within its button.
    suitetest::checkCaptionsFit(form_);
}

// The file commands, the two starts in their row, then Information and End;
// Enter on a focused start presses it, and the results read out as printed.
void TestHobrinWindow::keyboardAndScreenReader()
{
    form_->activateWindow();
    // Tab visits the two file commands, the two starts, then Information and End.
    suitetest::checkTabChain(form_, {"Command4", "Command5", "Command1", "Command6", "Command3", "Command2"});
    choose(hobrintest::examples() + "small.txt", dir_.filePath("report.txt"));
    // Return on the focused matrix start presses it just as a click would.
    QTest::keyClick(form_->findChild<QPushButton*>("Command1"), Qt::Key_Return);
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join('\n')));
    // The results must read out to a screen reader as they were printed.
    suitetest::checkPrintWindow(form_->form2());
}

// QTEST_MAIN creates the QApplication that widgets, grabbing and key clicks require.
QTEST_MAIN(TestHobrinWindow)
#include "tst_hobrin_window.moc"
