// The plain controls of the forms that are drawn in twips: bordered labels
// with a back colour, text boxes and command buttons, each named as the form
// names it so that tests find it.
#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <cstdint>

namespace shell {

// A colour written as the forms write it, &H00BBGGRR& (blue in the high
// byte, red in the low byte): formColor(0x00C0FFC0) is a light green.
QColor formColor(std::uint32_t bgr);

// Fills the widget's background with `color` (a label's or frame's back
// colour), with black text on it whatever the desktop theme.
void setBackColor(QWidget* widget, const QColor& color);

// A label with a single border, its caption left-aligned and vertically
// centred, on `back`.
QLabel* borderedLabel(QWidget* parent, const QString& name, const QString& caption, const QColor& back);

// A one-line text box.  A read-only box still takes the focus, so its text
// can be selected and copied.
QLineEdit* textBox(QWidget* parent, const QString& name, const QString& text, bool readOnly = false);

QPushButton* commandButton(QWidget* parent, const QString& name, const QString& caption);

// The end command: every window closes and the program ends.
void endProgram();

}  // namespace shell
