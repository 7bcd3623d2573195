// Fendric: the orientation matrix of a photograph from omega, phi, kappa,
// and the angles back from a matrix.
#include "batch.h"
#include "form1.h"
#include "orientation.h"
#include "programstart.h"

#include <algorithm>
#include <memory>

int main(int argc, char** argv)
{
    shell::BatchProgram batch;
    batch.name = "fendric";
    batch.summary = "Orientation matrix from the angles omega, phi, kappa [decimal degrees], and the\n"
                    "angles back from an orientation matrix.";
    batch.options = {"--matrices"};
    batch.details =
        "INPUT holds rows of three values. Without --matrices every row is an angle\n"
        "row omega, phi, kappa, turned into its matrix, until the end row 0,0,0\n"
        "(\"Enter w-f-k Data\" and \"Calculate O-Matrix\" again and again). With\n"
        "--matrices every three rows are a matrix, turned into its angles, until a\n"
        "first row with a value of magnitude 1 or more, such as 2,2,2 (\"Enter O-Matrix\n"
        "Data\" and \"Calculate w-f-k\"). The end of the file ends the data too.\n"
        "REPORT is created anew and holds the numbered run blocks of the window's report.\n"
        "Files that mix matrices and angle rows are read in the window.";
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>& options) {
        const bool matrices = std::find(options.begin(), options.end(), "--matrices") != options.end();
        fendric::RunInputFile(operands[0], operands[1], matrices);
    };
    return shell::runProgram(argc, argv, batch, "Fendric",
                             [](shell::Dialogs& dialogs) { return std::make_unique<fendric::Form1>(dialogs); });
}
