// Tamrik: an affine transformation between control and measured points by
// generalized least squares, with both point sets observed.
#include "batch.h"
#include "form1.h"
#include "programstart.h"
#include "runstate.h"

#include <QApplication>

#include <algorithm>
#include <memory>

// Starts the program either as the batch run described by `batch` or as the window program made by
// the last lambda; shell::runProgram gets both with the command line. In the window program the
// main window decides when the program ends.
int main(int argc, char** argv)
{
    shell::BatchProgram batch;
    batch.name = "tamrik";
    batch.summary = "Affine transformation x = a + bu + cv, y = g + hu + kv between control points (x, y)\n"
                    "and measured points (u, v) by generalized least squares, both point sets observed.";
    batch.options = {"--perturb"};
    batch.details = "INPUT holds a title; Sx, Sy, Su, Sv; the control points and then the measured\n"
                    "points as records \"number, coordinate, coordinate\"; and a record 0, 0, 0.\n"
                    "The run enters the data, computes the approximate values (with --perturb\n"
                    "disturbed, as \"Calculate approx. values\" does) and writes one generalized\n"
                    "least-squares step. REPORT replaces an earlier file once it is complete; a\n"
                    "run that fails leaves the earlier file as it was. A singular normal matrix\n"
                    "stops the run with exit status 1; the report keeps what was written before.";
    batch.example = "--batch " + shell::installedExample("tamrik/sample.txt") + " report.txt";
    // operands[0] is the input file and operands[1] the report. --perturb is the only option
    // looked for; it adds "Calculate approx. values" before the step.
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>& options) {
        const bool perturb = std::find(options.begin(), options.end(), "--perturb") != options.end();
        // RunBatch throws shell::Error with the message of the first command that did not run.
        tamrik::RunBatch(operands[0], operands[1], perturb);
    };
    return shell::runProgram(argc, argv, batch, "Tamrik", [](shell::Dialogs& dialogs) {
        // The run ends through the main window, which closes the report
        // first and gives the exit status.
        QApplication::setQuitOnLastWindowClosed(false);
        auto form = std::make_unique<tamrik::Form1>(dialogs);
        // Quitting on the last closed window is turned off, so only programEnded ends the program.
        // It carries the exit status to QApplication::exit: 1 after a singular matrix, otherwise
        // 0.
        QObject::connect(form.get(), &tamrik::Form1::programEnded, qApp, [](int code) { QApplication::exit(code); });
        return form;
    });
}
