// What the window tests share: a window driven as a user drives it, by the
// object names of its controls, with file choices answered by
// shell::ScriptedDialogs.
#pragma once

#include "testsupport.h"

#include "dialogs.h"
#include "formcontrols.h"
#include "printview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

namespace suitetest {

// Opens a test function's window: fresh scripted dialogs, a new `Form`
// that uses them, shown.
template <class Form>
void openWindow(Form*& form, shell::ScriptedDialogs& dialogs)
{
    dialogs = shell::ScriptedDialogs();
    form = new Form(dialogs);
    form->show();
}

// The same, then waits until the window is on the screen (for tests of
// focus and painting); false when it never got there.
template <class Form>
bool openExposedWindow(Form*& form, shell::ScriptedDialogs& dialogs)
{
    openWindow(form, dialogs);
    return QTest::qWaitForWindowExposed(form);
}

// Deletes the window of a test function, as the end of the program does.
template <class Form>
void closeWindow(Form*& form)
{
    delete form;
    form = nullptr;
}

// Presses the button `name` with the mouse; a missing button fails the test.
inline void clickButton(QWidget* root, const QString& name)
{
    auto* button = root->findChild<QPushButton*>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The text of the box `name`, or "<no NAME>" when there is no such box.
inline QString boxText(const QWidget* root, const QString& name)
{
    auto* box = root->findChild<QLineEdit*>(name);
    return box ? box->text() : QString("<no %1>").arg(name);
}

// The texts of the array boxes `array(first)` to `array(first + count - 1)`.
inline QStringList boxTexts(const QWidget* root, const QString& array, int first, int count)
{
    QStringList texts;
    for (int k = first; k < first + count; ++k) {
        texts << boxText(root, QString("%1(%2)").arg(array).arg(k));
    }
    return texts;
}

// Puts `values` into the array boxes `array(0)`, `array(1)`, ... as a paste
// does: the whole text at once.
inline void setBoxTexts(QWidget* root, const QString& array, const QStringList& values)
{
    for (int k = 0; k < values.size(); ++k) {
        const QString name = QString("%1(%2)").arg(array).arg(k);
        auto* box = root->findChild<QLineEdit*>(name);
        QVERIFY2(box, qPrintable(name));
        box->setText(values[k]);
    }
}

// Types `text` key by key over the whole text of the box `name`.
inline void typeInto(QWidget* root, const QString& name, const QString& text)
{
    auto* box = root->findChild<QLineEdit*>(name);
    QVERIFY2(box, qPrintable(name));
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Delete);  // typing nothing over the selection would leave it
    } else {
        QTest::keyClicks(box, text);
    }
}

// The caption of the label `name`, or "<no NAME>" when there is no such label.
inline QString labelText(const QWidget* root, const QString& name)
{
    auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QString("<no %1>").arg(name);
}

// Presses `command`, whose file dialog is answered with `path`.
inline void chooseFile(shell::ScriptedDialogs& dialogs, QWidget* root, const QString& command,
                       const QString& path)
{
    dialogs.files << path;
    clickButton(root, command);
}

// Chooses the input file with `inputCommand`, then the report file with
// `reportCommand`.
inline void chooseFiles(shell::ScriptedDialogs& dialogs, QWidget* root, const QString& input, const QString& report,
                        const QString& inputCommand = "Command1", const QString& reportCommand = "Command2")
{
    chooseFile(dialogs, root, inputCommand, input);
    chooseFile(dialogs, root, reportCommand, report);
}

// The guard of a frame of File in (Command1), File out (Command2) and Start
// (Command3) that needs both files: Start only shows the guard's message and
// writes no report until both are chosen, then writes the report.  `filters`
// are those the two file dialogs must offer.
inline void checkStartNeedsBothFiles(QWidget* root, shell::ScriptedDialogs& dialogs, const QString& input,
                                     const QString& report, const QStringList& filters)
{
    clickButton(root, "Command3");
    chooseFile(dialogs, root, "Command1", input);
    clickButton(root, "Command3");
    QCOMPARE(dialogs.messages, QStringList({" Enter first the file in and the File out",
                                            " Enter first the file in and the File out"}));
    QVERIFY(!QFile::exists(report));
    chooseFile(dialogs, root, "Command2", report);
    clickButton(root, "Command3");
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY(QFile::exists(report));
    QCOMPARE(dialogs.filters, filters);
}

// The object names the keyboard focus passes through: the control `first`,
// then each control Tab leads to, `count` names in all.  The window must be
// active.
inline QStringList tabOrder(QWidget* root, const QString& first, int count)
{
    QStringList order;
    auto* start = root->findChild<QWidget*>(first);
    if (start == nullptr) {
        return {QString("<no %1>").arg(first)};
    }
    start->setFocus();
    for (int k = 0; k < count; ++k) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) {
            order << "<no focus>";
            break;
        }
        order << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return order;
}

// Every text the window shows in a box, a label or a print view that
// holds a real past the double range ("Inf", "NaN"), as "NAME: text";
// empty when there is none.
inline QStringList nonFiniteTexts(const QWidget* root)
{
    QStringList found;
    const auto check = [&found](const QObject* control, const QString& text) {
        if (showsNonFinite(text)) {
            found << control->objectName() + ": " + text;
        }
    };
    for (const QLineEdit* box : root->findChildren<QLineEdit*>()) {
        check(box, box->text());
    }
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        check(label, label->text());
    }
    for (const shell::PrintView* view : root->findChildren<shell::PrintView*>()) {
        check(view, view->text());
    }
    return found;
}

// The lines a print view holds.
inline QStringList viewLines(const shell::PrintView& view)
{
    QStringList lines;
    for (std::int64_t i = 0; i < view.lineCount(); ++i) {
        lines << QString::fromStdString(view.line(i));
    }
    return lines;
}

// The widgets under `root` a user sees: shown with `root`, and not hidden
// behind a zero size.
template <class Widget>
QList<Widget*> seenWidgets(QWidget* root)
{
    QList<Widget*> seen;
    for (Widget* w : root->findChildren<Widget*>()) {
        if (w->isVisibleTo(root) && w->width() > 0 && w->height() > 0) {
            seen << w;
        }
    }
    return seen;
}

// Lays out and paints `root` as the screen would, so that every box has
// scrolled its text to where the user sees it.
inline void paintAsShown(QWidget* root)
{
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    (void)root->grab();
}

// Every box under `root` that the user sees with a text shows the start of
// it: the cursor at the first character and the first character drawn at
// the box's left edge, so that a sign or a leading digit is never scrolled
// out of view.  Boxes named in `typed` were typed into by the test, whose
// cursor stays where the typing left it.  Returns the boxes checked (a test
// also checks it saw some); `narrow`, when given, counts those too narrow
// for their text, where the start could have been scrolled away.
// Whether a box whose text does not fit shows a start of it, "…" and the
// exponent of a number in exponent notation (unless the box is too narrow
// for even one digit with the exponent).
inline bool showsMarkedCut(const QLineEdit* box)
{
    const QString text = box->text();
    const QString shown = shell::shownBoxText(box);
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    if (cut < 1 || !text.startsWith(shown.left(cut))) {
        return false;
    }
    static const QRegularExpression exponent("E[+-][0-9]+$");
    const QRegularExpressionMatch m = exponent.match(text);
    if (!m.hasMatch()) {
        return true;
    }
    const QString smallest = text.left(1) + QChar(0x2026) + m.captured();
    return shown.endsWith(m.captured()) || shown.size() < smallest.size();
}

inline int checkBoxesShowStart(QWidget* root, const QStringList& typed = {}, int* narrow = nullptr)
{
    paintAsShown(root);
    int checked = 0;
    for (QLineEdit* box : seenWidgets<QLineEdit>(root)) {
        if (box->text().trimmed().isEmpty() || typed.contains(box->objectName())) {
            continue;
        }
        ++checked;
        const QString what = QString("%1 \"%2\"").arg(box->objectName(), box->text());
        // A text that fits shows whole wherever the cursor stands.
        const bool fits = box->fontMetrics().horizontalAdvance(box->text()) < box->contentsRect().width() - 8;
        if (fits) {
            continue;
        }
        if (narrow != nullptr) {
            ++*narrow;
        }
        if (box->cursorPosition() != 0) {
            QTest::qFail(qPrintable("cursor not at the start: " + what), __FILE__, __LINE__);
            return checked;
        }
        // Where the start of the text is drawn: scrolled to the left edge.
        const QRect cursor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int leftEdge = box->contentsRect().left() + 8;
        if (cursor.left() > leftEdge) {
            QTest::qFail(qPrintable(QString("start scrolled out of view (cursor at x = %1): ").arg(cursor.left()) + what),
                         __FILE__, __LINE__);
            return checked;
        }
        // The whole text of a box too narrow for it stays readable in the
        // tooltip.
        if (box->toolTip() != box->text()) {
            QTest::qFail(qPrintable("tooltip is not the whole text: " + what), __FILE__, __LINE__);
            return checked;
        }
        // Unfocused, the box shows the cut with an ellipsis after a start of
        // the text, and keeps an exponent where one character fits with it.
        if (!box->hasFocus() && !showsMarkedCut(box)) {
            QTest::qFail(qPrintable("cut not marked (shows \"" + shell::shownBoxText(box) + "\"): " + what), __FILE__,
                         __LINE__);
            return checked;
        }
    }
    return checked;
}

// The pixels a caption needs in its widget's font, and the pixels the widget
// gives it; a caption wider than its room is cut or elided.
struct CaptionRoom {
    QString name;
    QString caption;
    int needed = 0;
    int room = 0;
};

inline int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split('\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

inline QList<CaptionRoom> captionRooms(QWidget* root)
{
    paintAsShown(root);
    QList<CaptionRoom> rooms;
    for (QLabel* label : seenWidgets<QLabel>(root)) {
        // A path label shortens a long path on purpose (the tooltip holds it);
        // a label that wraps its words has no single line to cut.
        if (qobject_cast<shell::PathLabel*>(label) != nullptr || label->wordWrap() || label->text().isEmpty() ||
            Qt::mightBeRichText(label->text())) {
            continue;
        }
        const QFontMetrics metrics = label->fontMetrics();
        // The indent is kept on the side the caption is aligned to only.
        int indent = label->indent();
        if (indent < 0) {
            indent = label->frameWidth() > 0 ? metrics.horizontalAdvance('x') / 2 : 0;
        }
        if ((label->alignment() & (Qt::AlignLeft | Qt::AlignRight)) == 0) {
            indent = 0;
        }
        rooms << CaptionRoom{label->objectName(), label->text(), widestLine(metrics, label->text()),
                             label->contentsRect().width() - 2 * label->margin() - indent};
    }
    for (QAbstractButton* button : seenWidgets<QAbstractButton>(root)) {
        const QString caption = QString(button->text()).remove('&');
        if (caption.isEmpty()) {
            continue;
        }
        int chrome = 4;
        if (qobject_cast<QCheckBox*>(button) != nullptr) {
            chrome += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button);
        } else if (qobject_cast<QRadioButton*>(button) != nullptr) {
            chrome += button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button);
        }
        rooms << CaptionRoom{button->objectName(), caption, widestLine(button->fontMetrics(), caption),
                             button->width() - chrome};
    }
    for (QGroupBox* group : seenWidgets<QGroupBox>(root)) {
        if (!group->title().isEmpty()) {
            rooms << CaptionRoom{group->objectName(), group->title(),
                                 group->fontMetrics().horizontalAdvance(group->title()), group->width() - 8};
        }
    }
    return rooms;
}

// No caption of a label, button or frame under `root` is wider than its
// control at the window's present size.
inline void checkCaptionsFit(QWidget* root)
{
    QStringList cut;
    for (const CaptionRoom& r : captionRooms(root)) {
        if (r.needed > r.room) {
            cut << QString("%1 \"%2\" needs %3 px, has %4").arg(r.name, r.caption).arg(r.needed).arg(r.room);
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

// With SUITE_SCREENSHOTS naming a folder, `window` as it is drawn now is
// saved there as NAME.png, so that a person can look at what a test saw
// (run the tests on a real display, or under Xvfb, for the desktop's look).
inline void saveScreenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("SUITE_SCREENSHOTS");
    if (!folder.isEmpty()) {
        paintAsShown(window);
        window->grab().save(folder + "/" + name + ".png");
    }
}

// A folder under `parent` whose path is far wider than any path label, for
// a file whose name must stay in view.
inline QString longFolder(const QString& parent)
{
    const QString folder = parent + "/levelling-course-of-the-northern-network-" + QString(80, 'n') + "/observations-" +
                           QString(60, 'o');
    QDir().mkpath(folder);
    return folder;
}

// The path label `name` under `root` holds `path` whole (its text, tooltip
// and accessible description) and shows its file name, shortened in the
// middle when the label is too narrow.
inline void checkPathShown(QWidget* root, const QString& name, const QString& path)
{
    paintAsShown(root);
    auto* label = root->findChild<shell::PathLabel*>(name);
    QVERIFY2(label, qPrintable(name));
    QCOMPARE(label->text(), path);
    QCOMPARE(label->toolTip(), path);
    QCOMPARE(label->accessibleDescription(), path);
    const QString shown = label->shownText();
    const QString fileName = path.section('/', -1);
    QVERIFY2(shown.endsWith(fileName), qPrintable(shown));
    QVERIFY2(label->fontMetrics().horizontalAdvance(path) <= label->contentsRect().width() || shown != path,
             qPrintable(shown));
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
}

}  // namespace suitetest
