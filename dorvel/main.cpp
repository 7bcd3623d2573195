// Dorvel: the n-th root of a number by Newton's iteration, step by step.
#include "batch.h"
#include "form1.h"
#include "programstart.h"

#include <memory>

int main(int argc, char** argv)
{
    shell::BatchProgram program;
    program.name = "dorvel";
    program.summary = "The n-th root of a number by Newton's iteration, with every correction\n"
                      "printed in the window.";
    program.hasBatchMode = false;
    return shell::runProgram(argc, argv, program, "Dorvel",
                             [](shell::Dialogs& dialogs) { return std::make_unique<dorvel::Form1>(dialogs); });
}
