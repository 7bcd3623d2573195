// Quandel's job file in all three layouts (job option 0 lengths, -1 standard
// errors, 1 design): read ("Data Input"), a design job simulated with a
// fixed seed ("Simulate data"), adjusted ("Process Data") and reported
// ("Output results to file"), with the rows of the paged windows and the
// network plot.  Any bytes must give a report or a refusal (shell::Error),
// nothing else; and the job as "Update Input file" writes it must read back.
#include "adjustment.h"
#include "error.h"
#include "fuzzsupport.h"
#include "job.h"
#include "pages.h"
#include "plot.h"
#include "printer.h"
#include "random.h"
#include "report.h"
#include "simulation.h"
#include "textsink.h"

namespace {

// The rewritten job file in memory, lines ended as the file ends them.
struct TextBuffer : shell::TextSink {
    std::string text;
    void write(std::string_view chars) override { text += chars; }
    void endLine() override { text += "\r\n"; }
};

void checkRewriteReadsBack(const quandel::Job& job)
{
    TextBuffer buffer;
    shell::Printer out(buffer);
    quandel::PrintJobFile(out, job);
    try {
        shell::FieldReader in("rewritten job", buffer.text);
        (void)quandel::ReadJob(in);
    } catch (const shell::Error& e) {
        fuzz::fail(std::string("the rewritten job does not read back: ") + e.what() + "\n" + buffer.text);
    }
}

// What the windows show of the job and its results.
void showInWindows(const quandel::Adjustment& results)
{
    const quandel::Job& job = results.job;
    for (std::int32_t i = 1; i <= job.observationCount(); ++i) {
        (void)quandel::InputObservationRow(job, i);
        (void)quandel::ResultObservationRow(results, i);
    }
    for (std::int32_t k = 1; k <= job.pointCount(); ++k) {
        (void)quandel::InputPointRow(job, k);
        (void)quandel::ResultPointRow(results, k);
    }
    (void)quandel::PlotNetwork(job, 9600, 7200);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& input = fuzz::writeInput(fuzz::asText(data, size));
    try {
        quandel::Job job = quandel::ReadJobFile(input);
        checkRewriteReadsBack(job);
        if (job.kind() == quandel::JobKind::Design) {
            shell::ClockSeededRandom random(20240229);
            quandel::SimulateObservations(job, random);
            // Kept as a processing job with standard errors.
            quandel::Job kept = job;
            kept.option = -1;
            checkRewriteReadsBack(kept);
        }
        const quandel::Adjustment results = quandel::AdjustNetwork(job);
        quandel::WriteResultsReport(results, fuzz::reportPath());
        showInWindows(results);
    } catch (const shell::Error&) {
        // A refusal with its message: what bad input must give.
    }
    return 0;
}
