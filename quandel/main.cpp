// Quandel: least-squares adjustment of levelling networks, with the network
// plot and the results report.
#include "adjustment.h"
#include "batch.h"
#include "dialogs.h"
#include "form1.h"
#include "job.h"
#include "report.h"
#include "state.h"

#include <QApplication>

int main(int argc, char** argv)
{
    shell::BatchProgram batch;
    batch.name = "quandel";
    batch.version = "1.0";
    batch.summary = "Least-squares adjustment of a levelling network: adjusted elevations, their\n"
                    "standard errors and the residuals of the bench marks and elevation differences.";
    batch.details =
        "INPUT is a job file (five titles, the job parameters n, b, m, option, e, then\n"
        "bench marks, points and observations); the batch run reads it (Data Input),\n"
        "adjusts the network (Process Data) and writes the results report to REPORT\n"
        "(Output results to file), created anew, byte for byte as the window writes it.\n"
        "A design job (option 1) has no observations until they are simulated in the\n"
        "window and is refused. Nothing is written when the job cannot be read or adjusted;\n"
        "REPORT may not be the job file itself.";
    batch.run = [](const std::vector<std::string>& operands, const std::vector<std::string>&) {
        const std::string& input = operands[0];
        const std::string& report = operands[1];
        quandel::checkReportIsNotJobFile(input, report);
        const quandel::Adjustment results = quandel::AdjustNetwork(quandel::ReadJobFile(input));
        quandel::WriteResultsReport(results, report);
    };
    if (auto code = shell::runBatchIfAsked(argc, argv, batch)) {
        return *code;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Quandel");
    shell::QtDialogs dialogs;
    quandel::Form1 form(dialogs);
    form.show();
    return app.exec();
}
