#include "formcontrols.h"

#include <QApplication>
#include <QPalette>

namespace shell {

QColor formColor(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFFu), int((bgr >> 8) & 0xFFu), int((bgr >> 16) & 0xFFu));
}

void setBackColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* borderedLabel(QWidget* parent, const QString& name, const QString& caption, const QColor& back)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A little room inside the border all round, so a caption never runs
    // into the box beside it.
    label->setMargin(2);
    label->setIndent(2);
    setBackColor(label, back);
    return label;
}

QLineEdit* textBox(QWidget* parent, const QString& name, const QString& text, bool readOnly)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    box->setCursorPosition(0);
    // Long numbers (a mask writes every whole digit) stay readable in full.
    auto showWhole = [box](const QString& t) { box->setToolTip(t.trimmed().isEmpty() ? QString() : t); };
    QObject::connect(box, &QLineEdit::textChanged, box, showWhole);
    showWhole(text);
    return box;
}

QPushButton* commandButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

void endProgram()
{
    QApplication::closeAllWindows();
    QApplication::quit();
}

}  // namespace shell
