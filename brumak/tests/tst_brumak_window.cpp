// The statistics window driven as a user drives it, with scripted dialogs.
#include "form1.h"
#include "accessibilitysupport.h"
#include "windowsupport.h"

#include <QtTest>

using brumak::Form1;
using suitetest::readString;

namespace {

// Directory of the brumak example files; callers append file names to it directly, as in
// examples() + "sample.txt".
QString examples() { return suitetest::examplesDir("brumak"); }

}  // namespace

// Drives the statistics window through its buttons. File choices come from dialogs_ and message
// boxes are recorded there, so no test waits on a real dialog.
class TestBrumakWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, so each test starts from a freshly opened
    // window wired to dialogs_, and cleanup closes it afterwards.
    void init() { suitetest::openWindow(form_, dialogs_); }
    void cleanup() { suitetest::closeWindow(form_); }
    void startNeedsBothFiles();
    void sampleRun();
    void rowsFollowTheSets();
    void lastChoiceWins();
    void helpShowsSample();
    void information();
    void readErrorIsReported();
    void longValuesShowTheirStart();
    void hostileValues_data();
    void hostileValues();
    void tabFollowsTheRowsShown();
    void screenReaderNames();

private:
    // Box names carry the control-array index in parentheses, e.g. "Text4(0)" for the first
    // average.
    QString text(const QString& name) const { return suitetest::boxText(form_, name); }
    // isVisibleTo(form_) answers whether the box would show with the form, independent of the
    // form's own state. A name with no such child also gives false, so a !shown check passes for a
    // box that does not exist.
    bool shown(const QString& name) const
    {
        auto* w = form_->findChild<QWidget*>(name);
        return w && w->isVisibleTo(form_);
    }
    void click(const QString& name) { suitetest::clickButton(form_, name); }
    // Answers the input dialog with `input` and the report dialog with `output`, in that order.
    void choose(const QString& input, const QString& output) { suitetest::chooseFiles(dialogs_, form_, input, output); }
    QString write(const QString& name, const char* content) { return suitetest::writeFixture(dir_, name, content); }

    // Lives as long as the test object, so every test function writes its fixtures into the same
    // directory.
    QTemporaryDir dir_;
    // files holds the paths the next file dialogs return; messages collects the text of every
    // message box shown.
    shell::ScriptedDialogs dialogs_;
    Form1* form_ = nullptr;
};

// Before any choice, the input caption reads "  None". The helper gets one filter string per
// dialog: text files for the input, .raf files for the report.
void TestBrumakWindow::startNeedsBothFiles()
{
    QCOMPARE(form_->windowTitle(), "Compute statistics from one or more series of measurements");
    QCOMPARE(form_->findChild<QLabel*>("Label1")->text(), "  None");
    suitetest::checkStartNeedsBothFiles(form_, dialogs_, examples() + "sample.txt", dir_.filePath("r.raf"),
                                        {"All Files|*.*|Text Files|*.txt", "All Files|*.*|Random Files|*.raf"});
}

// Sample: 3 sets of 4 measurements. Covariance boxes are the lower triangle packed row by row (6
// cells), so Text6(0) and Text6(5) equal the variances of sets 1 and 3. Correlation boxes hold
// only the 3 cells below the diagonal.
void TestBrumakWindow::sampleRun()
{
    const QString report = dir_.filePath("r.raf");
    choose(examples() + "sample.txt", report);
    QCOMPARE(form_->findChild<QLabel*>("Label1")->text(), examples() + "sample.txt");
    QCOMPARE(form_->findChild<QLabel*>("Label2")->text(), report);
    click("Command3");
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join("|")));
    QCOMPARE(readString(report), readString(examples() + "sample-report.txt"));
    QCOMPARE(text("Text3(0)"), "3");
    QCOMPARE(text("Text2(1)"), "4");
    QCOMPARE(QStringList({text("Text4(0)"), text("Text4(1)"), text("Text4(2)")}),
             QStringList({"13.3525", "52.5825", "322.795"}));
    QCOMPARE(QStringList({text("Text5(0)"), text("Text5(1)"), text("Text5(2)")}),
             QStringList({"3.98255833333333", "3.20849166666666", "596.2459"}));
    QCOMPARE(QStringList({text("Text1(0)"), text("Text1(1)"), text("Text1(2)")}),
             QStringList({"1.99563481963342", "1.79122630247176", "24.4181469403393"}));
    QCOMPARE(text("Text6(0)"), "3.98255833333333");
    QCOMPARE(text("Text6(5)"), "596.2459");
    // Only the leading digits are fixed here; the rest of the box text is not compared.
    QVERIFY(text("Text6(1)").startsWith("-3.51934166666666"));
    QVERIFY(text("Text7(0)").startsWith("-0.98453214541675"));
    QCOMPARE(text("Text7(3)"), "0");  // row 4 was never filled
    // Each column has eight rows of boxes and captions; with three sets only rows 0 to 2 may show.
    for (int r = 0; r < 8; ++r) {
        QCOMPARE(shown(QString("Label13(%1)").arg(r)), r < 3);
        QCOMPARE(shown(QString("Label6(%1)").arg(r)), r < 3);
        QCOMPARE(shown(QString("Text4(%1)").arg(r)), r < 3);
    }
    // Label12 shows one row fewer than the sets: two of its rows for three sets.
    QVERIFY(shown("Label12(1)"));
    QVERIFY(!shown("Label12(2)"));
    QVERIFY(shown("Text6(5)"));
    QVERIFY(!shown("Text6(6)"));
    QVERIFY(shown("Text7(2)"));
    QVERIFY(!shown("Text7(3)"));

    // Pressed again: the report holds the second run only.
    click("Command3");
    QCOMPARE(readString(report), readString(examples() + "sample-report.txt"));
}

// The shown rows grow from two sets to five without reopening the window. Set 5 of five.txt is 5
// and 1, so its average box reads 3.
void TestBrumakWindow::rowsFollowTheSets()
{
    const QString two = write("two.txt", "2 2\n1 2\n3 5\n");
    const QString five = write("five.txt", "5 2\n1 2 3 4 5\n2 4 7 8 1\n");
    choose(two, dir_.filePath("r.txt"));
    click("Command3");
    QVERIFY(shown("Text4(1)"));
    QVERIFY(!shown("Text4(2)"));
    // Only the input dialog is answered again; the report path chosen earlier stays in force.
    dialogs_.files << five;
    click("Command1");
    click("Command3");
    QVERIFY(dialogs_.messages.isEmpty());
    QVERIFY(shown("Text4(4)"));
    QVERIFY(!shown("Text4(5)"));
    QCOMPARE(text("Text4(4)"), "3");
}

// first.txt is never written, so a clean Start proves the later choice was read. The second
// Command1 meets an empty dialog queue.
void TestBrumakWindow::lastChoiceWins()
{
    choose(dir_.filePath("first.txt"), dir_.filePath("r.txt"));
    dialogs_.files << examples() + "sample.txt";
    click("Command1");
    click("Command1");  // cancelled: nothing changes
    QCOMPARE(form_->findChild<QLabel*>("Label1")->text(), examples() + "sample.txt");
    click("Command3");
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(text("Text3(0)"), "3");
}

// Command6 opens the help window with the 7-line sample input. Closing it only hides it: a second
// press returns the same window, still with 7 lines, not 14.
void TestBrumakWindow::helpShowsSample()
{
    click("Command6");
    shell::PrintWindow* help = form_->form2();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), "Form2");
    QCOMPARE(int(help->view()->lineCount()), 7);
    QCOMPARE(QString::fromStdString(help->view()->line(2)),
             "   3, 4   <-------------- Number of random variables, number of survey data per variable");
    QCOMPARE(QString::fromStdString(help->view()->line(6)), "   15.69       50.67       320.83");
    suitetest::clickButton(help, "Command1");
    QVERIFY(!help->isVisible());
    click("Command6");
    QCOMPARE(form_->form2(), help);
    QVERIFY(help->isVisible());
    QCOMPARE(int(help->view()->lineCount()), 7);
}

void TestBrumakWindow::information()
{
    click("Command5");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].contains("educational"));
    QVERIFY(dialogs_.messages[0].contains("warranty"));
}

void TestBrumakWindow::readErrorIsReported()
{
    const QString input = write("short.txt", "2 3\n1 2\n3 4\n5\n");
    choose(input, dir_.filePath("r.txt"));
    click("Command3");
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(dialogs_.messages[0], input + ": line 4: the file ends where a number was expected");
    QCOMPARE(text("Text3(0)"), "2");
    QCOMPARE(text("Text4(0)"), "0");
    // The window stays usable: a good file runs next.
    dialogs_.files << examples() + "sample.txt";
    click("Command1");
    click("Command3");
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(text("Text4(0)"), "13.3525");
}

// Five sets of seven measurements: averages with fourteen decimals, small
// variances and negative correlations in E notation, each wider than its
// box.  Every box shows the start of its number (its sign and leading
// digits), in the window as it opens and maximized.
void TestBrumakWindow::longValuesShowTheirStart()
{
    // Column 1 sums to 206.11; 206.11 / 7 = 29.4442857142857, the expected Text4(0).
    const QString five = write("five-long.txt",
                               "5, 7\n"
                               "29.12  0.0012  -1234567.891  17.5  0.51\n"
                               "30.05  0.0019  -1234569.102  17.1  0.49\n"
                               "28.77  0.0011  -1234566.004  17.9  0.50\n"
                               "29.91  0.0017  -1234568.770  17.3  0.52\n"
                               "29.40  0.0013  -1234567.123  17.6  0.48\n"
                               "28.99  0.0015  -1234566.555  17.2  0.50\n"
                               "29.87  0.0016  -1234568.321  17.4  0.51\n");
    choose(five, dir_.filePath("r.txt"));
    click("Command3");
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(text("Text4(0)"), "29.4442857142857");
    QVERIFY(text("Text4(2)").startsWith("-1234567."));
    QVERIFY2(text("Text5(1)").startsWith("0.") || text("Text5(1)").contains("E-"), qPrintable(text("Text5(1)")));
    QVERIFY(text("Text7(1)").startsWith("-0.") || text("Text7(1)").startsWith("-"));
    // 2 counts, 3 x 5 of each set, 15 covariances and 10 correlations.
    int narrow = 0;
    // 2 counts + 3 × 5 per-set boxes + 5·6/2 = 15 covariance cells + 5·4/2 = 10 correlations = 42.
    // The helper reports misses as test failures, hence the currentTestFailed check after it.
    QCOMPARE(suitetest::checkBoxesShowStart(form_, {}, &narrow), 2 + 15 + 15 + 10);
    QVERIFY(!QTest::currentTestFailed());
    // At least one box must be narrower than its text, so the start-of-number check is exercised
    // on a cut-off value.
    QVERIFY(narrow > 0);
    suitetest::saveScreenshot(form_, "brumak-five-sets");
    suitetest::checkCaptionsFit(form_);
    QVERIFY(!QTest::currentTestFailed());
    form_->showMaximized();
    suitetest::saveScreenshot(form_, "brumak-five-sets-maximized");
    QCOMPARE(suitetest::checkBoxesShowStart(form_), 2 + 15 + 15 + 10);
    QVERIFY(!QTest::currentTestFailed());
    suitetest::checkCaptionsFit(form_);
}

// Values past what the statistics can carry: Start shows the message, and
// no box of the window shows a real past the range.
void TestBrumakWindow::hostileValues_data()
{
    // Row 1: 1e308 + 1e308 exceeds the largest double. Row 2: set 2 averages 0, so each deviation
    // is ±1e200 and its square 1e400 overflows. Row 3: deviations of ±0.5e-300 square to about
    // 2.5e-601, which underflows to 0. That gives set 2 a zero standard deviation, and the
    // correlation divides by it.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("sum of 1e308") << QByteArray("2 2\n1 1e308\n2 1e308\n")
                                  << "Overflow: the sum of set 2 is beyond the range of a real";
    QTest::newRow("squares of 1e200")
        << QByteArray("2 2\n1 1e200\n2 -1e200\n")
        << "Overflow: the sum of squared deviations of set 2 is beyond the range of a real";
    QTest::newRow("spread of 1e-300")
        << QByteArray("2 2\n1 1e-300\n2 2e-300\n")
        << "Arithmetic error: division by zero in the correlation of set 1 and set 2: set 2 has a standard "
           "deviation of 0";
}

void TestBrumakWindow::hostileValues()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString input = write("hostile.txt", content.constData());
    choose(input, dir_.filePath("r.txt"));
    click("Command3");
    // Exactly one message, the expected one. After it, no box and no part of the report may show
    // an infinite or NaN value.
    QCOMPARE(dialogs_.messages, QStringList{message});
    QCOMPARE(suitetest::nonFiniteTexts(form_), QStringList());
    QVERIFY(!suitetest::showsNonFinite(QString::fromLatin1(suitetest::readBytes(dir_.filePath("r.txt")))));
}

// The frame's commands, the two counts, then the results row by row: each
// set's average, variance, deviation and its row of the covariance matrix;
// the correlation matrix below.  Only the rows of the sets read are shown,
// and Tab follows them as they come and go.
void TestBrumakWindow::tabFollowsTheRowsShown()
{
    const QString two = write("two.txt", "2 2\n1 2\n3 5\n");
    choose(examples() + "sample.txt", dir_.filePath("r.raf"));
    click("Command3");
    // Window commands first, in this order, then the two count boxes.
    QStringList expected = {"Command1", "Command2", "Command3", "Command5", "Command6", "Command4",
                            "Text3(0)", "Text2(1)"};
    const auto addRows = [&expected](int sets) {
        for (int r = 0; r < sets; ++r) {
            expected << QString("Text4(%1)").arg(r) << QString("Text5(%1)").arg(r) << QString("Text1(%1)").arg(r);
            for (int c = 0; c <= r; ++c) {
                // Packed lower triangle including the diagonal: r = 2, c = 1 gives 2·3/2 + 1 = 4.
                expected << QString("Text6(%1)").arg(r * (r + 1) / 2 + c);
            }
        }
        for (int r = 1; r < sets; ++r) {
            for (int c = 0; c < r; ++c) {
                // Strict lower triangle: r = 2, c = 1 gives 2·1/2 + 1 = 2, the same cell
                // screenReaderNames calls "Correlation 3, 2".
                expected << QString("Text7(%1)").arg(r * (r - 1) / 2 + c);
            }
        }
    };
    addRows(3);
    form_->activateWindow();
    suitetest::checkTabChain(form_, expected);

    dialogs_.files << two;
    click("Command1");
    click("Command3");
    // Keeps the six commands and two counts, then rebuilds the rows for two sets.
    expected.resize(8);
    addRows(2);
    suitetest::checkTabChain(form_, expected);
}

// Each box goes by its column and row, not by the frame's caption.
void TestBrumakWindow::screenReaderNames()
{
    // Names are 1-based: Text4(1) is "Average 2", and Text6(4) is row 3, column 2 by the packing
    // used in tabFollowsTheRowsShown.
    suitetest::checkAccessibleNames(form_, {
        {"Text3(0)", "Number of Sets"},
        {"Text4(1)", "Average 2"},
        {"Text1(0)", "StdDev 1"},
        {"Text6(4)", "Covariance 3, 2"},
        {"Text7(2)", "Correlation 3, 2"},
    });
    click("Command6");
    suitetest::checkPrintWindow(form_->form2());
}

QTEST_MAIN(TestBrumakWindow)
#include "tst_brumak_window.moc"
