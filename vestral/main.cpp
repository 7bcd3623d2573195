// Vestral: a genetic algorithm searching the maximum of a parabola, shown
// one operator at a time.
#include "batch.h"
#include "form1.h"
#include "programstart.h"

#include <memory>

// Fills in the program's description, then runs the shell with a factory for the window and
// returns whatever runProgram returns.
int main(int argc, char** argv)
{
    shell::BatchProgram program;
    program.name = "vestral";
    program.summary = "Genetic algorithm demonstration: a population of 6-bit chromosomes searches\n"
                      "the maximum of y = -2x^2 + 16x - 24 on 2 <= x <= 6, one operator at a time.";
    program.windowOnlyNote = "Without arguments the program opens its window. It has no batch mode:\n"
                             "it reads no input file, and its report file is chosen in the window\n"
                             "with \"File out\".";
    program.hasBatchMode = false;
    // The factory below captures this by reference, so it must outlive runProgram's use of it; as
    // a local of main it does.
    shell::ClockSeededRandom random;
    return shell::runProgram(argc, argv, program, "Vestral", [&random](shell::Dialogs& dialogs) {
        return std::make_unique<vestral::Form1>(dialogs, random);
    });
}
