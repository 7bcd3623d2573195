// What the program keeps for its whole run: the job read last and the
// results of the last completed adjustment.  The windows hold only their own
// view of it (paths, page state, canvas size).
#pragma once

#include "adjustment.h"
#include "boxreader.h"
#include "job.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quandel {

struct ProgramState {
    Job job;
    // Set by the first successful Data Input; a later read that fails keeps
    // the job read before, and the flag with it.
    bool inputRead = false;
    // The processed flag is "results hold a completed adjustment": set by a
    // completed Process Data, cleared by one that was refused or aborted.
    // Reading the job again leaves it: the results keep the job they were
    // computed from.
    std::optional<Adjustment> results;
    bool processed() const { return results.has_value(); }
    // Counts every replacement of the job's values by Data Input or Simulate
    // data, so that a window whose boxes show the job can tell whether they
    // still show the job held now.
    std::uint64_t jobRevision = 0;
};

// The job option typed in the job-option box (Save Design/s option, Update
// Input file, and the guard of Simulate data, which asks for exactly 1).
// It must be a whole number in the 32-bit range: 12.7 is refused, never
// rounded, and so is a text that is not one number, each with
// shell::Error (Typed) naming the box.  Any whole value is a job option:
// above 0 a design job, 0 a length job, below 0 a standard-error job.
std::int32_t jobOptionFromBox(const shell::TypedText& typed);

// Refuses (shell::Error, Read) a design job in a batch run, naming the file:
// its observations exist only once simulated, from random draws, so the
// batch run, which must give the same report for the same file, does not
// simulate them.
void checkProcessingJob(const Job& job, const std::string& jobPath);

}  // namespace quandel
