// What the window tests check of the keyboard and of what a screen reader
// is told: the Tab chain walks the controls in the order the window shows
// them and reaches every control; every box and print view has a name of
// its own; a print view reads out exactly the lines printed in it.
#pragma once

#include "windowsupport.h"

#include "printview.h"
#include "printwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QtTest>

namespace suitetest {

// The controls of `window` Tab can reach now: shown, enabled, taking the
// focus by Tab.
inline QList<QWidget*> tabControls(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0
            && w->focusProxy() == nullptr) {
            controls << w;
        }
    }
    return controls;
}

// Walks the Tab chain of the active `window` from `expected[0]` until the
// focus comes back to it, and compares the controls passed with `expected`
// (object names, in screen order); every control Tab can reach must be in
// the walk.  Then Shift+Tab must walk the same way back.
inline void checkTabChain(QWidget* window, const QStringList& expected)
{
    QVERIFY(!expected.isEmpty());
    // An activation asked for earlier (a click on another window of the
    // program) may still arrive: the window must stay active a moment.
    bool active = false;
    for (int attempt = 0; attempt < 5 && !active; ++attempt) {
        window->activateWindow();
        active = QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
        QTest::qWait(50);
        active = active && QApplication::activeWindow() == window;
    }
    QVERIFY2(active, "the window does not stay active");
    auto* first = window->findChild<QWidget*>(expected.first());
    QVERIFY2(first != nullptr, qPrintable(expected.first()));
    first->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), first);

    QList<QWidget*> walk;
    QStringList names;
    for (int k = 0; k <= expected.size() + 1; ++k) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus != nullptr, "the focus left the window");
        if (k > 0 && focus == first) {
            break;
        }
        walk << focus;
        names << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(names, expected);

    for (QWidget* w : tabControls(window)) {
        QVERIFY2(walk.contains(w), qPrintable(QString("%1 is never reached by Tab").arg(w->objectName())));
    }

    QStringList back;
    for (int k = 0; k < expected.size(); ++k) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        QTest::keyClick(focus, Qt::Key_Backtab);
        back.prepend(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(back, expected);
}

// The name a screen reader gives `widget`.
inline QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

// Every text box and print view of `window` (its own, not those of other
// windows) has a name, and no two have the same one.  Returns the names by
// object name, for tests that check some of them.
inline QMap<QString, QString> checkAccessibleNames(QWidget* window)
{
    QMap<QString, QString> byObject;
    QMap<QString, QString> owner;  // name -> object name
    QList<QWidget*> named;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        named << box;
    }
    for (shell::PrintView* view : window->findChildren<shell::PrintView*>()) {
        named << view;
    }
    for (QWidget* w : named) {
        if (w->window() != window) {
            continue;
        }
        const QString name = accessibleName(w);
        const QString object = w->objectName();
        [&] {
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(QString("%1 has no accessible name").arg(object)));
            QVERIFY2(!owner.contains(name), qPrintable(QString("%1 and %2 are both called \"%3\"")
                                                           .arg(owner.value(name), object, name)));
        }();
        if (QTest::currentTestFailed()) {
            return byObject;
        }
        owner.insert(name, object);
        byObject.insert(object, name);
    }
    return byObject;
}

// The same, and the names of some of the boxes: pairs of object name and
// the name a screen reader must give it.
inline void checkAccessibleNames(QWidget* window, const QList<QPair<QString, QString>>& some)
{
    const QMap<QString, QString> names = checkAccessibleNames(window);
    if (QTest::currentTestFailed()) {
        return;
    }
    for (const auto& [object, name] : some) {
        QCOMPARE(names.value(object, QString("<no %1>").arg(object)), name);
    }
}

// A print view as a screen reader reads it: a read-only text named by its
// window's caption, whose text is the lines printed, walked line by line.
inline void checkPrintViewReadsOut(shell::PrintView* view)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().readOnly);
    QCOMPARE(iface->text(QAccessible::Name), view->window()->windowTitle());
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text != nullptr);

    // The lines printed, read as UTF-8.
    QStringList lines;
    for (std::int64_t i = 0; i < view->lineCount(); ++i) {
        lines << QString::fromStdString(view->line(i));
    }
    if (lines.isEmpty()) {
        lines << QString();
    }
    const QString all = lines.join('\n');
    QCOMPARE(text->characterCount(), int(all.size()));
    QCOMPARE(text->text(0, text->characterCount()), all);
    int offset = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        int start = -1;
        int end = -1;
        const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(line, lines[i] + (i + 1 < lines.size() ? QString("\n") : QString()));
        QCOMPARE(start, offset);
        offset = end;
    }
    QCOMPARE(offset, int(all.size()));
}

// A print window as the keyboard and a screen reader meet it: Tab goes from
// the text to "Return" and back, the view is named by the caption and reads
// out its lines.
inline void checkPrintWindow(shell::PrintWindow* window)
{
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    checkAccessibleNames(window);
    if (QTest::currentTestFailed()) {
        return;
    }
    checkPrintViewReadsOut(window->view());
    if (QTest::currentTestFailed()) {
        return;
    }
    window->activateWindow();
    checkTabChain(window, {window->view()->objectName(), window->returnButton()->objectName()});
}

}  // namespace suitetest
