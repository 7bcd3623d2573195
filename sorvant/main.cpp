// Sorvant: adjustment of a traverse by the method of conditions, and
// conversions of angles between packed degrees-minutes-seconds, decimal
// degrees and grads.
#include "batch.h"
#include "form1.h"
#include "programstart.h"
#include "traverse.h"

#include <memory>

int main(int argc, char** argv)
{
    shell::BatchProgram batch;
    batch.name = "sorvant";
    batch.summary = "Traverse adjustment by conditions: a traverse between two known stations,\n"
                    "angles and distances adjusted by least squares with correlates.";
    batch.details = "INPUT holds the title, sigma-angle [sec] and K (sigma-distance = d / K), the control\n"
                    "points X1,Y1..X4,Y4, then one record of packed angle D.MMSS and distance per\n"
                    "station, ended by the record 0, 0. REPORT is created anew.";
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>&) {
        const sorvant::TraverseRun run = sorvant::AdjustTraverse(operands[0], operands[1]);
        if (!run.ok()) {
            throw *run.error;
        }
    };
    return shell::runProgram(argc, argv, batch, "Sorvant",
                             [](shell::Dialogs& dialogs) { return std::make_unique<sorvant::Form1>(dialogs); });
}
