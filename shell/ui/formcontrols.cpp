#include "formcontrols.h"

#include <QApplication>

#include <algorithm>
#include <QPainter>
#include <QPalette>
#include <QStyle>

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
    showWholeTextAsToolTip(box);
    return box;
}

namespace {
const char* const kWholeTextTip = "shell_wholeTextTip";
}

void showWholeTextAsToolTip(QLineEdit* box)
{
    if (box->property(kWholeTextTip).toBool()) {
        return;
    }
    box->setProperty(kWholeTextTip, true);
    auto showWhole = [box](const QString& t) { box->setToolTip(t.trimmed().isEmpty() ? QString() : t); };
    QObject::connect(box, &QLineEdit::textChanged, box, showWhole);
    showWhole(box->text());
}

void fillBox(QLineEdit* box, const QString& text)
{
    // The tooltip follows the text from the first fill on, edits included.
    showWholeTextAsToolTip(box);
    box->setText(text);
    box->setCursorPosition(0);
}

PathLabel::PathLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setPath(text);
}

void PathLabel::setPath(const QString& path)
{
    setText(path);
    setToolTip(path.trimmed().isEmpty() ? QString() : path);
    setAccessibleDescription(path);
    update();
}

QString PathLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin() - std::max(indent(), 0);
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(room, 0));
}

// A long path must not widen the window: the label asks for the same room
// whatever path it shows, and takes what the layout gives it.
QSize PathLabel::sizeHint() const
{
    const int usual = std::max(minimumWidth(), fontMetrics().horizontalAdvance(QString(30, 'x')));
    return {usual, QLabel::sizeHint().height()};
}

QSize PathLabel::minimumSizeHint() const
{
    const QSize full = QLabel::minimumSizeHint();
    return {std::min(full.width(), fontMetrics().horizontalAdvance(QString(12, 'x'))), full.height()};
}

void PathLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const int inset = margin();
    QRect room = contentsRect().adjusted(inset, inset, -inset, -inset);
    if (indent() > 0) {
        room.setLeft(room.left() + indent());
    }
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

void fitLabelToText(QLabel* label, int maxWidth)
{
    const int chrome = label->width() - label->contentsRect().width() + 2 * label->margin() +
                       std::max(label->indent(), 0) + 2;
    auto needed = [&] { return label->fontMetrics().horizontalAdvance(label->text()) + chrome; };
    label->setFont(QFont());  // the window's font first; a smaller one only where needed
    QRect place = label->geometry();
    place.setWidth(std::clamp(needed(), place.width(), std::max(place.width(), maxWidth)));
    label->setGeometry(place);
    QFont font = label->font();
    while (needed() > place.width() && font.pointSizeF() > 6.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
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
