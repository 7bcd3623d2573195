// The plain controls of the forms that are drawn in twips: bordered labels
// with a back colour, text boxes and command buttons, each named as the form
// names it so that tests find it.
#pragma once

#include <QColor>
#include <QFontMetrics>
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

// Puts `text` into a one-line box the program fills and shows its start:
// QLineEdit::setText leaves the cursor at the end, which scrolls the sign and
// the leading digits of a long number out of a narrow box, and a student
// would read "9.44" for "29.44".  The whole text stays in the box (selection,
// copy) and in its tooltip.  Every window fills its boxes through this.
void fillBox(QLineEdit* box, const QString& text);

// Keeps a box's whole text readable however narrow the box:
//  - its tooltip holds the whole text (none while it is blank);
//  - while the box is not being edited and its text is wider than the box,
//    the box shows cutText() of it: the start, an ellipsis that says digits
//    are left out, and the exponent of a number in exponent notation, since
//    "-2.610087" is a misreading of "-2.61008753176623E-02" that "-2.61…E-02"
//    is not.  text(), selection, copy and the accessible value stay whole;
//    focused, the box shows and edits its real text as usual.
void showWholeText(QLineEdit* box);

// The text a box `width` pixels wide (its text area) shows for `text`: the
// text itself when it fits; else its start and "…", keeping a trailing
// exponent ("E+12", "E-02") whenever the first character still fits with it.
QString cutText(const QString& text, const QFontMetrics& metrics, int width);

// The text the box shows now (see showWholeText).
QString shownBoxText(const QLineEdit* box);

// A label that shows a file path: a path wider than the label is shortened
// in the middle ("/home/.../job.txt"), so the file name stays in view.
// text() stays the whole path, and so do the tooltip and the accessible
// description.
class PathLabel : public QLabel {
    Q_OBJECT
public:
    explicit PathLabel(const QString& text, QWidget* parent = nullptr);

    void setPath(const QString& path);
    // The text as it is drawn at the label's current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Widens `label` (never past `maxWidth` pixels, counted from its left edge)
// until its one-line caption fits; where even that is too narrow the font
// is made smaller, down to a size still legible, rather than a digit cut.
void fitLabelToText(QLabel* label, int maxWidth);

QPushButton* commandButton(QWidget* parent, const QString& name, const QString& caption);

// The end command: every window closes and the program ends.
void endProgram();

}  // namespace shell
