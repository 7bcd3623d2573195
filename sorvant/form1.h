// The traverse window: the batch commands of the adjustment and a frame of
// angle conversions between packed angles, decimal degrees and grads.
#pragma once

#include "conversions.h"
#include "dialogs.h"
#include "printwindow.h"
#include "toolframe.h"

#include <QLineEdit>
#include <QWidget>

namespace sorvant {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(shell::Dialogs& dialogs, QWidget* parent = nullptr);

    shell::ToolFrame* toolFrame() const { return frame_; }
    // The help window, once "Help" has created it.
    shell::PrintWindow* form2() const { return form2_; }

private:
    void adjustTraverse();
    void showHelp();
    QWidget* buildConversions();
    QLineEdit* addBox(const QString& name);

    // Reads the angle typed in `source`, converts it and writes the target
    // text.  A refused angle empties the target, so that no earlier result
    // stands beside it, shows why and puts the focus on `source`.
    void convert(QLineEdit* source, QLineEdit* target, FrameConversion conversion);

    shell::Dialogs& dialogs_;
    shell::ToolFrame* frame_;
    shell::PrintWindow* form2_ = nullptr;
    QLineEdit* packed_;   // Text1
    QLineEdit* degrees_;  // Text2
    QLineEdit* grads_;    // Text3
    QLineEdit* gradsOfDegrees_;  // Text4
};

}  // namespace sorvant
