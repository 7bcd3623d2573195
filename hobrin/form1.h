// The main window: choose the problem file and the report file, then solve
// by matrix algebra or by the optimum algorithm; the report is shown on the
// results window "Form2" as it is written to the file.
#pragma once

#include "dialogs.h"
#include "matrixoperations.h"
#include "printwindow.h"
#include "toolframe.h"

#include <QWidget>

namespace hobrin {

class Form1 : public QWidget, private ResultsWindow {
    Q_OBJECT
public:
    explicit Form1(shell::Dialogs& dialogs, QWidget* parent = nullptr);

    shell::ToolFrame* toolFrame() const { return frame_; }
    // The results window, once a run has shown it.
    shell::PrintWindow* form2() const { return form2_; }

private:
    void startOptimumAlgorithm();
    void solve(Method method);
    shell::TextSink& showCleared() override;

    shell::Dialogs& dialogs_;
    shell::ToolFrame* frame_;
    shell::PrintWindow* form2_ = nullptr;
};

}  // namespace hobrin
