// Quandel: least-squares adjustment of levelling networks, the design of
// networks with simulated observations, paged windows over the job and its
// results, the network plot and the results report.
#include "adjustment.h"
#include "batch.h"
#include "error.h"
#include "files.h"
#include "form1.h"
#include "job.h"
#include "programstart.h"
#include "random.h"
#include "report.h"
#include "state.h"
#include "statistics.h"

#include <memory>

int main(int argc, char** argv)
{
    shell::BatchProgram batch;
    batch.name = "quandel";
    batch.summary = "Least-squares adjustment of a levelling network: adjusted elevations, their\n"
                    "standard errors and the residuals of the bench marks and elevation differences.";
    batch.details =
        "INPUT is a job file (five titles, the job parameters n, b, m, option, e, then\n"
        "bench marks, points and observations); the batch run reads it (Data Input),\n"
        "adjusts the network (Process Data) and writes the results report to REPORT\n"
        "(Output results to file), created anew, byte for byte as the window writes it.\n"
        "A design job (option 1) is refused: its observations are simulated from random\n"
        "draws, so a batch run of it would give another report every time. Simulate it in\n"
        "the window (Simulate data), save it as a processing job (job option 0 or -1, then\n"
        "Update Input file) and run that file. Nothing is written when the job cannot be\n"
        "read or adjusted; REPORT may not be the job file itself.";
    batch.valueOptions = {
        {"--statistics", "FILE",
         "with --batch: also write the statistics of the adjustment to\n"
         "FILE (the global chi-square test of the model, the standardized\n"
         "residuals w and the first suspect for a blunder), as the\n"
         "Statistics window saves them; FILE may be neither INPUT nor REPORT"},
        {"--significance", "PERCENT",
         "with --statistics: the significance level of both tests in\n"
         "percent, above 0 and below 50 (default 5)"},
    };
    batch.example = "--batch " + shell::installedExample("quandel/worked-example.txt") + " report.txt";
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>& options) {
        const std::string& input = operands[0];
        const std::string& report = operands[1];
        const auto statistics = shell::batchOptionValue(options, "--statistics");
        const auto significance = shell::batchOptionValue(options, "--significance");
        shell::refuseReportOverInput(input, report);
        if (significance && !statistics) {
            throw shell::Error(shell::Error::Kind::Read,
                               "--significance sets the level of the statistics file: give --statistics FILE too");
        }
        double alpha = quandel::kDefaultSignificance;
        if (statistics) {
            quandel::refuseStatisticsOverFiles(*statistics, input, report);
            if (significance) {
                alpha = quandel::significanceFromPercentText({*significance, "--significance"});
            }
        }
        const quandel::Job job = quandel::ReadJobFile(input);
        for (const std::string& note : job.notes) {
            shell::printBatchNote(note);
        }
        quandel::checkProcessingJob(job, input);
        const quandel::Adjustment results = quandel::AdjustNetwork(job);
        if (statistics) {
            quandel::WriteResultsAndStatistics(results, report, quandel::ComputeStatistics(results, alpha),
                                               *statistics);
        } else {
            quandel::WriteResultsReport(results, report);
        }
    };
    shell::ClockSeededRandom random;
    return shell::runProgram(argc, argv, batch, "Quandel", [&random](shell::Dialogs& dialogs) {
        return std::make_unique<quandel::Form1>(dialogs, random);
    });
}
