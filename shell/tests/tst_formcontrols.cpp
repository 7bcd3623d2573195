// What the shared controls show: a filled box its start, a path label the
// file name of a long path, a label with numbers its whole caption, a help
// window its longest line.
#include "dialogs.h"
#include "formcontrols.h"
#include "monofont.h"
#include "printwindow.h"
#include "toolframe.h"

#include "support/windowsupport.h"

#include <QGridLayout>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

class TestFormControls : public QObject {
    Q_OBJECT
private slots:
    void filledBoxShowsItsStart_data();
    void filledBoxShowsItsStart();
    void uncheckedFillIsCaught();
    void cutTextKeepsStartAndExponent_data();
    void cutTextKeepsStartAndExponent();
    void cutBoxShowsWholeTextWhenFocused();
    void longPathKeepsItsFileName();
    void toolFramePathLabels();
    void labelGrowsForItsNumbers();
    void helpWindowFitsItsLongestLine_data();
    void helpWindowFitsItsLongestLine();
    void helpWindowStaysOnTheScreen();
    void tallWindowOpensWithinTheScreen();
};

void TestFormControls::filledBoxShowsItsStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("tiny negative exponent") << "-1.23456789012345E-300";
    QTest::newRow("correlation") << "-2.61008753176623E-02";
    QTest::newRow("average") << "29.4442857142857";
    QTest::newRow("variance") << "0.123456789012345";
    QTest::newRow("long whole") << "-123456789012345";
    QTest::newRow("short") << "7";
}

// A box narrower than its text, as the boxes of a maximized window still are
// for twenty-character numbers.
void TestFormControls::filledBoxShowsItsStart()
{
    QFETCH(QString, text);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    QLineEdit* box = shell::textBox(&window, "Text1(0)", "0", true);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance("0000000"));
    grid->addWidget(box, 0, 0);
    window.show();
    shell::fillBox(box, text);
    QCOMPARE(box->text(), text);
    QVERIFY(suitetest::checkBoxesShowStart(&window) == 1);
    QVERIFY(!QTest::currentTestFailed());
    // The whole text is still there to select and copy.
    box->selectAll();
    QCOMPARE(box->selectedText(), text);
    QCOMPARE(box->toolTip(), text);
}

// The check itself: a box filled with QLineEdit::setText shows the end of a
// long number, and the check says so.
void TestFormControls::uncheckedFillIsCaught()
{
    QWidget window;
    auto* grid = new QGridLayout(&window);
    auto* box = new QLineEdit(&window);
    box->setObjectName("Text4(0)");
    box->setFixedWidth(box->fontMetrics().horizontalAdvance("0000000"));
    grid->addWidget(box, 0, 0);
    window.show();
    box->setText("29.4442857142857");
    suitetest::paintAsShown(&window);
    QCOMPARE(box->cursorPosition(), 16);
    const QRect cursor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY(cursor.left() > box->contentsRect().left() + 8);
    shell::fillBox(box, box->text());
    suitetest::paintAsShown(&window);
    QVERIFY(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() <= box->contentsRect().left() + 8);
}

// In a fixed-pitch font every character, the ellipsis too, takes one cell,
// so widths are counted in characters.
void TestFormControls::cutTextKeepsStartAndExponent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits exactly") << "-2.61008753176623E-02" << 21 << "-2.61008753176623E-02";
    QTest::newRow("correlation keeps its exponent") << "-2.61008753176623E-02" << 12 << "-2.6100…E-02";
    QTest::newRow("three-digit exponent") << "-1.23456789012345E-300" << 11 << "-1.23…E-300";
    QTest::newRow("one digit and the exponent") << "4.5E+15" << 6 << "4…E+15";
    QTest::newRow("too narrow for the exponent") << "4.5E+15" << 5 << "4.5E…";
    QTest::newRow("fixed notation") << "29.4442857142857" << 11 << "29.4442857…";
    QTest::newRow("a word with E is no exponent") << "ELEVATIONS" << 6 << "ELEVA…";
    QTest::newRow("empty") << "" << 3 << "";
}

void TestFormControls::cutTextKeepsStartAndExponent()
{
    QFETCH(QString, text);
    QFETCH(int, cells);
    QFETCH(QString, shown);
    const QFontMetrics metrics(shell::monospaceFont());
    QCOMPARE(metrics.horizontalAdvance(QChar(0x2026)), metrics.horizontalAdvance('0'));
    QCOMPARE(shell::cutText(text, metrics, metrics.horizontalAdvance(QString(cells, '0'))), shown);
}

// The box marks its cut only while it is not being edited: focused, it shows
// its real text from the start, and a text that fits is never marked.
void TestFormControls::cutBoxShowsWholeTextWhenFocused()
{
    QWidget window;
    auto* grid = new QGridLayout(&window);
    QLineEdit* box = shell::textBox(&window, "Text7(3)", "0", true);
    QLineEdit* other = shell::textBox(&window, "Text7(4)", "0", true);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance("0000000000"));
    grid->addWidget(box, 0, 0);
    grid->addWidget(other, 0, 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    shell::fillBox(box, "-2.61008753176623E-02");
    other->setFocus();
    const QString shown = shell::shownBoxText(box);
    QVERIFY2(shown.endsWith(QString(QChar(0x2026)) + "E-02"), qPrintable(shown));
    QVERIFY2(shown.startsWith("-2."), qPrintable(shown));
    QCOMPARE(box->text(), "-2.61008753176623E-02");
    // What is painted is the cut text, not the box's own.
    const QImage marked = box->grab().toImage();
    box->setFocus();
    QCOMPARE(shell::shownBoxText(box), box->text());
    box->setCursorPosition(0);
    QVERIFY(box->grab().toImage() != marked);
    shell::fillBox(box, "0.5");
    other->setFocus();
    QCOMPARE(shell::shownBoxText(box), "0.5");
}

void TestFormControls::longPathKeepsItsFileName()
{
    QWidget window;
    auto* grid = new QGridLayout(&window);
    auto* label = new shell::PathLabel("  None", &window);
    label->setObjectName("Label1");
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(200);
    grid->addWidget(label, 0, 0);
    window.show();
    const int widthBefore = window.sizeHint().width();

    const QString path = "/home/student/surveying/course-2026/levelling/network-north/" + QString(60, 'd') +
                         "/job-with-five-title-lines.txt";
    label->setPath(path);
    suitetest::paintAsShown(&window);
    QCOMPARE(label->text(), path);
    QCOMPARE(label->toolTip(), path);
    QCOMPARE(label->accessibleDescription(), path);
    const QString shown = label->shownText();
    QVERIFY2(shown != path, qPrintable(shown));
    QVERIFY2(shown.startsWith("/home/"), qPrintable(shown));
    QVERIFY2(shown.endsWith("lines.txt"), qPrintable(shown));
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
    // The path does not push the window wider.
    QCOMPARE(window.sizeHint().width(), widthBefore);

    label->setPath("/tmp/a.txt");
    suitetest::paintAsShown(&window);
    QCOMPARE(label->shownText(), "/tmp/a.txt");
    QCOMPARE(label->toolTip(), "/tmp/a.txt");
}

// The frame's labels are path labels: a chosen path stays whole in text(),
// a forgotten one goes back to the start caption, in text and tooltip.
void TestFormControls::toolFramePathLabels()
{
    shell::ScriptedDialogs dialogs;
    shell::ToolFrameSpec spec;
    spec.programName = "Test";
    spec.frameCaption = "Operations";
    spec.input = {"Command1", "File in", "Label1", "  None", "All Files|*.*", false};
    spec.output = {"Command2", "File out", "Label2", "  None", "All Files|*.*", true};
    shell::ToolFrame frame(spec, dialogs);
    frame.show();
    const QString path = "/var/tmp/" + QString(200, 'p') + "/measurements.txt";
    dialogs.files << path;
    QTest::mouseClick(frame.button("Command1"), Qt::LeftButton);
    auto* label = frame.findChild<shell::PathLabel*>("Label1");
    QVERIFY(label);
    suitetest::paintAsShown(&frame);
    QCOMPARE(label->text(), path);
    QCOMPARE(frame.inputPath(), path);
    QCOMPARE(label->toolTip(), path);
    QVERIFY2(label->shownText().endsWith("measurements.txt"), qPrintable(label->shownText()));
    QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(path));
    frame.forgetInput();
    QCOMPARE(label->text(), "  None");
    QCOMPARE(label->toolTip(), "  None");
    QVERIFY(frame.findChild<shell::PathLabel*>("Label2"));
}

void TestFormControls::labelGrowsForItsNumbers()
{
    QWidget window;
    window.resize(800, 100);
    auto* label = new QLabel(&window);
    label->setGeometry(500, 0, 100, 25);
    window.show();
    label->setText("No.   1  Xg =  412183.124Yg =  4511928.499");
    shell::fitLabelToText(label, window.width() - label->x());
    QVERIFY(label->x() == 500);
    QVERIFY(label->width() <= 300);
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    QVERIFY(label->font() == window.font());  // room enough: the window's font

    // Too little room: a smaller font rather than cut digits.
    label->setGeometry(500, 0, 100, 25);
    shell::fitLabelToText(label, 250);
    QVERIFY(label->width() <= 250);
    QVERIFY(label->font().pointSizeF() < window.font().pointSizeF());
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
}

void TestFormControls::helpWindowFitsItsLongestLine_data()
{
    // A window that scrolls to its end at once (a results window after a
    // command) brings its ranges up to date before the queued refresh:
    // it must still be widened.
    QTest::addColumn<bool>("scrolledAtOnce");
    QTest::newRow("lines only") << false;
    QTest::newRow("scrolled to the end at once") << true;
}

void TestFormControls::helpWindowFitsItsLongestLine()
{
    QFETCH(bool, scrolledAtOnce);
    shell::PrintWindowSpec spec;
    spec.objectName = "Form2";
    spec.widthTwips = 3000;  // 200 pixels: far too narrow for the line below
    spec.heightTwips = 3000;
    shell::ScriptedDialogs dialogs;
    shell::PrintWindow window(spec, dialogs);
    window.present();
    const int before = window.width();
    const std::string longest = "| --> five title lines, then the job parameters: points, bench marks, observations";
    window.view()->write("short line");
    window.view()->endLine();
    window.view()->write(longest);
    window.view()->endLine();
    if (scrolledAtOnce) {
        window.view()->scrollToEnd();
    }
    QTRY_VERIFY(window.width() > before);
    QVERIFY(window.view()->viewport()->width() >=
            window.view()->cellWidth() * double(longest.size()));
    QCOMPARE(window.view()->horizontalScrollBar()->maximum(), 0);
    // Never narrowed by a shorter text.
    const int fitted = window.width();
    window.view()->clear();
    window.view()->write("x");
    window.view()->endLine();
    QTest::qWait(20);
    QCOMPARE(window.width(), fitted);
}

void TestFormControls::helpWindowStaysOnTheScreen()
{
    shell::PrintWindowSpec spec;
    spec.objectName = "Form2";
    shell::ScriptedDialogs dialogs;
    shell::PrintWindow window(spec, dialogs);
    window.present();
    window.view()->write(std::string(5000, 'x'));
    window.view()->endLine();
    const QRect area = window.screen()->availableGeometry();
    QTRY_VERIFY(window.width() > 700);
    QVERIFY(window.frameGeometry().width() <= area.width());
    QVERIFY(window.frameGeometry().left() >= area.left());
}

// A window asked taller than the screen opens at the screen's height, so its
// lower edge stays within reach, and its text scrolls.
void TestFormControls::tallWindowOpensWithinTheScreen()
{
    shell::PrintWindowSpec spec;
    spec.objectName = "Form6";
    spec.heightTwips = 200000;
    shell::ScriptedDialogs dialogs;
    shell::PrintWindow window(spec, dialogs);
    const QRect area = window.screen()->availableGeometry();
    QCOMPARE(window.height(), area.height());
}

QTEST_MAIN(TestFormControls)
#include "tst_formcontrols.moc"
