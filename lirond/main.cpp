// Lirond: values of a normal distribution of given mean and standard
// deviation, read off a grid of equal-probability intervals and shuffled.
#include "batch.h"
#include "form1.h"
#include "programstart.h"
#include "simulation.h"

#include <memory>

int main(int argc, char** argv)
{
    shell::BatchProgram batch;
    batch.name = "lirond";
    batch.summary = "Simulation of N normally distributed values of a given standard deviation\n"
                    "(SIGMA) and mean: maximum, minimum, median, range and spread, and the values.";
    batch.operands = {"N", "SIGMA", "MEAN", "REPORT"};
    batch.details = "N is a whole number, 2 to " + std::to_string(lirond::kMaxValues) +
                    "; SIGMA is above 0; N, SIGMA and MEAN are numbers (\"-1.5\", \"2E-3\").\n"
                    "REPORT is created anew with what \"Start\" writes to its chosen file.";
    batch.example = "--batch 10 0.5 100 report.txt";
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>&) {
        // In the order of the window, each operand read and checked before
        // the next: N, sigma, the mean.  An operand must be one number as it
        // stands, blanks included.
        const auto operand = [&](std::size_t k, const char* name) {
            lirond::OperandNumber(operands[k], name);
            return shell::TypedText{operands[k], name};
        };
        lirond::SimulationInput input;
        input.count = lirond::ReadCount(operand(0, "N"));
        input.sigma = lirond::ReadSigma(operand(1, "SIGMA"));
        input.mean = lirond::OperandNumber(operands[2], "MEAN");
        shell::ClockSeededRandom random;
        lirond::WriteReportFile(operands[3], lirond::SimulateNormalValues(input, random));
    };
    shell::ClockSeededRandom random;
    return shell::runProgram(argc, argv, batch, "Lirond", [&random](shell::Dialogs& dialogs) {
        return std::make_unique<lirond::Form1>(dialogs, random);
    });
}
