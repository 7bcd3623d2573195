// Brumak: averages, variances, standard deviations, covariance and
// correlation of series of measurements.
#include "batch.h"
#include "form1.h"
#include "programstart.h"
#include "statistics.h"

#include <memory>

int main(int argc, char** argv)
{
    shell::BatchProgram batch;
    batch.name = "brumak";
    batch.summary = "Statistics of measurement series: averages, variances, standard deviations,\n"
                    "covariance and correlation matrices of n sets of N measurements.";
    batch.details = "INPUT holds n and N, then N rows of n values; REPORT is created anew.";
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>&) {
        const brumak::StatisticsRun run = brumak::ComputeStatistics(operands[0], operands[1]);
        if (!run.ok()) {
            throw *run.error;
        }
    };
    return shell::runProgram(argc, argv, batch, "Brumak",
                             [](shell::Dialogs& dialogs) { return std::make_unique<brumak::Form1>(dialogs); });
}
