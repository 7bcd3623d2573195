// The orientation-matrix window driven as a user drives it, with scripted
// dialogs.
#include "form1.h"
#include "accessibilitysupport.h"
#include "windowsupport.h"

#include <QtTest>

using fendric::Form1;
using suitetest::readString;

namespace {

QString examples() { return suitetest::examplesDir("fendric"); }

const QStringList kHelpMatrix = {"0.999984798215358",     "1.77317907013559E-03", "-5.22103190712774E-03",
                                 "-1.48455558416395E-03", "0.998497618738956",    "5.47750076891995E-02",
                                 "5.31031382382817E-03",  "-0.054766424099256",   "0.998485072176081"};

}  // namespace

class TestFendricWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { suitetest::openWindow(form_, dialogs_); }
    void cleanup() { suitetest::closeWindow(form_); }
    void controls();
    void helpExampleBothWays();
    void typedMatrixIsReadAsTyped();
    void omega120BothWays();
    void matrixWithoutAnglesWritesNothing();
    void hostileTypedValues_data();
    void hostileTypedValues();
    void typedSlips_data();
    void typedSlips();
    void mixedFileInOrder();
    void secondInputKeptOnNo();
    void secondInputClosesTheFirstOnYes();
    void secondInputClosedThenCancelled();
    void enterWithoutInput();
    void endOfFileWithoutEndRow();
    void malformedRowClosesTheInput();
    void unreadableInput();
    void reportOnceAndKeptOpen();
    void unwritableReport();
    void reportThatFillsTheDisk();
    void help();
    void longValuesShowTheirStart();
    void tabFollowsTheScreen();
    void enterCalculates();
    void screenReaderNames();

private:
    QString text(const QString& name) const { return suitetest::boxText(form_, name); }
    QStringList texts(const QString& array, int count) const { return suitetest::boxTexts(form_, array, 0, count); }
    void type(const QString& array, const QStringList& values) { suitetest::setBoxTexts(form_, array, values); }
    void click(const QString& name) { suitetest::clickButton(form_, name); }
    QString label(const QString& name) const { return suitetest::labelText(form_, name); }
    QString write(const QString& name, const char* content) { return suitetest::writeFixture(dir_, name, content); }
    void chooseInput(const QString& path) { suitetest::chooseFile(dialogs_, form_, "Command1", path); }
    void chooseReport(const QString& path) { suitetest::chooseFile(dialogs_, form_, "Command2", path); }
    QLineEdit* box(const QString& name) const { return form_->findChild<QLineEdit*>(name); }
    QString closeQuestion(const QString& path) const
    {
        return "You must close the opened file first.\n\nClose the input file " + path + " and open another?";
    }

    QTemporaryDir dir_;
    shell::ScriptedDialogs dialogs_;
    Form1* form_ = nullptr;
};

void TestFendricWindow::controls()
{
    QCOMPARE(form_->windowTitle(), "Orientation Matrix from angles w-f-k and reverse");
    auto* frame = form_->findChild<QGroupBox*>("Frame2");
    QVERIFY(frame);
    QCOMPARE(frame->title(), "Input/Output Data ");
    const QStringList column = {"Command1", "Command2", "Command8", "Command4", "Command6", "Command7", "Command5"};
    QCOMPARE(form_->findChild<QPushButton*>("Command1")->text(), "Input File");
    QCOMPARE(form_->findChild<QPushButton*>("Command2")->text(), "Output File");
    QCOMPARE(form_->findChild<QPushButton*>("Command8")->text(), "Enter w-f-k Data");
    QCOMPARE(form_->findChild<QPushButton*>("Command4")->text(), "Enter O-Matrix Data");
    QCOMPARE(form_->findChild<QPushButton*>("Command6")->text(), "Information");
    QCOMPARE(form_->findChild<QPushButton*>("Command7")->text(), "Help");
    QCOMPARE(form_->findChild<QPushButton*>("Command5")->text(), "Exit");
    // One column at the left, outside the frame, top to bottom in this order.
    int y = -1;
    for (const QString& name : column) {
        auto* b = form_->findChild<QPushButton*>(name);
        QVERIFY2(!frame->isAncestorOf(b), qPrintable(name));
        const QPoint at = b->mapTo(form_, QPoint(0, 0));
        QVERIFY2(at.y() > y, qPrintable(name));
        QVERIFY(at.x() < frame->x());
        y = at.y();
    }
    QVERIFY(frame->isAncestorOf(form_->findChild<QPushButton*>("Command3")));
    QCOMPARE(form_->findChild<QPushButton*>("Command3")->text(), "Calculate O-Matrix");
    QCOMPARE(form_->findChild<QPushButton*>("Command9")->text(), "Calculate w-f-k");
    QCOMPARE(label("Label1"), "None");
    QCOMPARE(label("Label2"), "None");
    QVERIFY(frame->isAncestorOf(form_->findChild<QLabel*>("Label1")));
    QCOMPARE(label("Label8"), "Orientation matrix from w-f-k and reverse");
    QCOMPARE(label("Label4"), " w-f-k Data [D.deg]");
    QCOMPARE(label("Label5"), "Orientation-Matrix Data");
    QCOMPARE(QStringList({label("Label3(0)"), label("Label3(1)"), label("Label3(2)")}),
             QStringList({"OMEGA", "PHI", "KAPPA"}));
    QCOMPARE(texts("Text1", 3), QStringList({"0", "0", "0"}));
    QCOMPARE(texts("Text2", 9), QStringList(9, QString()));
    for (int k = 0; k < 9; ++k) {
        QCOMPARE(label(QString("Label6(%1)").arg(k)), QString("m-%1%2").arg(k / 3 + 1).arg(k % 3 + 1));
    }
    click("Command6");
    QVERIFY(dialogs_.messages.value(0).contains("educational"));
}

void TestFendricWindow::helpExampleBothWays()
{
    type("Text1", {"3.1395", ".30426", ".08506"});
    click("Command3");
    QCOMPARE(texts("Text2", 9), kHelpMatrix);
    type("Text1", {"0", "0", "0"});
    click("Command9");
    QCOMPARE(texts("Text1", 3), QStringList({"3.1395", "0.30426", "0.08506"}));
    QVERIFY(dialogs_.messages.isEmpty());
}

// Typed digits are the matrix: the 15-digit rounding of the example matrix
// has a kappa of 0.08506000000000012.
void TestFendricWindow::typedMatrixIsReadAsTyped()
{
    type("Text2", kHelpMatrix);
    click("Command9");
    QCOMPARE(texts("Text1", 3), QStringList({"3.1395", "0.30426", "8.50600000000001E-02"}));
    // Boxes the program filled and the user then retyped are read as typed.
    type("Text1", {"3.1395", ".30426", ".08506"});
    click("Command3");
    QStringList retyped;
    for (const QString& t : kHelpMatrix) {
        retyped << t + " ";
    }
    type("Text2", retyped);
    click("Command9");
    QCOMPARE(text("Text1(2)"), "8.50600000000001E-02");
}

void TestFendricWindow::omega120BothWays()
{
    type("Text1", {"120", "0", "0"});
    click("Command3");
    QCOMPARE(text("Text2(4)"), "-0.5");
    QCOMPARE(text("Text2(8)"), "-0.5");
    type("Text1", {"", "", ""});
    click("Command9");
    QCOMPARE(texts("Text1", 3), QStringList({"120", "0", "0"}));
}

// A matrix whose angles cannot be computed writes nothing and takes no run
// number; the angles of an earlier matrix do not stay in their boxes.
void TestFendricWindow::matrixWithoutAnglesWritesNothing()
{
    const QString report = dir_.filePath("r.txt");
    chooseReport(report);
    type("Text2", kHelpMatrix);
    click("Command9");
    QCOMPARE(texts("Text1", 3), QStringList({"3.1395", "0.30426", "8.50600000000001E-02"}));
    const std::string before = readString(report);
    type("Text2", {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8"});
    click("Command9");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].contains("division by zero"));
    QVERIFY(dialogs_.messages[0].contains("m-11 is 0"));
    QCOMPARE(texts("Text1", 3), QStringList(3, QString()));
    QCOMPARE(texts("Text2", 9), QStringList({"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8"}));
    type("Text1", {"1", "2", "3"});
    type("Text2", {"0.5", "0", "0", "0", "1", "0", "0", "0", "0"});
    click("Command9");
    QVERIFY(dialogs_.messages.last().contains("m-33 is 0"));
    QCOMPARE(texts("Text1", 3), QStringList(3, QString()));
    QCOMPARE(readString(report), before);
    // The window goes on: the next calculation is run 2.
    type("Text1", {"1", "2", "3"});
    click("Command3");
    QCOMPARE(dialogs_.messages.size(), 2);
    QVERIFY(readString(report).find(" Input values for run No.  2 \r\n 1  2  3 \r\n") != std::string::npos);
}

// Typed matrices at the edge of the reals still give angles, and an angle
// just below the largest that radians hold still gives a matrix; no box
// ever shows a real past the range.
void TestFendricWindow::hostileTypedValues_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("angles");
    QTest::addColumn<QStringList>("matrix");
    QTest::addColumn<QString>("message");
    QTest::newRow("omega of 5e307") << "Command3" << QStringList{"5e307", "0", "-5e307"} << QStringList(9, "")
                                    << "";
    QTest::newRow("matrix of 1e300 and 1e-300")
        << "Command9" << QStringList{"", "", ""}
        << QStringList{"1e-300", "0", "0", "1e300", "1", "0", "1e300", "1e300", "1e-300"} << "";
    QTest::newRow("matrix with m-33 of 0")
        << "Command9" << QStringList{"", "", ""} << QStringList{"1e300", "0", "0", "0", "1", "0", "0", "1e-300", "0"}
        << "division by zero: m-33 is 0";
}

void TestFendricWindow::hostileTypedValues()
{
    QFETCH(QString, command);
    QFETCH(QStringList, angles);
    QFETCH(QStringList, matrix);
    QFETCH(QString, message);
    type("Text1", angles);
    type("Text2", matrix);
    click(command);
    if (message.isEmpty()) {
        QCOMPARE(dialogs_.messages, QStringList());
    } else {
        QCOMPARE(dialogs_.messages.size(), 1);
        QVERIFY2(dialogs_.messages[0].contains(message), qPrintable(dialogs_.messages[0]));
        QCOMPARE(texts("Text1", 3), angles);
        QCOMPARE(texts("Text2", 9), matrix);
    }
    QCOMPARE(suitetest::nonFiniteTexts(form_), QStringList());
}

// Typing slips in every box, and angles too large for radians: the message
// names the box by its label, no calculation is made (no report lines),
// the result of the previous calculation is emptied, and the box gets the
// focus with its text selected, to be typed over.
void TestFendricWindow::typedSlips_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    struct Box {
        QString name;
        QString label;
    };
    QList<Box> boxes;
    for (int k = 0; k < 3; ++k) {
        boxes << Box{QString("Text1(%1)").arg(k), fendric::kAngleNames[std::size_t(k)]};
    }
    for (int k = 0; k < 9; ++k) {
        boxes << Box{QString("Text2(%1)").arg(k), fendric::kMatrixNames[std::size_t(k)]};
    }
    for (const Box& b : boxes) {
        const auto row = [&](const char* name, const QString& typed, const QString& why) {
            QTest::addRow("%s %s", qPrintable(b.name), name) << b.name << typed << b.label + ": " + why;
        };
        for (const suitetest::TypingSlip& slip : suitetest::typingSlips()) {
            row(slip.name, slip.typed, slip.why);
        }
    }
    QTest::newRow("omega too large for radians")
        << "Text1(0)" << "1.7e308" << "OMEGA: \"1.7e308\" is too large to be turned into radians";
    QTest::newRow("kappa too large for radians")
        << "Text1(2)" << "-1e308" << "KAPPA: \"-1e308\" is too large to be turned into radians";
}

void TestFendricWindow::typedSlips()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    const QString report = dir_.filePath("typed.txt");
    chooseReport(report);
    // A calculation in the direction of the box first, so that a result stands.
    const bool angles = box.startsWith("Text1");
    const QString command = angles ? "Command3" : "Command9";
    const QString results = angles ? "Text2" : "Text1";
    const int resultCount = angles ? 9 : 3;
    type("Text1", {"3.1395", ".30426", ".08506"});
    type("Text2", kHelpMatrix);
    click(command);
    QCOMPARE(texts(results, resultCount).count(QString()), 0);
    const std::string before = readString(report);
    QCOMPARE(QString::fromStdString(before).count("\r\n"), 8);

    suitetest::typeInto(form_, box, typed);
    click(command);
    QCOMPARE(dialogs_.messages, QStringList{message});
    QCOMPARE(texts(results, resultCount), QStringList(resultCount, QString()));
    QCOMPARE(text(box), typed);
    QCOMPARE(form_->focusWidget(), this->box(box));
    QCOMPARE(this->box(box)->selectedText(), typed);
    QCOMPARE(readString(report), before);
}

// The mixed example of the help, read and calculated in its order.
void TestFendricWindow::mixedFileInOrder()
{
    const QString report = dir_.filePath("mixed.txt");
    chooseInput(examples() + "mixed.txt");
    chooseReport(report);
    QCOMPARE(label("Label1"), examples() + "mixed.txt");
    QCOMPARE(label("Label2"), report);
    click("Command4");
    QCOMPARE(texts("Text2", 9), kHelpMatrix);
    click("Command9");
    click("Command8");
    QCOMPARE(texts("Text1", 3), QStringList({"3.1395", "0.30426", "0.08506"}));
    click("Command3");
    QCOMPARE(texts("Text2", 9), kHelpMatrix);
    click("Command8");
    QCOMPARE(texts("Text1", 3), QStringList({"0.1374", "0.0156", "-6.4348"}));
    click("Command3");
    QVERIFY(dialogs_.messages.isEmpty());
    click("Command8");
    QCOMPARE(dialogs_.messages, QStringList({"No more data in the input file"}));
    QVERIFY(!form_->inputOpen());
    QCOMPARE(texts("Text1", 3), QStringList({"0.1374", "0.0156", "-6.4348"}));
    // The report is complete on disk while the program runs.
    QCOMPARE(readString(report), readString(examples() + "mixed-report.txt"));
}

// "Input File" while a file is open asks whether to close it; No leaves
// everything as it was, without a file dialog.
void TestFendricWindow::secondInputKeptOnNo()
{
    const QString other = write("other.txt", "5 6 7\n0 0 0\n");
    chooseInput(examples() + "angles.txt");
    click("Command8");
    dialogs_.answers << false;
    chooseInput(other);
    QCOMPARE(dialogs_.prompts, QStringList{closeQuestion(examples() + "angles.txt")});
    QCOMPARE(dialogs_.files, QStringList{other});  // no file dialog was shown
    dialogs_.files.clear();
    QCOMPARE(dialogs_.messages, QStringList());
    QCOMPARE(label("Label1"), examples() + "angles.txt");
    QVERIFY(form_->inputOpen());
    // The file goes on from the row after the one read.
    click("Command8");
    QCOMPARE(texts("Text1", 3), QStringList({"3.8256", "-2.9167", "1.0612"}));
    for (int k = 0; k < 2; ++k) {
        click("Command8");
    }
    QCOMPARE(text("Text1(0)"), "120");
    click("Command8");
    QCOMPARE(dialogs_.messages, QStringList{"No more data in the input file"});
    // Closed by its end row: chosen again without a question.
    chooseInput(other);
    QCOMPARE(dialogs_.prompts.size(), 1);
    QCOMPARE(label("Label1"), other);
    click("Command8");
    QCOMPARE(texts("Text1", 3), QStringList({"5", "6", "7"}));
    QCOMPARE(dialogs_.messages.size(), 1);
}

// Yes closes the open file and goes on to the file dialog; the new file is
// read from its start, and the report goes on with its next run.
void TestFendricWindow::secondInputClosesTheFirstOnYes()
{
    const QString other = write("other.txt", "5 6 7\n0 0 0\n");
    const QString report = dir_.filePath("report.txt");
    chooseInput(examples() + "angles.txt");
    chooseReport(report);
    click("Command8");
    click("Command3");
    const std::string before = readString(report);
    dialogs_.answers << true;
    chooseInput(other);
    QCOMPARE(dialogs_.prompts, QStringList{closeQuestion(examples() + "angles.txt")});
    QCOMPARE(dialogs_.messages, QStringList());
    QCOMPARE(label("Label1"), other);
    QVERIFY(form_->inputOpen());
    QCOMPARE(readString(report), before);
    QCOMPARE(label("Label2"), report);
    click("Command8");
    QCOMPARE(texts("Text1", 3), QStringList({"5", "6", "7"}));
    click("Command3");
    QVERIFY(readString(report).starts_with(before + " Input values for run No.  2 \r\n 5  6  7 \r\n"));
    click("Command8");
    QCOMPARE(dialogs_.messages, QStringList{"No more data in the input file"});
    // A third choice: the question names the file open now.
    chooseInput(examples() + "angles.txt");
    dialogs_.answers << true;
    chooseInput(other);
    QCOMPARE(dialogs_.prompts.last(), closeQuestion(examples() + "angles.txt"));
    QCOMPARE(label("Label1"), other);
}

// Yes, then the file dialog cancelled: the first file stays closed and no
// input file is chosen any more, as at the start.
void TestFendricWindow::secondInputClosedThenCancelled()
{
    chooseInput(examples() + "angles.txt");
    dialogs_.answers << true;
    click("Command1");  // no file given: the dialog is cancelled
    QCOMPARE(dialogs_.prompts.size(), 1);
    QVERIFY(!form_->inputOpen());
    QCOMPARE(label("Label1"), "None");
    QVERIFY(!form_->toolFrame()->inputChosen());
    click("Command8");
    QCOMPARE(dialogs_.messages, QStringList{"Enter input and output file name first"});
    QCOMPARE(texts("Text1", 3), QStringList({"0", "0", "0"}));
    // The next choice opens a file without a question.
    chooseInput(examples() + "angles.txt");
    QCOMPARE(dialogs_.prompts.size(), 1);
    click("Command8");
    QCOMPARE(text("Text1(0)"), "0.1256");
}

void TestFendricWindow::enterWithoutInput()
{
    click("Command8");
    click("Command4");
    QCOMPARE(dialogs_.messages,
             QStringList({"Enter input and output file name first", "Enter input and output file name first"}));
    QCOMPARE(texts("Text1", 3), QStringList({"0", "0", "0"}));
}

void TestFendricWindow::endOfFileWithoutEndRow()
{
    chooseInput(write("noend.txt", "0.1 0.2 0.3\n0.4 0.5 0.6\n0.7 0.8 0.9\n"));
    click("Command4");
    QCOMPARE(text("Text2(8)"), "0.9");
    click("Command4");
    QCOMPARE(dialogs_.messages, QStringList({"No more data in the input file"}));
    QVERIFY(!form_->inputOpen());
    click("Command4");
    QCOMPARE(dialogs_.messages.last(), "Enter input and output file name first");
}

void TestFendricWindow::malformedRowClosesTheInput()
{
    const QString bad = write("bad.txt", "1 2 3\n4 five 6\n");
    chooseInput(bad);
    click("Command8");
    click("Command8");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].startsWith(bad + ": line 2, field 2: expected a number, found 'five'"),
             qPrintable(dialogs_.messages[0]));
    QCOMPARE(texts("Text1", 3), QStringList({"1", "2", "3"}));
    QVERIFY(!form_->inputOpen());
    chooseInput(examples() + "angles.txt");  // may be chosen again at once
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(form_->inputOpen());
}

void TestFendricWindow::unreadableInput()
{
    chooseInput(dir_.filePath("missing.txt"));
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].contains("missing.txt"));
    QCOMPARE(label("Label1"), "None");
    QVERIFY(!form_->inputOpen());
    click("Command8");
    QCOMPARE(dialogs_.messages.last(), "Enter input and output file name first");
}

void TestFendricWindow::reportOnceAndKeptOpen()
{
    const QString report = dir_.filePath("kept.txt");
    write("kept.txt", "an older report\n");
    chooseReport(report);
    // Replaced by the first calculation: until then the older report stays.
    QCOMPARE(readString(report), std::string("an older report\n"));
    chooseReport(dir_.filePath("second.txt"));
    QCOMPARE(dialogs_.messages, QStringList({" You must close the existing file first"}));
    QCOMPARE(label("Label2"), report);
    QVERIFY(!QFile::exists(dir_.filePath("second.txt")));
    type("Text1", {"3.1395", ".30426", ".08506"});
    click("Command3");
    const std::string first = readString(report);
    QCOMPARE(QString::fromStdString(first).count("\r\n"), 8);
    click("Command9");
    const std::string both = readString(report);
    QVERIFY(both.starts_with(first));
    QCOMPARE(QString::fromStdString(both).count("\r\n"), 16);
    QVERIFY(both.find(" Input values for run No.  2 \r\n") != std::string::npos);
    delete form_;  // the program ends: the report is closed with everything in it
    form_ = nullptr;
    QCOMPARE(readString(report), both);
}

void TestFendricWindow::unwritableReport()
{
    chooseReport(dir_.filePath("no/such/folder/r.txt"));
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].contains("r.txt"));
    QCOMPARE(label("Label2"), "None");
    QVERIFY(!form_->reportOpen());
    type("Text1", {"1", "2", "3"});
    click("Command3");  // calculations need no file
    QCOMPARE(dialogs_.messages.size(), 1);
    const QString report = dir_.filePath("good.txt");
    chooseReport(report);  // not refused: nothing was opened
    QCOMPARE(dialogs_.messages.size(), 1);
    click("Command3");
    QVERIFY(readString(report).starts_with(" Input values for run No.  2 "));
}

// A report that cannot take its lines is closed with a message; the result
// is still shown and another report may be chosen.
void TestFendricWindow::reportThatFillsTheDisk()
{
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable()) {
        QSKIP("no /dev/full on this system");
    }
    chooseReport("/dev/full");
    QVERIFY(form_->reportOpen());
    type("Text1", {"120", "0", "0"});
    click("Command3");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].startsWith("Cannot write the report file '/dev/full'"), qPrintable(dialogs_.messages[0]));
    QCOMPARE(text("Text2(4)"), "-0.5");
    QVERIFY(!form_->reportOpen());
    QCOMPARE(label("Label2"), "None");
    const QString report = dir_.filePath("next.txt");
    chooseReport(report);
    QCOMPARE(label("Label2"), report);
    click("Command3");
    QVERIFY(readString(report).starts_with(" Input values for run No.  2 "));
}

void TestFendricWindow::help()
{
    click("Command7");
    shell::PrintWindow* help = form_->form2();
    QVERIFY(help);
    QCOMPARE(help->objectName(), "Form2");
    QCOMPARE(help->windowTitle(), "Help for Absolute orisntation rotation angles");
    QVERIFY(help->isVisible());
    QCOMPARE(help->view()->lineCount(), 27);  // the authorship line, then the 26 lines of the help
    QCOMPARE(help->view()->line(1), " ");
    QCOMPARE(help->view()->line(2), "  This program creates the orientation matrix from w-f-k [D.deg] and reverse");
    QCOMPARE(help->view()->line(5), "  w-f-k values may be entered either from a file, or from corresponding textBoxes  ");
    QCOMPARE(help->view()->line(21), "   0.999984798215358  1.77317907013559E-03 -5.22103190712774E-03");
    QCOMPARE(help->view()->line(26), "  0,0,0");
    auto* ret = help->findChild<QPushButton*>("R");
    QVERIFY(ret);
    QCOMPARE(ret->text(), "Return");
    QTest::mouseClick(ret, Qt::LeftButton);
    QVERIFY(!help->isVisible());
    click("Command7");
    QVERIFY(help->isVisible());
    QCOMPARE(help->view()->lineCount(), 27);  // cleared before printing again
}

// Angles and matrix elements in E notation with their signs show their
// start in the boxes; no caption is cut.
void TestFendricWindow::longValuesShowTheirStart()
{
    type("Text1", {"-1.23456789012345E-3", "-2.3456789012345E-2", "3.1395"});
    click("Command3");
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join('\n')));
    click("Command9");
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join('\n')));
    QVERIFY2(texts("Text1", 3)[0].startsWith("-1.234"), qPrintable(texts("Text1", 3).join(' ')));
    QCOMPARE(suitetest::checkBoxesShowStart(form_), 12);
    QVERIFY(!QTest::currentTestFailed());
    suitetest::checkCaptionsFit(form_);
}

// The column of commands at the left, then the frame: the angles, their
// commands, the matrix row by row.
void TestFendricWindow::tabFollowsTheScreen()
{
    QStringList expected = {"Command1", "Command2", "Command8", "Command4", "Command6", "Command7",
                            "Command5", "Text1(0)", "Text1(1)", "Text1(2)", "Command3", "Command9"};
    for (int k = 0; k < 9; ++k) {
        expected << QString("Text2(%1)").arg(k);
    }
    form_->activateWindow();
    suitetest::checkTabChain(form_, expected);
}

// Enter in an angle box computes the matrix, in a matrix box the angles;
// Enter on a focused command presses it.
void TestFendricWindow::enterCalculates()
{
    type("Text1", {"3.1395", ".30426", ".08506"});
    QTest::keyClick(form_->findChild<QLineEdit*>("Text1(2)"), Qt::Key_Return);
    QCOMPARE(texts("Text2", 9), kHelpMatrix);
    type("Text1", {"0", "0", "0"});
    QTest::keyClick(form_->findChild<QLineEdit*>("Text2(4)"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(texts("Text1", 3), QStringList({"3.1395", "0.30426", "0.08506"}));
    QVERIFY(dialogs_.messages.isEmpty());
    // Enter in a box with a slip: the message, and the previous result gone.
    suitetest::typeInto(form_, "Text1(1)", "abc");
    QTest::keyClick(form_->findChild<QLineEdit*>("Text1(1)"), Qt::Key_Return);
    QCOMPARE(dialogs_.messages, QStringList({"PHI: \"abc\" is not a number"}));
    QCOMPARE(texts("Text2", 9), QStringList(9, QString()));
    type("Text2", kHelpMatrix);
    suitetest::typeInto(form_, "Text2(4)", "1,5");
    QTest::keyClick(form_->findChild<QLineEdit*>("Text2(4)"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(dialogs_.messages.last(), "m-22: \"1,5\": use a point as the decimal separator");
    QCOMPARE(texts("Text1", 3), QStringList(3, QString()));
    dialogs_.messages.clear();
    QTest::keyClick(form_->findChild<QPushButton*>("Command8"), Qt::Key_Return);
    QCOMPARE(dialogs_.messages, QStringList({"Enter input and output file name first"}));
}

void TestFendricWindow::screenReaderNames()
{
    suitetest::checkAccessibleNames(form_, {
        {"Text1(2)", "KAPPA"},
        {"Text2(5)", "m-23"},
    });
    click("Command7");
    suitetest::checkPrintWindow(form_->form2());
}

QTEST_MAIN(TestFendricWindow)
#include "tst_fendric_window.moc"
