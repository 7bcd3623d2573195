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
    batch.details = "N is rounded to a whole number, 2 to " + std::to_string(lirond::kMaxValues) +
                    "; N, SIGMA and MEAN are numbers (\"-1.5\", \"2E-3\").\n"
                    "REPORT is created anew with what \"Start\" writes to its chosen file.";
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>&) {
        // In the order of the window: N is checked before sigma and the mean are read.
        const double count = lirond::OperandNumber(operands[0], "N");
        lirond::CheckedInput(count, 0, 0);
        const double sigma = lirond::OperandNumber(operands[1], "SIGMA");
        const double mean = lirond::OperandNumber(operands[2], "MEAN");
        const lirond::SimulationInput input = lirond::CheckedInput(count, sigma, mean);
        shell::ClockSeededRandom random;
        lirond::WriteReportFile(operands[3], lirond::SimulateNormalValues(input, random));
    };
    shell::ClockSeededRandom random;
    return shell::runProgram(argc, argv, batch, "Lirond", [&random](shell::Dialogs& dialogs) {
        return std::make_unique<lirond::Form1>(dialogs, random);
    });
}
