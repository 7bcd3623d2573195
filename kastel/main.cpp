// Kastel: the epipolar rotation of a pair of photographs and the epipolar
// coordinates of their measured points.
#include "batch.h"
#include "epipolar.h"
#include "form1.h"
#include "programstart.h"

#include <memory>

// Describes the batch form of the program (its name, summary, help text and what a run does) and
// passes that description to shell::runProgram. It also passes a factory that builds the epipolar
// window from the shell's dialogs. The result of runProgram becomes the exit code.
int main(int argc, char** argv)
{
    shell::BatchProgram batch;
    batch.name = "kastel";
    batch.summary = "Epipolar plane computations: the rotation of a pair of photographs into the\n"
                    "system of their air base, and the epipolar coordinates u, v of measured points.";
    batch.details =
        "Does what \"Input file\" INPUT, \"Output File\" REPORT and \"Compute\" do in a\n"
        "window just opened. INPUT holds X, Y, Z, omega, phi, kappa of the first and of\n"
        "the second photograph (angles in decimal degrees), the focal length F, then\n"
        "point rows: number, x1, y1, x2, y2, up to a row of four zero coordinates or the\n"
        "end of the file. REPORT is created anew.";
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>&) {
        // operands[0] is INPUT and operands[1] is REPORT, in the order the help text names them.
        // The second vector of arguments is not used.
        kastel::RunBatch(operands[0], operands[1]);
    };
    return shell::runProgram(argc, argv, batch, "Kastel",
                             [](shell::Dialogs& dialogs) { return std::make_unique<kastel::Form1>(dialogs); });
}
