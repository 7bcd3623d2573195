// Dorvel: the n-th root of a number by Newton's iteration, step by step.
#include "batch.h"
#include "dialogs.h"
#include "form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    shell::BatchProgram program;
    program.name = "dorvel";
    program.version = "1.0";
    program.summary = "The n-th root of a number by Newton's iteration, with every correction\n"
                      "printed in the window.";
    program.hasBatchMode = false;
    if (auto code = shell::runBatchIfAsked(argc, argv, program)) {
        return *code;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Dorvel");
    shell::QtDialogs dialogs;
    dorvel::Form1 form(dialogs);
    form.show();
    return app.exec();
}
