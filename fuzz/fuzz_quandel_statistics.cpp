// Quandel's statistics as the batch run makes them: the first line of the
// input is the text given to --significance, the rest the job file.  The
// job is read, adjusted, and written with its statistics file.  Any bytes
// must give both files or a refusal (shell::Error), nothing else; a level
// that was taken lies strictly between 0 and 50 %.
#include "adjustment.h"
#include "error.h"
#include "fuzzsupport.h"
#include "job.h"
#include "state.h"
#include "statistics.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText(data, size);
    const std::size_t lineEnd = bytes.find('\n');
    const std::string level(bytes.substr(0, lineEnd));
    const std::string& job = fuzz::writeInput(lineEnd == std::string_view::npos ? std::string_view()
                                                                                 : bytes.substr(lineEnd + 1));
    static const std::string statistics = fuzz::reportPath() + ".statistics";
    try {
        const double alpha = quandel::significanceFromPercentText({level, "--significance"});
        if (!(alpha > 0 && alpha < 0.5)) {
            fuzz::fail("the level '" + level + "' was taken as " + std::to_string(alpha));
        }
        const quandel::Job read = quandel::ReadJobFile(job);
        quandel::checkProcessingJob(read, job);
        const quandel::Adjustment results = quandel::AdjustNetwork(read);
        quandel::WriteResultsAndStatistics(results, fuzz::reportPath(), quandel::ComputeStatistics(results, alpha),
                                           statistics);
    } catch (const shell::Error&) {
        // A refusal with its message: what bad input must give.
    }
    return 0;
}
