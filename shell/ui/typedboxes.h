// The window side of the typed values: a box's text handed to a
// computation with the name the student sees for the box, and a refusal
// shown so that the student can mend it at once.
#pragma once

#include "boxreader.h"

#include <QString>

#include <initializer_list>

class QLineEdit;
class QWidget;

namespace shell {

class Dialogs;

// The box's text with its name: the name a screen reader calls it by (its
// label's caption, a grid box with its row and column), which is also the
// name the messages give it.
TypedText typedText(const QLineEdit* box);

// The box of `window` (or of a window inside it) that a refused typed value
// names; null when the error names none or no box has that name.
QLineEdit* refusedBox(QWidget* window, const Error& error);

// Shows a computation's error in a message box.  A refused typed value
// then puts the focus on its box with the whole text selected, so the
// student types the mended value straight over it.
void showError(Dialogs& dialogs, QWidget* window, const Error& error);

// Empties the boxes that show a command's results, so that a refused or
// failed run never leaves the previous result beside the new input.  Takes
// a list of boxes or any container of them (a grid's boxes).
void emptyBox(QLineEdit* box);
inline void emptyBoxes(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes) {
        emptyBox(box);
    }
}
template <typename Boxes>
void emptyBoxes(const Boxes& boxes)
{
    for (QLineEdit* box : boxes) {
        emptyBox(box);
    }
}

}  // namespace shell
