// Gavesh: the normal cumulative probability of a value and the value of a
// given probability.
#include "batch.h"
#include "dialogs.h"
#include "form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    shell::BatchProgram program;
    program.name = "gavesh";
    program.version = "1.0";
    program.summary = "Normal distribution: the probability P(x <= X) of a value X and the value X\n"
                      "of a probability P, for a given mean and standard deviation.";
    program.hasBatchMode = false;
    if (auto code = shell::runBatchIfAsked(argc, argv, program)) {
        return *code;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Gavesh");
    shell::QtDialogs dialogs;
    gavesh::Form1 form(dialogs);
    form.show();
    return app.exec();
}
