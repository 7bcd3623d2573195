// Hobrin: one linear least-squares problem solved by explicit matrix algebra
// or by the optimum algorithm, with the memory each way needs.
#include "batch.h"
#include "form1.h"
#include "matrixoperations.h"
#include "optimumalgorithm.h"
#include "programstart.h"

#include <algorithm>
#include <memory>

int main(int argc, char** argv)
{
    shell::BatchProgram batch;
    batch.name = "hobrin";
    batch.summary = "Least squares of m observation equations in n unknowns, each with its own\n"
                    "standard deviation: by matrix algebra (every matrix formed) or, with\n"
                    "--optimum, by the optimum algorithm (normal equations summed while reading).";
    batch.options = {"--optimum"};
    batch.details = "INPUT holds m and n, then for each equation its n coefficients, the observed\n"
                    "value and its standard deviation; REPORT is created anew.";
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>& options) {
        if (std::find(options.begin(), options.end(), "--optimum") != options.end()) {
            hobrin::SolveByOptimumAlgorithm(operands[0], operands[1]);
        } else {
            hobrin::SolveByMatrixAlgebra(operands[0], operands[1]);
        }
    };
    return shell::runProgram(argc, argv, batch, "Hobrin",
                             [](shell::Dialogs& dialogs) { return std::make_unique<hobrin::Form1>(dialogs); });
}
