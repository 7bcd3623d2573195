// The names by which a screen reader calls the boxes of a form.  A box
// without one would be read by its frame's caption ("Results", the same for
// every box of the frame) or not named at all, so every box is named after
// the label that stands for it, a box of a grid with its row and column.
#pragma once

#include <QString>

class QWidget;

namespace shell {

// A caption as it is read out: blanks at either end and doubled inside
// dropped, a trailing colon and accelerator ampersands left out.
QString spokenCaption(const QString& caption);

// Names `control` by its label's caption: "X-1", "Mean".
void nameControl(QWidget* control, const QString& caption);

// Names one of a column or row of boxes under one label, counted from 1:
// "Average 2".
void nameItem(QWidget* control, const QString& caption, int number);

// Names a box of a grid by its row and column, counted from 1:
// "Covariance 2, 3".
void nameCell(QWidget* control, const QString& caption, int row, int column);

}  // namespace shell
