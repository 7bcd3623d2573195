#include "state.h"

#include "error.h"

namespace quandel {

std::int32_t jobOptionFromBox(const shell::TypedText& typed)
{
    return shell::typedCount32(typed);
}

void checkProcessingJob(const Job& job, const std::string& jobPath)
{
    if (job.kind() == JobKind::Design) {
        throw shell::Error(shell::Error::Kind::Read,
                           jobPath + ": a design job (job option " + std::to_string(job.option) +
                               ") has no observations until they are simulated, and a batch run does not simulate. "
                               "Simulate data in the window, save the job as a processing job (job option 0 or -1, "
                               "then Update Input file) and run that file.");
    }
}

}  // namespace quandel
