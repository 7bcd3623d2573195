// The epipolar window driven as a user drives it, with scripted dialogs.
#include "form1.h"
#include "accessibilitysupport.h"
#include "windowsupport.h"

#include <QtTest>

using kastel::Form1;
using suitetest::readString;

namespace {

QString examples() { return suitetest::examplesDir("kastel"); }

const QStringList kStation1 = {"1000", "2000", "1500", "1.5", "-0.8", "12"};
const QStringList kStation2 = {"1600", "2150", "1520", "-0.7", "1.2", "10"};

// The boxes a student types in, each with the name its label gives it.
struct InputBox {
    const char* box;
    const char* label;
};
const InputBox kInputBoxes[] = {
    {"Text1(0)", "X-1"},     {"Text2(0)", "X-2"},     {"Text3(0)", "F"},       {"Text1(1)", "Y-1"},
    {"Text2(1)", "Y-2"},     {"Text1(2)", "Z-1"},     {"Text2(2)", "Z-2"},     {"Text1(3)", "Omega-1"},
    {"Text2(3)", "Omega-2"}, {"Text1(4)", "Phi-1"},   {"Text2(4)", "Phi-2"},   {"Text1(5)", "Kappa-1"},
    {"Text2(5)", "Kappa-2"},
};

}  // namespace

class TestKastelWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { suitetest::openWindow(form_, dialogs_); }
    void cleanup() { suitetest::closeWindow(form_); }
    void controls();
    void exampleRun();
    void computeAgainAfterACorrection();
    void computeReadsThePointRowsAgain();
    void inputSpoiledBetweenRuns();
    void typedValues_data();
    void typedValues();
    void typedValuesWithoutFiles();
    void verticalBaseChangesNothing();
    void hostileTypedValues_data();
    void hostileTypedValues();
    void pointWithoutCoordinatesChangesNothing();
    void inputChosenAgainReplacesIt();
    void reportChosenAgainReplacesIt();
    void malformedInput();
    void unwritableReport();
    void reportThatFillsTheDisk();
    void longValuesShowTheirStart();
    void tabFollowsTheScreen();
    void enterComputes_data();
    void enterComputes();
    void boxesAreNamed();

private:
    QString text(const QString& name) const { return suitetest::boxText(form_, name); }
    QLineEdit* box(const QString& name) const { return form_->findChild<QLineEdit*>(name); }
    // Every box "Compute" fills: x, y, u, v of the last point of each
    // photograph, s, t, a and the three matrices.
    QStringList results() const
    {
        return texts("Text1", 6, 4) + texts("Text2", 6, 4) + texts("Text3", 4, 3) + texts("Text4", 0, 27);
    }
    static QStringList emptied() { return QStringList(38, QString()); }
    void typeInto(const QString& name, const QString& typed) { suitetest::typeInto(form_, name, typed); }
    QStringList texts(const QString& array, int from, int count) const
    {
        return suitetest::boxTexts(form_, array, from, count);
    }
    void type(const QString& array, const QStringList& values) { suitetest::setBoxTexts(form_, array, values); }
    void click(const QString& name) { suitetest::clickButton(form_, name); }
    QString label(const QString& name) const { return suitetest::labelText(form_, name); }
    QString write(const QString& name, const char* content) { return suitetest::writeFixture(dir_, name, content); }
    void chooseInput(const QString& path) { suitetest::chooseFile(dialogs_, form_, "Command3", path); }
    void chooseReport(const QString& path) { suitetest::chooseFile(dialogs_, form_, "Command5", path); }

    QTemporaryDir dir_;
    shell::ScriptedDialogs dialogs_;
    Form1* form_ = nullptr;
};

void TestKastelWindow::controls()
{
    QCOMPARE(form_->windowTitle(), "Epipolar Plane computations");
    auto* frame = form_->findChild<QGroupBox*>("Frame2");
    QVERIFY(frame);
    QCOMPARE(frame->title(), "Rotation Matrices / Angles");
    const QStringList names1 = {"X-1", "Y-1", "Z-1", "Omega-1", "Phi-1", "Kappa-1", "x-1", "y-1", "u-1", "v-1"};
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(label(QString("Label1(%1)").arg(k)), names1[k]);
        QCOMPARE(label(QString("Label2(%1)").arg(k)), QString(names1[k]).replace("-1", "-2"));
        QCOMPARE(text(QString("Text1(%1)").arg(k)), QString());
        QCOMPARE(text(QString("Text2(%1)").arg(k)), QString());
    }
    QCOMPARE(label("Label8"), "Image Coordinates");
    QCOMPARE(label("Label7"), "Epipolar Coordinates");
    // Top to bottom the angle boxes stand F, a-o, t-o, s-o, a, t, s.
    const QStringList captions = {"  F", " a-o", " t-o", " s-o", "  s", "  t", "  a"};
    for (int k = 0; k < 7; ++k) {
        QCOMPARE(label(QString("Label3(%1)").arg(k)), captions[k]);
    }
    int y = -1;
    for (int k : {0, 1, 2, 3, 6, 5, 4}) {
        const int at = form_->findChild<QLineEdit*>(QString("Text3(%1)").arg(k))->mapTo(form_, QPoint()).y();
        QVERIFY2(at > y, qPrintable(QString::number(k)));
        y = at;
    }
    QCOMPARE(form_->findChild<QPushButton*>("Command1")->text(), "Compute");
    QCOMPARE(form_->findChild<QPushButton*>("Command4")->text(), "Information");
    QCOMPARE(form_->findChild<QPushButton*>("Command2")->text(), "End");
    QCOMPARE(form_->findChild<QPushButton*>("Command3")->text(), "Input file");
    QCOMPARE(form_->findChild<QPushButton*>("Command5")->text(), "Output File");
    for (const char* name : {"Command1", "Command4", "Command2"}) {
        QVERIFY2(!frame->isAncestorOf(form_->findChild<QPushButton*>(name)), name);
    }
    for (const char* name : {"Command3", "Command5"}) {
        QVERIFY2(frame->isAncestorOf(form_->findChild<QPushButton*>(name)), name);
    }
    QCOMPARE(label("Label9"), "None");
    QCOMPARE(label("Label6"), "None");
    QCOMPARE(label("Label4"), "         M-E");
    QCOMPARE(label("Label5(0)"), "M-E1");
    QCOMPARE(label("Label5(1)"), "M-E2");
    QVERIFY(frame->isAncestorOf(form_->findChild<QLineEdit*>("Text4(26)")));
    QVERIFY(!form_->findChild<QLineEdit*>("Text4(27)"));
    QVERIFY(!form_->findChild<QPushButton*>("Command6"));  // no help command
    click("Command4");
    QVERIFY(dialogs_.messages.value(0).contains("educational"));
}

// The window's report is the batch report of the example, and the boxes
// show the last point and the matrices.
void TestKastelWindow::exampleRun()
{
    const QString report = dir_.filePath("pair-report.txt");
    chooseInput(examples() + "pair.txt");
    QCOMPARE(label("Label9"), examples() + "pair.txt");
    QCOMPARE(texts("Text1", 0, 6), kStation1);
    QCOMPARE(texts("Text2", 0, 6), kStation2);
    QCOMPARE(text("Text3(0)"), "152");
    chooseReport(report);
    QCOMPARE(label("Label6"), report);
    QCOMPARE(readString(report), std::string());  // created at once
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList());
    QCOMPARE(readString(report), readString(examples() + "pair-report.txt"));
    // x, y and u, v of the last point.
    QCOMPARE(texts("Text1", 6, 4), QStringList({"30.014", "-32.817", "26.768", "-31.416"}));
    QCOMPARE(texts("Text2", 6, 4), QStringList({"-29.43", "-31.001", "-40.574", "-31.415"}));
    QCOMPARE(texts("Text3", 4, 3), QStringList({".4", "-1.85219", "14.03624"}));
    QCOMPARE(texts("Text4", 0, 3), QStringList({".96964", ".24241", ".03232"}));
    QCOMPARE(texts("Text4", 9, 3), QStringList({".99927", ".0362", ".01242"}));
    QCOMPARE(texts("Text4", 24, 3), QStringList({"-.05447", "-.01763", ".99836"}));
    // Both files stay chosen for the next run.
    QVERIFY(form_->inputChosen());
    QVERIFY(form_->reportChosen());
}

// A run refused for a slip, the box corrected, and the next run computes
// just as the first did: the points of the input file transformed, the
// report written again.  Every later run reads the boxes as they stand.
void TestKastelWindow::computeAgainAfterACorrection()
{
    const QString report = dir_.filePath("r.txt");
    chooseInput(examples() + "pair.txt");
    chooseReport(report);
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList());
    const std::string first = readString(report);
    QCOMPARE(first, readString(examples() + "pair-report.txt"));
    const QStringList shown = results();

    typeInto("Text1(0)", "1000,5");
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList({"X-1: \"1000,5\": use a point as the decimal separator"}));
    QCOMPARE(results(), emptied());
    QCOMPARE(readString(report), first);

    typeInto("Text1(0)", "1000");
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);  // no "Enter input file name": the file is still chosen
    QCOMPARE(readString(report), first);
    QCOMPARE(results(), shown);

    // Another kappa: the typed value is computed, and the report replaced.
    typeInto("Text2(5)", "11");
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    const QString third = QString::fromStdString(readString(report));
    QVERIFY(third.contains("\r\n12.                11.\r\n"));
    QCOMPARE(third.count("  Epipolar plane transformation"), 1);
    QVERIFY(third.contains("\r\n6      30.014      -32.817     -29.430     -31.001\r\n"));
    QCOMPARE(texts("Text1", 6, 4), shown.mid(0, 4));  // photograph 1 as before
    QVERIFY(text("Text2(8)") != shown[4 + 2]);        // photograph 2 turned by a degree
    QCOMPARE(texts("Text3", 4, 3), shown.mid(8, 3));  // the base has not moved
}

// Each run reads the point rows from the input file again; the station
// values are the boxes', whatever the file now holds.
void TestKastelWindow::computeReadsThePointRowsAgain()
{
    const QString input = write("pair.txt", "1000 2000 1500 1.5 -0.8 12\n1600 2150 1520 -0.7 1.2 10\n152\n"
                                            "1  31.069  0.393  -28.957  1.573\n0 0 0 0 0\n");
    const QString report = dir_.filePath("r.txt");
    chooseInput(input);
    chooseReport(report);
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList());
    QVERIFY(QString::fromStdString(readString(report)).contains("  Number of points   1 \r\n"));
    write("pair.txt", "1 1 1 1 1 1\n2 2 2 2 2 2\n3\n"
                      "1  31.069  0.393  -28.957  1.573\n6  30.014  -32.817  -29.430  -31.001\n");
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList());
    const QString again = QString::fromStdString(readString(report));
    QVERIFY(again.contains("  Number of points   2 \r\n"));
    QVERIFY(again.contains("\r\n1000.              1600.\r\n"));  // the boxes' stations
    QVERIFY(again.contains("\r\n6      26.768      -31.416     -40.574     -31.415\r\n"));
    QCOMPARE(texts("Text1", 6, 4), QStringList({"30.014", "-32.817", "26.768", "-31.416"}));
}

// An input file spoiled after it was chosen: the run fails with the file's
// own message, nothing is written, and the results are emptied; mended, the
// same file serves the next run.
void TestKastelWindow::inputSpoiledBetweenRuns()
{
    const QByteArray good = QByteArray::fromStdString(readString(examples() + "pair.txt"));
    const QString input = write("pair.txt", good.constData());
    const QString report = dir_.filePath("r.txt");
    chooseInput(input);
    chooseReport(report);
    click("Command1");
    const std::string first = readString(report);
    const QStringList shown = results();
    write("pair.txt", "1000 2000 1500 1.5 -0.8 12\n1600 2150 1520 -0.7 1.2 10\n152\n1 31.069 0.393 x 1.573\n");
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList({input + ": line 4, field 4: expected a number, found 'x'"}));
    QCOMPARE(results(), emptied());
    QCOMPARE(readString(report), first);
    QCOMPARE(label("Label9"), input);
    QVERIFY(form_->inputChosen());
    write("pair.txt", good.constData());
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(results(), shown);
    QCOMPARE(readString(report), first);
}

// Typing slips in every box that Compute reads, and a focal length that is
// no distance: the message names the box by its label, nothing is computed
// or written, the previous results are emptied, and the focus goes to the
// box with its text selected.  Corrected, the box computes as before.
void TestKastelWindow::typedValues_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    for (const InputBox& b : kInputBoxes) {
        for (const suitetest::TypingSlip& slip : suitetest::typingSlips()) {
            QTest::addRow("%s %s", b.label, slip.name) << b.box << slip.typed << QString(b.label) + ": " + slip.why;
        }
    }
    QTest::newRow("F zero") << "Text3(0)" << "0" << "F: \"0\" must be above 0";
    QTest::newRow("F negative") << "Text3(0)" << "-1" << "F: \"-1\" must be above 0";
}

void TestKastelWindow::typedValues()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const QString report = dir_.filePath("r.txt");
    chooseInput(examples() + "pair.txt");
    chooseReport(report);
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList());
    const std::string first = readString(report);
    const QStringList shown = results();
    const QString before = text(box);

    typeInto(box, typed);
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList{message});
    QCOMPARE(results(), emptied());
    QCOMPARE(readString(report), first);
    QCOMPARE(text(box), typed);
    QCOMPARE(form_->focusWidget(), this->box(box));
    QCOMPARE(this->box(box)->selectedText(), typed);

    typeInto(box, before);
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    QCOMPARE(results(), shown);
    QCOMPARE(readString(report), first);
}

void TestKastelWindow::typedValuesWithoutFiles()
{
    type("Text1", kStation1);
    type("Text2", kStation2);
    type("Text3", {"152", "anything", "at", "all"});
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList({"Enter input file name"}));
    QCOMPARE(texts("Text3", 4, 3), QStringList({".4", "-1.85219", "14.03624"}));
    QCOMPARE(text("Text4(4)"), ".97006");
    QCOMPARE(texts("Text1", 6, 4), QStringList({"", "", "", ""}));  // no point transformed
    // Swapped photographs: a turns by a half-turn, t changes its sign.
    type("Text1", kStation2);
    type("Text2", kStation1);
    click("Command1");
    QCOMPARE(texts("Text3", 4, 3), QStringList({".4", "1.85219", "-165.96376"}));
}

void TestKastelWindow::verticalBaseChangesNothing()
{
    const QString report = write("earlier.txt", "an earlier report\n");
    chooseInput(write("vertical.txt", "1000 2000 1500 1 0 0\n1000 2000 1700 0 1 0\n152\n1 1 2 3 4\n"));
    chooseReport(report);
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].contains("the air base is vertical (bx = by = 0)"));
    QCOMPARE(results(), emptied());
    QCOMPARE(readString(report), std::string("an earlier report\n"));
    QVERIFY(form_->inputChosen());
    QVERIFY(form_->reportChosen());
    // Corrected in the window, the same files serve the next run.
    type("Text2", {"1100"});
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    const std::string corrected = readString(report);
    const QString written = QString::fromStdString(corrected);
    QVERIFY(written.contains("\r\n1      1.000       2.000       3.000       4.000\r\n"));
    QVERIFY(!written.contains("nan") && !written.contains("inf"));
    QVERIFY(!text("Text4(0)").isEmpty());
    // Vertical again: the results of the corrected run go, its report stays.
    type("Text2", {"1000"});
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 2);
    QVERIFY(dialogs_.messages[1].contains("the air base is vertical (bx = by = 0)"));
    QCOMPARE(results(), emptied());
    QCOMPARE(readString(report), corrected);
}

// Typed station values past what the computation can carry: a message,
// and no box shows a real past the range.
void TestKastelWindow::hostileTypedValues_data()
{
    QTest::addColumn<QStringList>("station1");
    QTest::addColumn<QStringList>("station2");
    QTest::addColumn<QString>("message");
    QTest::newRow("base of 2e308") << QStringList{"-1e308", "2000", "1500", "1.5", "-0.8", "12"}
                                   << QStringList{"1e308", "2150", "1520", "-0.7", "1.2", "10"}
                                   << "Overflow: the base component bx is beyond the range of a real";
    QTest::newRow("base of 1e308") << QStringList{"-1e308", "2000", "1500", "1.5", "-0.8", "12"} << kStation2
                                   << "Overflow: the horizontal length of the base is beyond the range of a real";
    QTest::newRow("base of 1e-300") << QStringList{"0", "0", "1500", "1.5", "-0.8", "12"}
                                    << QStringList{"1e-300", "0", "1520", "-0.7", "1.2", "10"}
                                    << "the horizontal length of the base (bx = 1E-300, by = 0) is too small";
    QTest::newRow("omegas of 1.7e308") << QStringList{"1000", "2000", "1500", "1.7e308", "-0.8", "12"}
                                       << QStringList{"1600", "2150", "1520", "1.7e308", "1.2", "10"}
                                       << "Overflow: the angle s is beyond the range of a real";
}

void TestKastelWindow::hostileTypedValues()
{
    QFETCH(QStringList, station1);
    QFETCH(QStringList, station2);
    QFETCH(QString, message);
    type("Text1", station1);
    type("Text2", station2);
    type("Text3", {"152"});
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].contains(message), qPrintable(dialogs_.messages[0]));
    QCOMPARE(texts("Text3", 4, 3), QStringList({"", "", ""}));
    QCOMPARE(suitetest::nonFiniteTexts(form_), QStringList());
}

// The first photograph looks along the base (phi 90 degrees), and its
// point lies on the ray parallel to the epipolar image plane (x cancels the
// rounding of cos 90 degrees): the point has no epipolar coordinates.
void TestKastelWindow::pointWithoutCoordinatesChangesNothing()
{
    chooseInput(examples() + "pair.txt");
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList());
    QCOMPARE(text("Text1(9)"), "-31.416");
    const QString report = dir_.filePath("level-report.txt");  // new: created empty at once
    chooseInput(write("level.txt", "0 0 1000 0 90 0\n500 0 1000 0 0 0\n152\n1 -9.3073156735198839e-15 0 1 1\n"));
    chooseReport(report);
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].contains("division by zero for point 1 in photograph 1: w3 is 0"),
             qPrintable(dialogs_.messages[0]));
    QCOMPARE(results(), emptied());
    QCOMPARE(readString(report), std::string());
    QVERIFY(form_->inputChosen());
}

void TestKastelWindow::inputChosenAgainReplacesIt()
{
    const QString other = write("other.txt", "0 0 1000 0 0 0\n500 0 1000 0 0 0\n100\n9 1 2 3 2\n");
    const QString report = dir_.filePath("r.txt");
    chooseInput(examples() + "pair.txt");
    chooseInput(other);
    QCOMPARE(label("Label9"), other);
    QCOMPARE(text("Text2(0)"), "500");
    chooseReport(report);
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList());
    const QString written = QString::fromStdString(readString(report));
    QVERIFY(written.contains("  Number of points   1 "));
    QVERIFY(written.contains("\r\n9      1.000       2.000       3.000       2.000\r\n"));
}

void TestKastelWindow::reportChosenAgainReplacesIt()
{
    const QString first = dir_.filePath("first.txt");
    const QString second = dir_.filePath("second.txt");
    chooseInput(examples() + "pair.txt");
    chooseReport(first);
    chooseReport(second);
    QCOMPARE(label("Label6"), second);
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList());
    QCOMPARE(readString(first), std::string());
    QCOMPARE(readString(second), readString(examples() + "pair-report.txt"));
}

void TestKastelWindow::malformedInput()
{
    chooseInput(examples() + "pair.txt");
    type("Text1", {"1"});
    const QString bad = write("bad.txt", "1 2 3 4 5 6\n7 8 9 10 11 12\n152\n1 2 3 4 5\n2 2 x 4 5\n");
    chooseInput(bad);
    QCOMPARE(dialogs_.messages, QStringList({bad + ": line 5, field 3: expected a number, found 'x'"}));
    QCOMPARE(label("Label9"), "None");
    QVERIFY(!form_->inputChosen());
    QCOMPARE(text("Text1(0)"), "1");  // the boxes as they were
    QCOMPARE(text("Text2(0)"), "1600");
    chooseInput(dir_.filePath("missing.txt"));
    QCOMPARE(dialogs_.messages.size(), 2);
    QVERIFY(dialogs_.messages[1].contains("missing.txt"));
}

void TestKastelWindow::unwritableReport()
{
    chooseReport(dir_.filePath("no/such/folder/r.txt"));
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages[0].contains("r.txt"));
    QCOMPARE(label("Label6"), "None");
    QVERIFY(!form_->reportChosen());
}

// A report that cannot take its lines: a message, the results still shown,
// and the report given up (the next run writes none until one is chosen).
void TestKastelWindow::reportThatFillsTheDisk()
{
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable()) {
        QSKIP("no /dev/full on this system");
    }
    chooseInput(examples() + "pair.txt");
    chooseReport("/dev/full");
    QVERIFY(form_->reportChosen());
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].startsWith("Cannot write the report file '/dev/full'"), qPrintable(dialogs_.messages[0]));
    QCOMPARE(text("Text1(9)"), "-31.416");
    QCOMPARE(text("Text3(6)"), "14.03624");
    QVERIFY(!form_->reportChosen());
    QCOMPARE(label("Label6"), "None");
    QVERIFY(form_->inputChosen());
    click("Command1");
    QCOMPARE(dialogs_.messages.size(), 1);
}

// After the worked example every box the program filled shows its sign and
// first digits; no caption is cut.
void TestKastelWindow::longValuesShowTheirStart()
{
    chooseInput(examples() + "pair.txt");
    chooseReport(dir_.filePath("pair-report.txt"));
    click("Command1");
    QCOMPARE(dialogs_.messages, QStringList());
    QVERIFY(suitetest::checkBoxesShowStart(form_) >= 30);
    QVERIFY(!QTest::currentTestFailed());
    suitetest::checkCaptionsFit(form_);
}

// Row by row down the station boxes, the two photographs side by side and the
// angles at the right of the first seven rows; the commands below them; then
// the frame beside: its file commands and the matrices row by row.
void TestKastelWindow::tabFollowsTheScreen()
{
    QStringList expected;
    const int stationAt[] = {0, 1, 2, 3, 4, 5, -1, 6, 7, -1, 8, 9};  // -1: a heading row
    const int angleAt[] = {0, 1, 2, 3, 6, 5, 4};
    for (int row = 0; row < 12; ++row) {
        if (stationAt[row] >= 0) {
            expected << QString("Text1(%1)").arg(stationAt[row]) << QString("Text2(%1)").arg(stationAt[row]);
        }
        if (row < 7) {
            expected << QString("Text3(%1)").arg(angleAt[row]);
        }
    }
    expected << "Command1" << "Command4" << "Command2" << "Command3" << "Command5";
    for (int k = 0; k < 27; ++k) {
        expected << QString("Text4(%1)").arg(k);
    }
    form_->activateWindow();
    suitetest::checkTabChain(form_, expected);
}

void TestKastelWindow::enterComputes_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("X-1") << "Text1(0)";
    QTest::newRow("Kappa-2") << "Text2(5)";
    QTest::newRow("F") << "Text3(0)";
    QTest::newRow("s-o") << "Text3(3)";
}

// Enter in an input box computes as "Compute" does; Enter in a result box
// (the matrices, the last point's x, y) does nothing.
void TestKastelWindow::enterComputes()
{
    QFETCH(QString, box);
    type("Text1", kStation1);
    type("Text2", kStation2);
    type("Text3", {"152"});
    for (const char* result : {"Text4(0)", "Text1(6)", "Text2(7)"}) {
        QVERIFY2(form_->findChild<QLineEdit*>(result)->isReadOnly(), result);
        QTest::keyClick(form_->findChild<QLineEdit*>(result), Qt::Key_Return);
    }
    QVERIFY(dialogs_.messages.isEmpty());
    QTest::keyClick(form_->findChild<QLineEdit*>(box), Qt::Key_Return);
    QCOMPARE(dialogs_.messages, QStringList({"Enter input file name"}));
    QCOMPARE(texts("Text3", 4, 3), QStringList({".4", "-1.85219", "14.03624"}));
    // Enter on a focused command presses it.
    auto* information = form_->findChild<QPushButton*>("Command4");
    QTest::keyClick(information, Qt::Key_Return);
    QCOMPARE(dialogs_.messages.size(), 2);
    QCOMPARE(dialogs_.messages[1], shell::noticeText("Kastel"));
}

void TestKastelWindow::boxesAreNamed()
{
    suitetest::checkAccessibleNames(form_, {
        {"Text1(0)", "X-1"},
        {"Text2(5)", "Kappa-2"},
        {"Text3(0)", "F"},
        {"Text4(5)", "M-E 2, 3"},
        {"Text4(9)", "M-E1 1, 1"},
    });
}

QTEST_MAIN(TestKastelWindow)
#include "tst_kastel_window.moc"
