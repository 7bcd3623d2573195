// Gavesh: the normal cumulative probability of a value and the value of a
// given probability.
#include "batch.h"
#include "form1.h"
#include "programstart.h"

#include <memory>

int main(int argc, char** argv)
{
    shell::BatchProgram program;
    program.name = "gavesh";
    program.summary = "Normal distribution: the probability P(x <= X) of a value X and the value X\n"
                      "of a probability P, for a given mean and standard deviation.";
    program.hasBatchMode = false;
    return shell::runProgram(argc, argv, program, "Gavesh",
                             [](shell::Dialogs& dialogs) { return std::make_unique<gavesh::Form1>(dialogs); });
}
