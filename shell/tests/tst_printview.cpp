/*
 * Qt Test suite for PrintView, a scrolling read-only text view that keeps printed bytes line by
 * line, and for PrintWindow, the top-level window that hosts one with a return button. Each test
 * builds a view, feeds it through write and endLine (or a shell::Printer), often shows it and
 * waits for exposure. It then checks the stored lines and text, the scroll bar ranges, the mouse,
 * keyboard and programmatic selection, the clipboard, painted pixels taken with grab, or the
 * accessibility text interface. Helpers in the anonymous namespaces build numbered lines, turn a
 * line and column into a click point through cellRect, and count dark or exactly coloured pixels
 * in grabbed images. Columns throughout are characters, not bytes, and the PrintWindow tests share
 * one static ScriptedDialogs object.
 */
#include "dialogs.h"
#include "printer.h"
#include "printview.h"
#include "printwindow.h"
#include "twips.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>

using shell::PrintView;
using shell::PrintWindow;
using shell::PrintWindowSpec;

namespace {

// The windows here are never printed from; their dialogs answer nothing.
shell::Dialogs& quietDialogs()
{
    // A function-local static: built on the first call, then the same instance is handed to every
    // PrintWindow in the run, and it lives until the program exits.
    static shell::ScriptedDialogs dialogs;
    return dialogs;
}

}  // namespace

namespace {

// "Line 0007 ..." style text: easy to recognise, all lines the same length.
std::string numberedLine(int i, int width = 30)
{
    std::string s = "Line " + std::to_string(i);
    // resize pads with dots up to width or cuts a longer label, so every line has exactly width
    // characters.
    s.resize(static_cast<std::size_t>(width), '.');
    return s;
}

// Appends to whatever the view already holds; each line is ended, so lineCount grows by exactly
// lines.
void fill(PrintView& v, int lines, int width = 30)
{
    for (int i = 0; i < lines; ++i) {
        v.write(numberedLine(i, width));
        v.endLine();
    }
}

// A point inside the left half of a character cell, which the view takes as
// the boundary before that character.
QPoint cellPoint(const PrintView& v, std::int64_t line, std::int64_t column)
{
    // Depends on the view's current scroll position and layout, so the point must be taken after
    // the view has its size and scroll values.
    const QRect r = v.cellRect(line, column);
    // One pixel in from the left edge stays in the left half of the cell for any cell wider than
    // two pixels; the vertical middle avoids the neighbouring rows.
    return QPoint(r.left() + 1, r.top() + r.height() / 2);
}

// Probes by a round trip, which overwrites whatever the clipboard held, so the callers call it
// before setting the clipboard text they compare against.
bool clipboardWorks()
{
    QClipboard* cb = QGuiApplication::clipboard();
    cb->setText(QStringLiteral("probe"));
    return cb->text() == QStringLiteral("probe");
}

bool isWhite(QRgb c)
{
    // Alpha is ignored; only the three colour channels must be at full value.
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255;
}

// Dark pixels (glyph ink) inside a rectangle of the image.
int inkIn(const QImage& img, const QRect& r)
{
    int n = 0;
    // Clipping to the image keeps rectangles of columns scrolled partly or wholly off the viewport
    // from reading outside the image.
    const QRect clipped = r.intersected(img.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

int countColour(const QImage& img, const QRect& r, QColor colour)
{
    int n = 0;
    // Clipped like inkIn, so cells off the image count as zero.
    const QRect clipped = r.intersected(img.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (img.pixelColor(x, y) == colour)
                ++n;
    return n;
}

}  // namespace

// Each private slot is one test, and each _data slot supplies the rows for the test of the same
// name.
class TestPrintView : public QObject {
    Q_OBJECT
private slots:
    void screenReaderReadsTheLines();
    void screenReaderWalksByUnit_data();
    void screenReaderWalksByUnit();
    void screenReaderMovesCursorAndSelection();
    void writeAndEndLine_data();
    void writeAndEndLine();
    void lineOutsideRange();
    void largeTextUnderTwoBytesPerCharacter_data();
    void largeTextUnderTwoBytesPerCharacter();
    void scrollRangesFollowText();
    void mouseSelection_data();
    void mouseSelection();
    void shiftClickExtends();
    void doubleClickSelectsWord();
    void selectionPastLineEnds();
    void keyboardSelection();
    void selectAllAndCopy();
    void contextMenu();
    void keyboardScrolling_data();
    void keyboardScrolling();
    void scrollToEndFollowsOutput();
    void clearResets();
    void clearDuringDrag();
    void paintsWithoutCrashing_data();
    void paintsWithoutCrashing();
    void paintsSelectionAndKeepsColumns();
    void utf8Characters_data();
    void utf8Characters();
    void utf8OffsetsRoundTrip();
    void sigmaDrawnInOneCell();
    void printerColumnsMatchViewColumns();
    void horizontalScrollShiftsColumns();
    void twipsConversion_data();
    void twipsConversion();
    void printWindowLayout();
    void printWindowReturn_data();
    void printWindowReturn();
    void printWindowCloseHides();
};

// Operations: "w<text>" writes text, "e" ends the line.
void TestPrintView::writeAndEndLine_data()
{
    // Each row lists the write and endLine calls in order and the lines the view must then hold.
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("nothing") << QStringList{} << QStringList{};
    // A write with no endLine still counts as a line.
    QTest::newRow("open line") << QStringList{"wabc"} << QStringList{"abc"};
    QTest::newRow("writes join") << QStringList{"wab", "wcd", "e"} << QStringList{"abcd"};
    QTest::newRow("write after end") << QStringList{"wabc", "e", "wdef"}
                                     << QStringList{"abc", "def"};
    // endLine with no open line adds an empty line.
    QTest::newRow("end alone") << QStringList{"e"} << QStringList{""};
    QTest::newRow("two ends") << QStringList{"e", "e"} << QStringList{"", ""};
    QTest::newRow("empty line between") << QStringList{"wa", "e", "e", "wb", "e"}
                                        << QStringList{"a", "", "b"};
    QTest::newRow("end then write") << QStringList{"e", "wx"} << QStringList{"", "x"};
    // Even an empty write opens a line, so lineCount becomes one.
    QTest::newRow("empty write opens") << QStringList{"w"} << QStringList{""};
    QTest::newRow("empty write then end") << QStringList{"w", "e"} << QStringList{""};
    // endLine closes the line the write opened rather than adding a second one.
    QTest::newRow("ended line not doubled") << QStringList{"wa", "e"} << QStringList{"a"};
    QTest::newRow("blanks kept") << QStringList{"w  x  ", "e"} << QStringList{"  x  "};
}

void TestPrintView::writeAndEndLine()
{
    QFETCH(QStringList, ops);
    QFETCH(QStringList, lines);

    PrintView v;
    // Ops are applied in order, so rows test the sequence and not just the total.
    for (const QString& op : ops) {
        if (op == "e")
            v.endLine();
        else
            v.write(op.mid(1).toStdString());
    }
    QCOMPARE(v.lineCount(), lines.size());
    qsizetype longest = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(QString::fromStdString(v.line(i)), lines.at(i));
        longest = std::max(longest, lines.at(i).size());
    }
    // text joins lines with '\n' and adds none after the last, so "write after end" must read
    // "abc\ndef".
    QCOMPARE(v.text(), lines.join('\n'));
    // longestLine is in characters; here every string is plain ASCII, so QString sizes equal the
    // expected lengths.
    QCOMPARE(v.longestLine(), longest);
}

void TestPrintView::lineOutsideRange()
{
    PrintView v;
    v.write("\xe9t\xe9\x01");
    // Indexes below zero or past the last line give an empty string rather than failing.
    QCOMPARE(v.line(-1), std::string());
    QCOMPARE(v.line(1), std::string());
    // Bytes come back unchanged; the text reads the bytes that are not
    // UTF-8 as Windows-1252.
    QCOMPARE(v.line(0), std::string("\xe9t\xe9\x01"));
    QCOMPARE(v.text(), QString::fromUtf8("\u00E9t\u00E9\x01"));
}

void TestPrintView::largeTextUnderTwoBytesPerCharacter_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pieces");
    // One million 60-character lines: 60,000,000 characters.
    QTest::newRow("whole lines") << 1'000'000 << 1;
    // Six writes of 10 bytes per line exercise appending to an open line.
    QTest::newRow("six fields a line") << 1'000'000 << 6;
    // Just past a power of two of characters, where doubling buffers would
    // be at their emptiest.
    QTest::newRow("past 2^25 characters") << 560'000 << 1;
}

void TestPrintView::largeTextUnderTwoBytesPerCharacter()
{
    QFETCH(int, lines);
    QFETCH(int, pieces);
    constexpr int kWidth = 60;
    const std::string row(kWidth, 'x');
    // pieces must divide 60 for the substrings to cover the row exactly; six pieces give 10 bytes
    // each.
    const std::size_t piece = kWidth / static_cast<std::size_t>(pieces);

    PrintView v;
    for (int i = 0; i < lines; ++i) {
        for (int p = 0; p < pieces; ++p)
            v.write(std::string_view(row).substr(p * piece, piece));
        v.endLine();
    }
    // For the first row, 1,000,000 * 60 = 60,000,000; the product is taken in size_t so it cannot
    // overflow int.
    const std::size_t chars = static_cast<std::size_t>(lines) * kWidth;
    QCOMPARE(v.lineCount(), lines);
    QCOMPARE(v.line(lines - 1), row);
    QCOMPARE(v.longestLine(), kWidth);
    // The figure is real: it covers at least the characters it holds.
    QVERIFY(v.storageBytes() >= chars);
    // Everything the view keeps, per-line bookkeeping and spare capacity included, must fit under
    // twice the character count: under 60 extra bytes a line in the first row.
    QVERIFY2(v.storageBytes() < 2 * chars,
             qPrintable(QString("%1 bytes for %2 characters").arg(v.storageBytes()).arg(chars)));
}

void TestPrintView::scrollRangesFollowText()
{
    PrintView v;
    v.resize(400, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));

    fill(v, 500, 30);
    // An unended 200-character line makes 501 lines in all, with 200 as the longest.
    v.write(std::string(200, 'w'));
    // Painting brings the ranges up to date even before queued work runs.
    v.viewport()->repaint();
    // Whole rows that fit once two pixels are taken from the viewport height; for example, a
    // 280-pixel viewport with 16-pixel lines gives 278 / 16 = 17 rows, so the maximum is 501 - 17
    // = 484.
    const int rows = (v.viewport()->height() - 2) / v.lineHeight();
    QCOMPARE(v.verticalScrollBar()->maximum(), 501 - rows);
    QCOMPARE(v.verticalScrollBar()->pageStep(), rows);
    // The horizontal range must be positive and is checked against the 200-character length of the
    // longest line.
    QVERIFY(v.horizontalScrollBar()->maximum() > 0);
    QVERIFY(v.horizontalScrollBar()->maximum() <= 200);

    // Scrolled fully right, the end of the longest line is in view.
    v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
    // Both edges of the last cell of the last line, column 199, must fall inside the viewport.
    QVERIFY(v.cellRect(500, 199).right() < v.viewport()->width());
    QVERIFY(v.cellRect(500, 199).left() >= 0);
}

void TestPrintView::mouseSelection_data()
{
    // Rows give press and release positions as character boundaries, line and column, and the text
    // that must end up selected.
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<int>("toLine");
    QTest::addColumn<int>("toColumn");
    QTest::addColumn<QString>("expected");

    QTest::newRow("within a line") << 1 << 0 << 1 << 6 << "Line 1";
    QTest::newRow("middle of a line") << 2 << 5 << 2 << 8 << "2..";
    // Same cells as the row above, dragged right to left: the selection is ordered before its text
    // is taken.
    QTest::newRow("backwards") << 2 << 8 << 2 << 5 << "2..";
    QTest::newRow("two lines") << 0 << 25 << 1 << 4 << ".....\nLine";
    QTest::newRow("backwards over lines") << 1 << 4 << 0 << 25 << ".....\nLine";
    QTest::newRow("three lines whole")
        << 0 << 0 << 3 << 0
        << QString::fromStdString(numberedLine(0) + "\n" + numberedLine(1) + "\n"
                                  + numberedLine(2) + "\n");
    // Column 60 lies past the 30-character line and clamps to its end, so 28 to 60 gives the last
    // two dots.
    QTest::newRow("past line end") << 3 << 28 << 3 << 60 << "..";
    // A press and release at one point selects nothing, and hasSelection must then be false.
    QTest::newRow("press and release in place") << 1 << 3 << 1 << 3 << "";
}

void TestPrintView::mouseSelection()
{
    QFETCH(int, fromLine);
    QFETCH(int, fromColumn);
    QFETCH(int, toLine);
    QFETCH(int, toColumn);
    QFETCH(QString, expected);

    PrintView v;
    v.resize(600, 300);
    fill(v, 10);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));

    QWidget* vp = v.viewport();
    const QPoint from = cellPoint(v, fromLine, fromColumn);
    const QPoint to = cellPoint(v, toLine, toColumn);
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    // A move to the midpoint first makes the drag pass through intermediate positions, as a real
    // drag does.
    QTest::mouseMove(vp, (from + to) / 2);
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);

    QCOMPARE(v.selectedText(), expected);
    // hasSelection is true exactly when the expected text is not empty.
    QCOMPARE(v.hasSelection(), !expected.isEmpty());
}

void TestPrintView::shiftClickExtends()
{
    PrintView v;
    v.resize(600, 300);
    fill(v, 10);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));

    QWidget* vp = v.viewport();
    // A plain click places the anchor and selects nothing.
    QTest::mouseClick(vp, Qt::LeftButton, {}, cellPoint(v, 1, 2));
    QCOMPARE(v.selectedText(), QString());
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, cellPoint(v, 2, 4));
    QCOMPARE(v.selectedText(), QString::fromStdString(numberedLine(1).substr(2) + "\nLine"));
    // A second shift+click moves the same free end; the anchor stays.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, cellPoint(v, 1, 5));
    QCOMPARE(v.selectedText(), QString("ne "));
    // A plain click starts afresh.
    QTest::mouseClick(vp, Qt::LeftButton, {}, cellPoint(v, 3, 0));
    QVERIFY(!v.hasSelection());
}

void TestPrintView::doubleClickSelectsWord()
{
    PrintView v;
    v.resize(600, 300);
    // In this line "12.345" spans columns 2 to 7 and "45.6789E" columns 13 to 20.
    v.write("  12.345   N 45.6789E");
    v.endLine();
    v.write(" \xCF\x83\xCE\xBF = 1.5 \xCE\xA3\xCE\xB7\xCE\xBC\xCE\xB5\xCE\xAF\xCE\xBF-2");
    v.endLine();
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));

    // A double click inside a number selects all of it, so digits and the decimal point count as
    // word characters.
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, cellPoint(v, 0, 4));
    QCOMPARE(v.selectedText(), QString("12.345"));
    // Column 20 is the final letter of the token; letters joined to digits stay in the same word.
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, cellPoint(v, 0, 20));
    QCOMPARE(v.selectedText(), QString("45.6789E"));
    // Columns are characters: the Greek word from column 10 is 8 cells.
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, cellPoint(v, 1, 12));
    QCOMPARE(v.selectedText(), QString::fromUtf8("Σημείο-2"));
    // The Greek pair sits at columns 1 and 2, so column 2 is inside it.
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, cellPoint(v, 1, 2));
    QCOMPARE(v.selectedText(), QString::fromUtf8("σο"));
}

void TestPrintView::selectionPastLineEnds()
{
    PrintView v;
    v.write("abc");
    v.endLine();
    v.write("defgh");
    v.endLine();
    // Columns past a line end clamp to that end: (0,100) becomes the end of "abc", and (1,100) the
    // end of "defgh".
    v.setSelection(0, 100, 1, 100);
    QCOMPARE(v.selectedText(), QString("\ndefgh"));
    // Before the first line is the start, after the last the end.
    v.setSelection(-5, 2, 99, 0);
    QCOMPARE(v.selectedText(), QString("abc\ndefgh"));
    // A negative column clamps to 0, and the ends are ordered, so this selects columns 0 to 2 of
    // "defgh".
    v.setSelection(1, 2, 1, -3);
    QCOMPARE(v.selectedText(), QString("de"));
    // Both ends clamp to the end of "abc" and meet, so nothing is selected.
    v.setSelection(0, 10, 0, 20);
    QVERIFY(!v.hasSelection());
    QCOMPARE(v.selectedText(), QString());
    // Paints after the clamped selections to check the view still draws.
    v.resize(300, 200);
    QVERIFY(!v.grab().isNull());
}

void TestPrintView::keyboardSelection()
{
    PrintView v;
    v.resize(600, 300);
    fill(v, 10);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));

    // The click at (2,5) sets the anchor at the boundary before "2".
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, cellPoint(v, 2, 5));
    QTest::keyClick(&v, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(v.selectedText(), QString("2"));
    QTest::keyClick(&v, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(v.selectedText(), QString::fromStdString(numberedLine(2).substr(5)));
    QTest::keyClick(&v, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(v.selectedText(),
             QString::fromStdString(numberedLine(2).substr(5) + "\n" + numberedLine(3)));
    QTest::keyClick(&v, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(v.selectedText(), QString::fromStdString(numberedLine(2).substr(5) + "\n"));
    // Ctrl+Shift+Home moves the free end to the start of the text, before the anchor, so the
    // selection now runs backwards to (2,5).
    QTest::keyClick(&v, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(v.selectedText(), QString::fromStdString(numberedLine(0) + "\n" + numberedLine(1)
                                                      + "\n" + numberedLine(2).substr(0, 5)));
}

void TestPrintView::selectAllAndCopy()
{
    PrintView v;
    fill(v, 5);
    // The last line is left open and holds a byte outside ASCII.
    v.write("open \xb0 line");
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setFocus();

    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects everything, the open last line included.
    QCOMPARE(v.selectedText(), v.text());
    QVERIFY(v.selectedText().endsWith(QString::fromLatin1("open \xb0 line")));
    QVERIFY(v.selectedText().startsWith(QString::fromStdString(numberedLine(0) + "\n")));

    // QSKIP ends the test here and reports it as skipped, so the copy checks only run where the
    // clipboard round-trips.
    if (!clipboardWorks())
        QSKIP("no clipboard on this platform");
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C copies the whole selection as text().
    QCOMPARE(QGuiApplication::clipboard()->text(), v.text());

    // Copy with nothing selected leaves the clipboard alone.
    QGuiApplication::clipboard()->setText("kept");
    v.clearSelection();
    // With no selection copy must not touch the clipboard, so "kept" survives.
    v.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
}

void TestPrintView::contextMenu()
{
    PrintView v;
    fill(v, 3);

    // The test takes the menu into a unique_ptr, which deletes it; no parent is given.
    std::unique_ptr<QMenu> menu(v.createContextMenu(nullptr));
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(0)->text(), QString("Copy"));
    QCOMPARE(actions.at(1)->text(), QString("Select All"));
    // Copy starts disabled because nothing is selected; Select All is always enabled here.
    QVERIFY(!actions.at(0)->isEnabled());
    QVERIFY(actions.at(1)->isEnabled());

    actions.at(1)->trigger();
    QCOMPARE(v.selectedText(), v.text());
    // A fresh menu is built after the selection exists, and its Copy must be enabled.
    menu.reset(v.createContextMenu(nullptr));
    QVERIFY(menu->actions().at(0)->isEnabled());
    if (!clipboardWorks())
        QSKIP("no clipboard on this platform");
    // Triggering Copy from the menu copies the same text as Ctrl+C.
    menu->actions().at(0)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), v.text());
}

void TestPrintView::keyboardScrolling_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("start");       // -1: the end
    QTest::addColumn<int>("expected");    // -1: the end; -2: start + one page; -3: start - one page

    QTest::newRow("down") << int(Qt::Key_Down) << 0 << 10 << 11;
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << 10 << 9;
    // Up at the top clamps at 0.
    QTest::newRow("up at top") << int(Qt::Key_Up) << 0 << 0 << 0;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 10 << -2;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << 100 << -3;
    QTest::newRow("ctrl end") << int(Qt::Key_End) << int(Qt::ControlModifier) << 0 << -1;
    QTest::newRow("ctrl home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << -1 << 0;
    // Down at the end stays at the maximum.
    QTest::newRow("down at end") << int(Qt::Key_Down) << 0 << -1 << -1;
}

void TestPrintView::keyboardScrolling()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, start);
    QFETCH(int, expected);

    PrintView v;
    v.resize(400, 300);
    fill(v, 1000);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QScrollBar* bar = v.verticalScrollBar();
    // The vertical bar counts lines: 1000 ended lines give a maximum of 1000 minus one page.
    QCOMPARE(bar->maximum(), 1000 - bar->pageStep());

    const int max = bar->maximum();
    // A start of -1 means the maximum.
    bar->setValue(start == -1 ? max : start);
    // The key goes to the view itself, not to its viewport.
    QTest::keyClick(&v, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Turns the expected sentinels into a value, using the page step after the key press; for
    // example, PageDown from 10 with a 17-line page expects 27.
    const int want = expected == -1   ? max
                     : expected == -2 ? start + bar->pageStep()
                     : expected == -3 ? start - bar->pageStep()
                                      : expected;
    QCOMPARE(bar->value(), want);
}

void TestPrintView::scrollToEndFollowsOutput()
{
    PrintView v;
    v.resize(400, 300);
    fill(v, 200);
    // Called before the window has its final size.
    v.scrollToEnd();
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // Shrinking the window raises the scroll maximum; the bar must move with it and stay at the
    // bottom.
    v.resize(400, 200);
    QCoreApplication::processEvents();

    QScrollBar* bar = v.verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    // The last line, 199, must lie fully inside the viewport.
    QVERIFY(v.cellRect(199, 0).bottom() < v.viewport()->height());

    fill(v, 50);
    QCoreApplication::processEvents();
    // 50 more lines make 250, and the bar follows them to the new maximum.
    QCOMPARE(bar->maximum(), 250 - bar->pageStep());
    QCOMPARE(bar->value(), bar->maximum());

    // Once the user scrolls back, new output leaves the view where it is.
    bar->setValue(10);
    fill(v, 50);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 10);
}

void TestPrintView::clearResets()
{
    PrintView v;
    v.resize(300, 200);
    // 300 lines of 100 characters give both scroll bars a range in a 300 by 200 view.
    fill(v, 300, 100);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // Selection and both scroll positions are non-zero before clear, so each reset below is
    // observable.
    v.selectAll();
    v.verticalScrollBar()->setValue(50);
    v.horizontalScrollBar()->setValue(20);

    v.clear();
    QCOMPARE(v.lineCount(), 0);
    QCOMPARE(v.text(), QString());
    QVERIFY(!v.hasSelection());
    QCOMPARE(v.longestLine(), 0);
    // After clear, storageBytes is zero, not just the line count.
    QCOMPARE(v.storageBytes(), std::size_t{0});
    QCOMPARE(v.verticalScrollBar()->value(), 0);
    QCOMPARE(v.verticalScrollBar()->maximum(), 0);
    QCOMPARE(v.horizontalScrollBar()->value(), 0);
    QCOMPARE(v.horizontalScrollBar()->maximum(), 0);
    // Painting must work on the emptied view.
    QVERIFY(!v.grab().isNull());

    // The view takes output again, starting from a fresh line.
    v.write("again");
    QCOMPARE(v.lineCount(), 1);
    QCOMPARE(v.text(), QString("again"));
    QVERIFY(!v.hasSelection());
}

void TestPrintView::clearDuringDrag()
{
    PrintView v;
    v.resize(400, 300);
    fill(v, 50);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));

    QWidget* vp = v.viewport();
    // Press and move start a drag selection from (5,3) to (8,7).
    QTest::mousePress(vp, Qt::LeftButton, {}, cellPoint(v, 5, 3));
    QTest::mouseMove(vp, cellPoint(v, 8, 7));
    // clear runs while the button is still held.
    v.clear();
    QTest::mouseMove(vp, cellPoint(v, 9, 9));
    // Dragging below the viewport would start automatic scrolling.
    QTest::mouseMove(vp, QPoint(10, vp->height() + 40));
    // Waits 120 ms with the pointer below the viewport, giving timer-driven work a chance to run
    // against the empty view.
    QTest::qWait(120);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(10, vp->height() + 40));
    // The drag that began before the clear leaves no selection behind.
    QVERIFY(!v.hasSelection());
    QVERIFY(!v.grab().isNull());

    v.write("x");
    // New output after the clear does not revive the old anchor.
    QCOMPARE(v.selectedText(), QString());
}

void TestPrintView::paintsWithoutCrashing_data()
{
    // The selectAll column decides whether the view is painted with everything selected.
    QTest::addColumn<QByteArray>("content");     // lines separated by '\n'
    QTest::addColumn<bool>("selectAll");

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("empty, select all") << QByteArray() << true;
    QTest::newRow("text") << QByteArray("one\ntwo\n\nfour") << false;
    QTest::newRow("text selected") << QByteArray("one\ntwo\n\nfour") << true;
    QTest::newRow("control and high bytes")
        << QByteArray("a\x01\x02\tb\x7f\n\x80\x9f\xa0\xff\xe9\n\x1b[0m") << true;
    // A single line of 100,000 characters stresses the horizontal range and painting of a very
    // long line.
    QTest::newRow("one long line") << QByteArray(100000, 'z') << true;
}

void TestPrintView::paintsWithoutCrashing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, selectAll);

    PrintView v;
    v.resize(300, 200);
    // Each piece of the split becomes one ended line, so "one\ntwo\n\nfour" gives four lines.
    for (const QByteArray& l : content.split('\n')) {
        // Splitting an empty array yields one empty piece; this break keeps empty content at zero
        // lines instead of one empty line.
        if (content.isEmpty())
            break;
        v.write(std::string_view(l.constData(), static_cast<std::size_t>(l.size())));
        v.endLine();
    }
    if (selectAll)
        v.selectAll();
    // The first grab paints the view before it is ever shown.
    QVERIFY(!v.grab().isNull());
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // Scrolled fully right, it paints again.
    v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
    QVERIFY(!v.grab().isNull());
}

void TestPrintView::paintsSelectionAndKeepsColumns()
{
    PrintView v;
    v.resize(400, 200);
    v.write("MMMM");
    v.endLine();
    // Control characters take one blank cell each: the M stays in column 3.
    v.write("\x01\x02\tM");
    v.endLine();
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));

    QImage img = v.viewport()->grab().toImage();
    for (int c = 0; c < 4; ++c)
        QVERIFY2(inkIn(img, v.cellRect(0, c)) > 0, qPrintable(QString("column %1").arg(c)));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(inkIn(img, v.cellRect(1, c).adjusted(1, 0, -1, 0)), 0);
    QVERIFY(inkIn(img, v.cellRect(1, 3)) > 0);
    // Background outside the text is white.
    QVERIFY(isWhite(img.pixel(v.cellRect(0, 20).center())));

    const QColor highlight = v.palette().color(QPalette::Highlight);
    // Boundaries 1 to 3 select columns 1 and 2 only; the end boundary is exclusive.
    v.setSelection(0, 1, 0, 3);
    img = v.viewport()->grab().toImage();
    // Cell rectangles are rounded outwards: look inside them.
    auto inner = [&](int column) { return v.cellRect(0, column).adjusted(1, 0, -1, 0); };
    QCOMPARE(countColour(img, inner(0), highlight), 0);
    QVERIFY(countColour(img, inner(1), highlight) > 0);
    QVERIFY(countColour(img, inner(2), highlight) > 0);
    QCOMPARE(countColour(img, inner(3), highlight), 0);
    // Selected characters are still drawn, in the highlighted text colour.
    const QColor hlText = v.palette().color(QPalette::HighlightedText);
    // The whole cell is used here, since it is the glyph pixels in the highlighted text colour
    // that are looked for.
    QVERIFY(countColour(img, v.cellRect(0, 1), hlText) > 0);
}

// Operations as in writeAndEndLine ("w" and the bytes written, or "e"); the
// text and the length of each line in characters.
void TestPrintView::utf8Characters_data()
{
    QTest::addColumn<QList<QByteArray>>("ops");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("lengths");

    // A two-byte character between two ASCII letters makes one three-character line.
    QTest::newRow("sigma") << QList<QByteArray>{"wa\xCF\x83" "b", "e"} << QString::fromUtf8("aσb") << QList<int>{3};
    QTest::newRow("greek name") << QList<QByteArray>{"w\xCE\xA3\xCE\xB7\xCE\xBC\xCE\xB5\xCE\xAF\xCE\xBF", "e", "wx"}
                                << QString::fromUtf8("Σημείο\nx") << QList<int>{6, 1};
    // A sequence split over two writes is still one character.
    QTest::newRow("split sequence") << QList<QByteArray>{"w\xCF", "w\x83=1"} << QString::fromUtf8("σ=1")
                                    << QList<int>{3};
    // Three bytes in three writes join into one character.
    QTest::newRow("euro split in three") << QList<QByteArray>{"w\xE2", "w\x82", "w\xAC"} << QString::fromUtf8("€")
                                         << QList<int>{1};
    // Bytes that are not UTF-8 show as Windows-1252, one cell each.
    QTest::newRow("windows-1252") << QList<QByteArray>{"wM\xFCller \x80", "e"} << QString::fromUtf8("Müller €")
                                  << QList<int>{8};
    // A lead byte followed by a non-continuation byte shows as two separate characters, one cell
    // each.
    QTest::newRow("cut sequence") << QList<QByteArray>{"w\xCFx"} << QString::fromUtf8("Ïx") << QList<int>{2};
    // Beyond 16 bits: one cell, the replacement character.
    QTest::newRow("four-byte") << QList<QByteArray>{"wa\xF0\x9F\x98\x80" "b"} << QString::fromUtf8("a\uFFFDb")
                               << QList<int>{3};
}

void TestPrintView::utf8Characters()
{
    QFETCH(QList<QByteArray>, ops);
    QFETCH(QString, text);
    QFETCH(QList<int>, lengths);

    PrintView v;
    std::string bytes;
    for (const QByteArray& op : ops) {
        if (op.startsWith('w')) {
            // mid(1) drops the 'w' marker.
            const std::string chunk = op.mid(1).toStdString();
            v.write(chunk);
            bytes += chunk;
        } else {
            v.endLine();
            bytes += '\n';
        }
    }
    QCOMPARE(v.text(), text);
    // textLength is in the units of the QString text: every row here gives one QString unit per
    // character, the replacement character included.
    QCOMPARE(v.textLength(), text.size());
    QCOMPARE(v.lineCount(), lengths.size());
    int longest = 0;
    for (int i = 0; i < lengths.size(); ++i) {
        QCOMPARE(v.lineLength(i), lengths[i]);
        longest = std::max(longest, lengths[i]);
    }
    QCOMPARE(v.longestLine(), longest);
    // The bytes stay as printed.
    QCOMPARE(v.line(0), bytes.substr(0, bytes.find('\n')));
}

// Every offset of the text maps to a line and column and back, and one
// character of textRange is one character of text(), with wide lines
// (Greek letters) among plain ones.
void TestPrintView::utf8OffsetsRoundTrip()
{
    PrintView v;
    // Mixes plain, two-byte, empty and mixed lines so offsets cross lines of different byte
    // widths.
    for (const char* line : {"ab", "\xCF\x83\xCF\x83", "", "c", "\xCE\xA3\xCE\xB7\xCE\xBC\xCE\xB5\xCE\xAF\xCE\xBF x",
                             "d\xCF\x83"}) {
        v.write(line);
        v.endLine();
    }
    const QString all = v.text();
    QCOMPARE(all, QString::fromUtf8("ab\nσσ\n\nc\nΣημείο x\ndσ"));
    QCOMPARE(v.textLength(), all.size());
    // Every QString offset maps to a line and column and back to itself, and a one-character
    // textRange equals the same slice of text().
    for (qsizetype o = 0; o < all.size(); ++o) {
        const std::int64_t line = v.lineAtOffset(o);
        const std::int64_t column = v.columnAtOffset(o);
        QCOMPARE(v.textOffset(line, column), o);
        QCOMPARE(v.textRange(o, o + 1), all.mid(o, 1));
    }
    QCOMPARE(v.textOffset(4, 6), all.indexOf(' '));
    v.setSelection(4, 1, 5, 2);
    QCOMPARE(v.selectedText(), QString::fromUtf8("ημείο x\ndσ"));
}

void TestPrintView::sigmaDrawnInOneCell()
{
    PrintView v;
    v.resize(400, 200);
    v.write("a\xCF\x83\x01M");
    v.endLine();
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // One cell per character: sigma is drawn in column 1, the control
    // character is a blank, and M keeps column 3, not the 4 of its byte.
    const QImage img = v.viewport()->grab().toImage();
    QVERIFY(inkIn(img, v.cellRect(0, 1)) > 0);
    // The blank cell is trimmed by a pixel each side so that ink from the neighbouring glyphs is
    // not counted.
    QCOMPARE(inkIn(img, v.cellRect(0, 2).adjusted(1, 0, -1, 0)), 0);
    QVERIFY(inkIn(img, v.cellRect(0, 3)) > 0);
    // Column 4 must be empty: M was drawn in column 3, not pushed one cell right.
    QCOMPARE(inkIn(img, v.cellRect(0, 4).adjusted(1, 0, -1, 0)), 0);
}

// A printed line with a Greek label and a tab puts its value in the same
// view column as the same line with one-byte letters.
void TestPrintView::printerColumnsMatchViewColumns()
{
    PrintView v;
    // The Printer writes its output into the view v.
    shell::Printer out(v);
    // The text before the tab is 23 characters but 25 bytes; Tab{25} pads it with one space so
    // "1.5" starts at zero-based column 24, which it could not if columns were counted in bytes.
    out << " Variance factor \xCF\x83\xCE\xBF:.. " << shell::Tab{25} << "1.5" << shell::endl;
    out << " Variance factor so:.. " << shell::Tab{25} << "1.5" << shell::endl;
    const QStringList lines = v.text().split('\n');
    QCOMPARE(lines[0], QString::fromUtf8(" Variance factor σο:..  1.5"));
    QCOMPARE(lines[0].indexOf("1.5"), 24);
    QCOMPARE(lines[1].indexOf("1.5"), 24);
    // Both lines end up the same length in characters.
    QCOMPARE(v.lineLength(0), v.lineLength(1));
}

void TestPrintView::horizontalScrollShiftsColumns()
{
    PrintView v;
    v.resize(200, 150);
    // 101 characters with a single M at column 50.
    v.write(std::string(50, ' ') + "M" + std::string(50, ' '));
    v.endLine();
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // In a 200-pixel-wide view the horizontal range must reach at least 30.
    QVERIFY(v.horizontalScrollBar()->maximum() >= 30);

    // The horizontal value is in columns: 30 makes column 30 the first one shown.
    v.horizontalScrollBar()->setValue(30);
    const QImage img = v.viewport()->grab().toImage();
    // Column 30 is now the first one shown; column 29 is off to the left.
    QVERIFY(v.cellRect(0, 30).left() >= 0);
    // Column 30 starts inside the first cell width of the viewport.
    QVERIFY(v.cellRect(0, 30).left() < v.cellWidth());
    QVERIFY(v.cellRect(0, 29).right() < v.cellRect(0, 30).left());
    // Column 29 has moved off the left edge, so its left is negative.
    QVERIFY(v.cellRect(0, 29).left() < 0);
    QVERIFY(v.cellRect(0, 50).left() < v.viewport()->width());
    QVERIFY(inkIn(img, v.cellRect(0, 50)) > 0);
    // A click lands on the scrolled column.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, cellPoint(v, 0, 50));
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellPoint(v, 0, 51));
    // From boundary 50 to boundary 51 covers just the M.
    QCOMPARE(v.selectedText(), QString("M"));
}

void TestPrintView::twipsConversion_data()
{
    QTest::addColumn<int>("twips");
    QTest::newRow("zero") << 0;
    // 1440 twips make one inch.
    QTest::newRow("one inch") << 1440;
    // The default PrintWindow width checked in printWindowLayout.
    QTest::newRow("default width") << 10215;
    QTest::newRow("default height") << 6480;
    QTest::newRow("one twip") << 1;
    // At 96 dpi, 7 twips are 7 * 96 / 1440 = 0.47 pixels, close to the rounding point.
    QTest::newRow("half pixel region") << 7;
}

void TestPrintView::twipsConversion()
{
    QFETCH(int, twips);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    // Expected pixels round twips * dpi / 1440 to nearest; at 96 dpi, 10215 gives 681 and 6480
    // gives 432.
    const int px = static_cast<int>(std::lround(twips * dpi / 1440.0));
    QCOMPARE(shell::twipsToPixels(twips), px);
    QWidget w;
    // For a widget that was never shown, the widget overload must give the same result as the
    // primary-screen figure.
    QCOMPARE(shell::twipsToPixels(twips, &w), px);
    QCOMPARE(shell::pixelsToTwips(px), static_cast<int>(std::lround(px * 1440.0 / dpi)));
    // Back and forth loses less than one pixel's worth of twips.
    QVERIFY(std::abs(shell::pixelsToTwips(px) - twips) <= std::lround(1440.0 / dpi / 2) + 1);
}

void TestPrintView::printWindowLayout()
{
    QWidget owner;
    PrintWindowSpec spec;
    spec.objectName = "Form5";
    spec.caption = "Sample input";
    spec.returnName = "R";
    spec.returnCaption = "Back";
    // owner is given as the parent, yet the window must still be a top-level window.
    PrintWindow w(spec, quietDialogs(), &owner);

    QVERIFY(w.isWindow());
    QCOMPARE(w.objectName(), QString("Form5"));
    QCOMPARE(w.windowTitle(), QString("Sample input"));
    QCOMPARE(w.view()->objectName(), QString("PrintView"));
    QCOMPARE(w.returnButton()->objectName(), QString("R"));
    QCOMPARE(w.returnButton()->text(), QString("Back"));
    // The view and the button are found among the window's children by their object names.
    QCOMPARE(w.findChild<PrintView*>("PrintView"), w.view());
    QCOMPARE(w.findChild<QPushButton*>("R"), w.returnButton());
    // The starting size is the default 10215 by 6480 twips, converted for the screen.
    QCOMPARE(w.size(), QSize(shell::twipsToPixels(10215), shell::twipsToPixels(6480)));

    w.present();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Presenting the window does not show its owner.
    QVERIFY(!owner.isVisible());
    const QRect view = w.view()->geometry();
    const QRect button = w.returnButton()->geometry();
    // The button and the view do not overlap.
    QVERIFY(!view.intersects(button));
    // Upper right, and the view takes most of the window.
    QVERIFY(button.top() < w.height() / 4);
    QVERIFY(button.right() > w.width() * 3 / 4);
    QVERIFY(view.width() > w.width() / 2);
    QVERIFY(view.height() > w.height() * 3 / 4);

    // The window can be resized.
    w.resize(900, 600);
    QCOMPARE(w.size(), QSize(900, 600));
}

void TestPrintView::printWindowReturn_data()
{
    QTest::addColumn<bool>("clearOnReturn");
    QTest::newRow("keeps text") << false;
    QTest::newRow("clears text") << true;
}

void TestPrintView::printWindowReturn()
{
    QFETCH(bool, clearOnReturn);
    PrintWindowSpec spec;
    spec.objectName = "Form2";
    spec.caption = "Results";
    spec.clearOnReturn = clearOnReturn;
    // No parent is given; the QPointer reports whether the window is deleted when Return is
    // pressed.
    QPointer<PrintWindow> w = new PrintWindow(spec, quietDialogs());
    QSignalSpy returned(w.data(), &PrintWindow::returned);

    fill(*w->view(), 20);
    w->present();
    QVERIFY(QTest::qWaitForWindowExposed(w.data()));
    // When the spec leaves them unset, the button is named "Command1" and reads "Return".
    QCOMPARE(w->returnButton()->objectName(), QString("Command1"));
    QCOMPARE(w->returnButton()->text(), QString("Return"));

    // A click emits returned once and hides the window without deleting it; the text is cleared
    // only when clearOnReturn is set.
    QTest::mouseClick(w->returnButton(), Qt::LeftButton);
    QCOMPARE(returned.count(), 1);
    QVERIFY(!w.isNull());
    QVERIFY(!w->isVisible());
    QCOMPARE(w->view()->lineCount(), clearOnReturn ? 0 : 20);

    w->view()->write("next run");
    w->view()->endLine();
    // The same window can be presented again, and the line written while hidden is shown.
    w->present();
    QVERIFY(QTest::qWaitForWindowExposed(w.data()));
    QVERIFY(w->isVisible());
    QCOMPARE(w->view()->line(w->view()->lineCount() - 1), std::string("next run"));
    QVERIFY(!w->view()->grab().isNull());
    // Deleted here because the window has no parent.
    delete w.data();
}

void TestPrintView::printWindowCloseHides()
{
    QWidget owner;
    PrintWindowSpec spec;
    spec.objectName = "Form3";
    spec.caption = "Help";
    QPointer<PrintWindow> w = new PrintWindow(spec, quietDialogs(), &owner);
    QSignalSpy returned(w.data(), &PrintWindow::returned);
    fill(*w->view(), 3);
    w->present();
    QVERIFY(QTest::qWaitForWindowExposed(w.data()));

    // close is accepted, yet the window stays alive and hidden.
    QVERIFY(w->close());
    QCoreApplication::processEvents();
    QVERIFY(!w.isNull());
    QVERIFY(!w->isVisible());
    // Closing emits returned once, like the Return button, and keeps the text.
    QCOMPARE(returned.count(), 1);
    QCOMPARE(w->view()->lineCount(), 3);
}

namespace {

QAccessibleTextInterface* textOf(PrintView& view)
{
    // Gives nullptr when the view has no accessible interface or the interface has no text part.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    return iface != nullptr ? iface->textInterface() : nullptr;
}

void print(PrintView& view, const QStringList& lines, bool lastOpen = false)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        view.write(lines[i].toStdString());
        // Every line is ended except the last when lastOpen is set.
        if (i + 1 < lines.size() || !lastOpen)
            view.endLine();
    }
}

}  // namespace

// The view is a read-only text named by its window; its text is the lines
// joined by line ends, an unended last line included.
void TestPrintView::screenReaderReadsTheLines()
{
    PrintWindowSpec spec;
    spec.caption = "Results";
    PrintWindow window(spec, quietDialogs());
    PrintView& view = *window.view();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(iface);
    // The accessible name comes from the caption of the window holding the view.
    QCOMPARE(iface->text(QAccessible::Name), "Results");
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().multiLine);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 0);
    QCOMPARE(text->text(0, 0), QString());

    print(view, {"first", "", "third line", "open"}, true);
    QCOMPARE(text->characterCount(), int(view.text().size()));
    QCOMPARE(text->text(0, text->characterCount()), "first\n\nthird line\nopen");
    // In "first\n\nthird line\nopen", offsets 3 to 9 are s, t, two line breaks, t and h.
    QCOMPARE(text->text(3, 9), "st\n\nth");
    // Bounds outside the text clamp to its start and end.
    QCOMPARE(text->text(-5, 100), view.text());
    view.clear();
    // The count follows clear at once.
    QCOMPARE(text->characterCount(), 0);
}

void TestPrintView::screenReaderWalksByUnit_data()
{
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("at");
    QTest::addColumn<int>("atStart");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // Text: "ab cd\n\nx  y" (offsets: a=0, line end=5, empty line end=6, x=7).
    const int line = QAccessible::LineBoundary;
    const int word = QAccessible::WordBoundary;
    const int chr = QAccessible::CharBoundary;
    // At offset 2 the line unit is "ab cd\n", its line end included; nothing comes before it, and
    // after it comes the empty line's "\n".
    QTest::newRow("first line") << line << 2 << "ab cd\n" << 0 << "" << "\n";
    QTest::newRow("empty line") << line << 6 << "\n" << 6 << "ab cd\n" << "x  y";
    // The last line has no line end, so its unit lacks "\n" and nothing follows it.
    QTest::newRow("last line, no line end") << line << 9 << "x  y" << 7 << "\n" << "";
    // Offset 11 equals the length of the text, 5 + 1 + 1 + 4, and still yields the last line.
    QTest::newRow("end of the text") << line << 11 << "x  y" << 7 << "\n" << "";
    // The word at offset 4 is "cd", starting at 3; the space before it and the line end after it
    // are units of their own.
    QTest::newRow("word") << word << 4 << "cd" << 3 << " " << "\n";
    QTest::newRow("character") << chr << 1 << "b" << 1 << "a" << " ";
}

void TestPrintView::screenReaderWalksByUnit()
{
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, at);
    QFETCH(int, atStart);
    QFETCH(QString, before);
    QFETCH(QString, after);
    PrintView view;
    print(view, {"ab cd", "", "x  y"});
    QAccessibleTextInterface* text = textOf(view);
    QVERIFY(text);
    const auto type = QAccessible::TextBoundaryType(boundary);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(offset, type, &start, &end), at);
    QCOMPARE(start, atStart);
    // end - start must equal the length of the returned text.
    QCOMPARE(end - start, int(at.size()));
    // start and end are reused and not checked after these calls; only the returned strings are
    // compared.
    QCOMPARE(text->textBeforeOffset(offset, type, &start, &end), before);
    QCOMPARE(text->textAfterOffset(offset, type, &start, &end), after);
}

// The reader's cursor and selection are the view's.
void TestPrintView::screenReaderMovesCursorAndSelection()
{
    PrintView view;
    print(view, {"ab cd", "", "x  y"});
    QAccessibleTextInterface* text = textOf(view);
    QVERIFY(text);
    QCOMPARE(text->selectionCount(), 0);
    // Offset 8 is between x at 7 and the first space; moving the cursor selects nothing.
    text->setCursorPosition(8);
    QCOMPARE(text->cursorPosition(), 8);
    QCOMPARE(view.selectedText(), QString());
    // Offsets 3 to 8 select "cd", both line breaks and x.
    text->setSelection(0, 3, 8);
    QCOMPARE(view.selectedText(), "cd\n\nx");
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 3);
    QCOMPARE(end, 8);
    view.setSelection(2, 4, 0, 1);  // selected with the mouse, backwards
    text->selection(0, &start, &end);
    // The reader gets the range ordered, 1 to 11, while the cursor sits at the free end, offset 1.
    QCOMPARE(start, 1);
    QCOMPARE(end, 11);
    QCOMPARE(text->cursorPosition(), 1);
    // Removing selection 0 leaves none.
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
}

// QTEST_MAIN creates the application object these GUI tests need and runs every slot in
// declaration order.
QTEST_MAIN(TestPrintView)
#include "tst_printview.moc"
