// The main window: the file commands, "Enter data", "Calculate approx.
// values" and "Generalized LS", and the help window that also shows the
// results.
#pragma once

#include "dialogs.h"
#include "printwindow.h"
#include "runstate.h"
#include "toolframe.h"

#include <QWidget>

#include <memory>

namespace tamrik {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(shell::Dialogs& dialogs, QWidget* parent = nullptr);

    shell::ToolFrame* toolFrame() const { return frame_; }
    // The help and results window, once a command has shown it.
    shell::PrintWindow* form2() const { return form2_; }
    const RunState& run() const { return run_; }

signals:
    // The run is over ("End", the window closed, or a singular matrix); the
    // report is closed.  The program exits with `exitCode` (1 after a
    // singular matrix).
    void programEnded(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The help window as the commands print on it.
    class HelpWindow : public ResultWindow {
    public:
        explicit HelpWindow(Form1& form) : form_(form) {}
        shell::Printer& show() override { return form_.showForm2(); }

    private:
        Form1& form_;
    };

    // Shows the help window, creating it the first time, and gives the
    // printer of its lines.
    shell::Printer& showForm2();
    void enterData();
    void calculateApproximateValues();
    void generalizedLs();
    void showHelp();
    void tell(const CommandResult& result);
    void endProgram(int exitCode);
    void placeForm2();

    shell::Dialogs& dialogs_;
    shell::ToolFrame* frame_;
    shell::PrintWindow* form2_ = nullptr;
    // Printing on the help window; made anew when "Return" clears it, so a
    // line left open before is not continued.
    std::unique_ptr<shell::Printer> form2Out_;
    RunState run_;
    HelpWindow helpWindow_{*this};
    int exitCode_ = 0;
    bool ended_ = false;
};

}  // namespace tamrik
