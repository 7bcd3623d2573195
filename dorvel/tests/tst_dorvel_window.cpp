// The n-th root window driven as a student drives it, with scripted message
// boxes: the log on the left, the boxes on the right.
#include "form1.h"

#include "toolframe.h"
#include "twips.h"
#include "twipslayout.h"
#include "accessibilitysupport.h"
#include "pdfsupport.h"
#include "windowsupport.h"

#include <QScrollBar>
#include <QtTest>

using dorvel::Form1;

class TestDorvelWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(suitetest::openExposedWindow(form_, dialogs_)); }
    void cleanup() { suitetest::closeWindow(form_); }
    void startState();
    void designPositions();
    void runs_data();
    void runs();
    void longLogScrollsAndStays();
    void logPrinted();
    void enterRunsTheIteration();
    void typedValues_data();
    void typedValues();
    void tabGoesDownTheBoxes();
    void screenReaderReadsTheLog();
    void information();
    void endClosesTheWindow();
    void longValuesShowTheirStart();

private:
    QLineEdit* box(const QString& name) const { return form_->findChild<QLineEdit*>(name); }
    QString text(const QString& name) const { return suitetest::boxText(form_, name); }
    void type(const QString& name, const QString& text) { suitetest::typeInto(form_, name, text); }
    void click(const QString& name) { suitetest::clickButton(form_, name); }
    QStringList log() const { return suitetest::viewLines(*form_->log()); }

    shell::ScriptedDialogs dialogs_;
    Form1* form_ = nullptr;
};

void TestDorvelWindow::startState()
{
    QCOMPARE(form_->windowTitle(), "Calculate the n-root of a number [a]");
    auto* frame = form_->findChild<QGroupBox*>("Frame1");
    QCOMPARE(frame->title(), "Input/Output");
    QCOMPARE(frame->palette().color(QPalette::Window), QColor(0x00, 0xFF, 0xFF));
    struct Row {
        const char* label;
        const char* caption;
        const char* box;
        const char* start;
        QColor back;
    };
    const QColor input(0xC0, 0xFF, 0xC0);
    const Row rows[] = {
        {"Label1(0)", "Enter value of number [a]", "Text1(0)", " 7", input},
        {"Label1(1)", "Enter root order [n]", "Text1(1)", "2", input},
        {"Label1(2)", "Enter tolerance limit", "Text1(2)", " 0.00001", input},
        {"Label3", "Approximate value [Xo]", "Text1(3)", "1", input},
        {"Label4", "Number of max iterations", "Text3", "100", input},
        {"Label2(0)", "Computed value", "Text2(0)", "0", QColor(0xFF, 0xFF, 0xC0)},
        {"Label5", "Verification [a]^n", "Text4", "0", QColor(0xFF, 0xE0, 0xC0)},
    };
    for (const Row& row : rows) {
        auto* label = frame->findChild<QLabel*>(row.label);
        QVERIFY2(label, row.label);
        QCOMPARE(label->text(), row.caption);
        QCOMPARE(label->palette().color(QPalette::Window), row.back);
        QCOMPARE(label->frameShape(), QFrame::Box);
        QCOMPARE(text(row.box), row.start);
    }
    QVERIFY(box("Text2(0)")->isReadOnly());
    QVERIFY(box("Text4")->isReadOnly());
    QVERIFY(!box("Text3")->isReadOnly());
    QCOMPARE(form_->findChild<QPushButton*>("Command2")->text(), "Run Get Root");
    QCOMPARE(form_->findChild<QPushButton*>("Command3")->text(), "Information");
    QCOMPARE(form_->findChild<QPushButton*>("Command1")->text(), "End");
    QCOMPARE(form_->log()->lineCount(), 0);
}

void TestDorvelWindow::designPositions()
{
    auto* form = qobject_cast<shell::TwipsLayout*>(form_->layout());
    auto* frame = form_->findChild<QGroupBox*>("Frame1");
    auto* inner = qobject_cast<shell::TwipsLayout*>(frame->layout());
    QVERIFY(form && inner);
    QCOMPARE(form->designSize(), QSize(9525, 6015));
    QCOMPARE(form->designRect(frame).left(), 4800);
    // The log keeps to the part of the window left of the frame.
    const QRect log = form->designRect(form_->log());
    QVERIFY(log.left() >= 0 && log.left() + log.width() <= 4800);
    QVERIFY(form_->log()->geometry().right() < frame->geometry().left());
    const char* boxes[] = {"Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Text3", "Text2(0)", "Text4"};
    const char* labels[] = {"Label1(0)", "Label1(1)", "Label1(2)", "Label3", "Label4", "Label2(0)", "Label5"};
    for (int i = 0; i < 7; ++i) {
        const QRect b = inner->designRect(frame->findChild<QWidget*>(boxes[i]));
        const QRect l = inner->designRect(frame->findChild<QWidget*>(labels[i]));
        QCOMPARE(b.topLeft(), QPoint(2640, 360 + 360 * i));
        QCOMPARE(l.topLeft(), QPoint(120, 360 + 360 * i));
        QCOMPARE(b.height(), 375);
        QCOMPARE(l.height(), 375);
    }
    QCOMPARE(inner->designRect(frame->findChild<QWidget*>("Command2")).topLeft(), QPoint(120, 3240));
    QCOMPARE(inner->designRect(frame->findChild<QWidget*>("Command3")).topLeft(), QPoint(1920, 3240));
    QCOMPARE(inner->designRect(frame->findChild<QWidget*>("Command1")).topLeft(), QPoint(3600, 3240));
    QVERIFY(form_->width() >= shell::twipsToPixels(Form1::kWidthTwips, form_));
    QVERIFY(form_->height() >= shell::twipsToPixels(Form1::kHeightTwips, form_));
    form_->resize(1, 1);
    for (QPushButton* button : form_->findChildren<QPushButton*>()) {
        QVERIFY2(button->width() >= button->minimumSizeHint().width(), qPrintable(button->objectName()));
    }
}

void TestDorvelWindow::runs_data()
{
    QTest::addColumn<QStringList>("boxes");  // "Text1(0)=-8": boxes changed from their start texts
    QTest::addColumn<QStringList>("lines");  // the log, or for long logs its line count and last line
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("message");
    // Every row runs after the default run, whose 2.645751 and 7.000000 a
    // failing run must not leave beside its input.
    QTest::newRow("defaults") << QStringList{}
                              << QStringList{"  Iteration #  1  x = 4.000000 Delta = 3.000000",
                                             "  Iteration #  2  x = 2.875000 Delta = -1.125000",
                                             "  Iteration #  3  x = 2.654891 Delta = -0.220109",
                                             "  Iteration #  4  x = 2.645767 Delta = -0.009124",
                                             "  Iteration #  5  x = 2.645751 Delta = -0.000016",
                                             "  Iteration #  6  x = 2.645751 Delta = 0.000000"}
                              << "2.645751" << "7.000000" << "";
    QTest::newRow("a = 0") << QStringList{"Text1(0)=0"} << QStringList{} << "0.000000" << "0.000000" << "";
    QTest::newRow("a = -8, n = 3") << QStringList{"Text1(0)=-8", "Text1(1)=3"}
                                   << QStringList{"  Iteration #  1  x = -2.000000 Delta = -3.000000",
                                                  "  Iteration #  2  x = -2.000000 Delta = 0.000000"}
                                   << "-2.000000" << "-8.000000" << "";
    QTest::newRow("x0 = 0 divides by zero")
        << QStringList{"Text1(3)=0"} << QStringList{} << "" << ""
        << "Arithmetic error: division by zero in iteration 1: n x^(n-1) is 0 at x = 0; start from another "
           "approximate value [Xo]";
    QTest::newRow("no real power") << QStringList{"Text1(0)=-8", "Text1(1)=1.5"}
                                   << QStringList{"  Iteration #  1  x = -5.000000 Delta = -6.000000"} << ""
                                   << ""
                                   << "Arithmetic error: in iteration 2, -5 raised to the power 1.5 has no real "
                                      "value (a negative number to a power that is not whole)";
    QTest::newRow("overflow") << QStringList{"Text1(0)=1e300", "Text1(1)=100"}
                              << QStringList{"  Iteration #  1  x = 1" + QString(298, '0') + ".000000 Delta = 1" +
                                             QString(298, '0') + ".000000"}
                              << "" << ""
                              << "Overflow: in iteration 2, 1E+298 raised to the power 100 is beyond the range of "
                                 "a real";
    QTest::newRow("start of 1e300") << QStringList{"Text1(3)=1e300"} << QStringList{} << "" << ""
                                    << "Overflow: in iteration 1, 1E+300 raised to the power 2 is beyond the range "
                                       "of a real";
    QTest::newRow("a of 1e300 from a tiny start")
        << QStringList{"Text1(0)=1e300", "Text1(3)=1e-10"} << QStringList{} << "" << ""
                                     << "Overflow: in iteration 1, the correction is beyond the range of a real";
    QTest::newRow("no convergency") << QStringList{"Text3=3"}
                                    << QStringList{"  Iteration #  1  x = 4.000000 Delta = 3.000000",
                                                   "  Iteration #  2  x = 2.875000 Delta = -1.125000",
                                                   "  Iteration #  3  x = 2.654891 Delta = -0.220109"}
                                    << "" << "" << "No convergency";
}

void TestDorvelWindow::runs()
{
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    click("Command2");
    QCOMPARE(text("Text2(0)"), "2.645751");
    for (const QString& change : boxes) {
        type(change.section('=', 0, 0), change.section('=', 1));
    }
    click("Command2");
    QCOMPARE(dialogs_.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(log(), lines);
    QTEST(text("Text2(0)"), "root");
    QTEST(text("Text4"), "check");
    QCOMPARE(suitetest::nonFiniteTexts(form_), QStringList());
}

// A long log scrolls to its last line and is still all there after the
// window was hidden and shown again.
void TestDorvelWindow::longLogScrollsAndStays()
{
    type("Text1(0)", "-7");  // no real square root: the corrections never settle
    type("Text3", "500");
    click("Command2");
    QCOMPARE(dialogs_.messages, QStringList{"No convergency"});
    QCOMPARE(form_->log()->lineCount(), 500);
    QScrollBar* bar = form_->log()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    form_->hide();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    QCOMPARE(form_->log()->lineCount(), 500);
    QCOMPARE(QString::fromStdString(form_->log()->line(499)),
             "  Iteration #  500  x = 3.820587 Delta = 4.647245");
    // The next run starts a new log.
    type("Text3", "100");
    type("Text1(0)", "7");
    click("Command2");
    QCOMPARE(form_->log()->lineCount(), 6);
}

// The log is saved as PDF from its context menu, and printed with Ctrl+P
// from anywhere in the window (here from a box).
void TestDorvelWindow::logPrinted()
{
    click("Command2");
    QVERIFY(form_->log()->lineCount() > 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("log.pdf");
    dialogs_.files << pdf;
    QVERIFY(suitetest::chooseFromMenu(form_->log(), "Save as PDF..."));
    QCOMPARE(dialogs_.messages, QStringList());
    QVERIFY(suitetest::isPdfFile(pdf));
    if (suitetest::havePdfTools())
        QCOMPARE(suitetest::pdfLines(pdf), suitetest::comparableLines(log()));

    const QString printed = dir.filePath("printed.pdf");
    dialogs_.printers << printed;
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    box("Text1(0)")->setFocus();
    QTest::keyClick(box("Text1(0)"), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(dialogs_.printDialogs, 1);
    QVERIFY(suitetest::isPdfFile(printed));
}

void TestDorvelWindow::enterRunsTheIteration()
{
    type("Text1(0)", "27");
    type("Text1(1)", "3");
    QTest::keyClick(box("Text3"), Qt::Key_Return);
    QCOMPARE(text("Text2(0)"), "3.000000");
    QCOMPARE(text("Text4"), "27.000000");
    QCOMPARE(form_->log()->lineCount(), 8);
    QVERIFY(dialogs_.messages.isEmpty());
    // Enter with a refused box: the message, and the previous root gone.
    type("Text1(1)", "0");
    QTest::keyClick(box("Text1(1)"), Qt::Key_Enter);
    QCOMPARE(dialogs_.messages, QStringList{"Enter root order [n]: \"0\" must not be 0"});
    QCOMPARE(text("Text2(0)"), "");
    QCOMPARE(form_->log()->lineCount(), 0);
}

// Typing slips and values the iteration cannot use, in every input box: the
// message names the box by its label, nothing is computed, the previous
// root and check are emptied, and the focus goes to the box with its text
// selected.
void TestDorvelWindow::typedValues_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const struct {
        const char* box;
        const char* label;
    } boxes[] = {
        {"Text1(0)", "Enter value of number [a]"}, {"Text1(1)", "Enter root order [n]"},
        {"Text1(2)", "Enter tolerance limit"},     {"Text1(3)", "Approximate value [Xo]"},
        {"Text3", "Number of max iterations"},
    };
    for (const auto& b : boxes) {
        const QString label = b.label;
        for (const suitetest::TypingSlip& slip : suitetest::typingSlips()) {
            QTest::addRow("%s %s", b.box, slip.name) << b.box << slip.typed << label + ": " + slip.why;
        }
    }
    QTest::newRow("n zero") << "Text1(1)" << "0" << "Enter root order [n]: \"0\" must not be 0";
    QTest::newRow("tolerance zero") << "Text1(2)" << "0" << "Enter tolerance limit: \"0\" must be above 0";
    QTest::newRow("tolerance negative") << "Text1(2)" << "-1" << "Enter tolerance limit: \"-1\" must be above 0";
    QTest::newRow("maximum zero") << "Text3" << "0"
                                  << "Number of max iterations: \"0\" must be between 1 and 2147483647";
    QTest::newRow("maximum negative") << "Text3" << "-1"
                                      << "Number of max iterations: \"-1\" must be between 1 and 2147483647";
    QTest::newRow("maximum fraction") << "Text3" << "12.7" << "Number of max iterations: \"12.7\" is not a whole number";
}

void TestDorvelWindow::typedValues()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    click("Command2");
    QCOMPARE(text("Text2(0)"), "2.645751");
    type(box, typed);
    click("Command2");
    QCOMPARE(dialogs_.messages, QStringList{message});
    QCOMPARE(log(), QStringList());
    QCOMPARE(text("Text2(0)"), "");
    QCOMPARE(text("Text4"), "");
    QCOMPARE(text(box), typed);
    QCOMPARE(form_->focusWidget(), this->box(box));
    QCOMPARE(this->box(box)->selectedText(), typed);
}

void TestDorvelWindow::tabGoesDownTheBoxes()
{
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    QCOMPARE(suitetest::tabOrder(form_, "Text1(0)", 12),
             QStringList({"Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Text3", "Text2(0)", "Text4", "Command2",
                          "Command3", "Command1", "IterationLog", "Text1(0)"}));
}

// Every box is named by its label; the log goes by the window's caption and
// reads out the lines of the iteration.
void TestDorvelWindow::screenReaderReadsTheLog()
{
    auto* log = form_->findChild<shell::PrintView*>("IterationLog");
    QVERIFY(log);
    suitetest::checkPrintViewReadsOut(log);  // empty before a run
    QTest::keyClick(form_->findChild<QPushButton*>("Command2"), Qt::Key_Return);  // Enter presses "Run Get Root"
    QVERIFY(log->lineCount() > 2);
    suitetest::checkPrintViewReadsOut(log);
    suitetest::checkAccessibleNames(form_, {
        {"Text1(0)", "Enter value of number [a]"},
        {"Text4", "Verification [a]^n"},
        {"IterationLog", "Calculate the n-root of a number [a]"},
    });
}

void TestDorvelWindow::information()
{
    click("Command3");
    QCOMPARE(dialogs_.messages, QStringList{shell::noticeText("Dorvel")});
}

void TestDorvelWindow::endClosesTheWindow()
{
    click("Command1");
    QVERIFY(!form_->isVisible());
}

// A root and its check of fifteen whole digits with their sign show their
// start in the boxes; no caption is cut.
void TestDorvelWindow::longValuesShowTheirStart()
{
    type("Text1(0)", "-123456789012345");
    type("Text1(1)", "1");
    click("Command2");
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join('\n')));
    QVERIFY2(text("Text2(0)").startsWith("-123456789012345"), qPrintable(text("Text2(0)")));
    QVERIFY2(text("Text4").startsWith("-123456789012345"), qPrintable(text("Text4")));
    QVERIFY(suitetest::checkBoxesShowStart(form_, {"Text1(0)", "Text1(1)"}) >= 2);
    QVERIFY(!QTest::currentTestFailed());
    suitetest::checkCaptionsFit(form_);
}

QTEST_MAIN(TestDorvelWindow)
#include "tst_dorvel_window.moc"
