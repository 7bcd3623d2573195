// What the window tests share: a window driven as a user drives it, by the
// object names of its controls, with file choices answered by
// shell::ScriptedDialogs.
#pragma once

#include "testsupport.h"

#include "dialogs.h"
#include "printview.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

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
    QTest::keyClicks(box, text);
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

}  // namespace suitetest
