// What the window tests share: a window driven as a user drives it, by the
// object names of its controls, with file choices answered by
// shell::ScriptedDialogs.
#pragma once

#include "testsupport.h"

#include "dialogs.h"
#include "printview.h"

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
