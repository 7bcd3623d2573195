// Brumak: averages, variances, standard deviations, covariance and
// correlation of series of measurements.
#include "batch.h"
#include "dialogs.h"
#include "form1.h"
#include "statistics.h"

#include <QApplication>

int main(int argc, char** argv)
{
    shell::BatchProgram batch;
    batch.name = "brumak";
    batch.version = "1.0";
    batch.summary = "Statistics of measurement series: averages, variances, standard deviations,\n"
                    "covariance and correlation matrices of n sets of N measurements.";
    batch.details = "INPUT holds n and N, then N rows of n values; REPORT is created anew.";
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>&) {
        const brumak::StatisticsRun run = brumak::ComputeStatistics(operands[0], operands[1]);
        if (!run.ok()) {
            throw *run.error;
        }
    };
    if (auto code = shell::runBatchIfAsked(argc, argv, batch)) {
        return *code;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Brumak");
    shell::QtDialogs dialogs;
    brumak::Form1 form(dialogs);
    form.show();
    return app.exec();
}
