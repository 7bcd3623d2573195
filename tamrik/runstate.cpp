/*
 * Carries out the commands of one run on a RunState. Each command checks its guard flags first and
 * is then run through guarded. guarded turns the command's exceptions into a CommandResult, closes
 * the report when a singular matrix ends the program, and otherwise flushes the report. EnterData
 * must succeed before the other commands run. RunBatch runs the commands in the window's order and
 * turns any result that is not Done into a thrown shell::Error.
 */
#include "runstate.h"

#include "batch.h"

#include <new>

namespace tamrik {

namespace {

using Outcome = CommandResult::Outcome;

// A guard's result carries no error, and the state is left as it was.
CommandResult refused(std::string message)
{
    return {Outcome::Refused, std::move(message), std::nullopt};
}

// The error itself is kept beside its text so that RunBatch can throw it again.
CommandResult stopped(Outcome outcome, const shell::Error& error)
{
    return {outcome, error.what(), error};
}

}  // namespace

RunState::~RunState()
{
    // A batch run that did not reach its end drops its report.
    if (reportMode_ == shell::ReportFile::Mode::Direct) {
        End();
    }
}

template <typename Command>
CommandResult RunState::guarded(Command command)
{
    // Starts as Done, so a command that throws nothing reports success.
    CommandResult result;
    try {
        command();
    } catch (const SingularMatrix& e) {
        // This handler comes before the shell::Error one. SingularMatrix is passed to stopped as a
        // shell::Error, so with the handlers in the other order a singular matrix would only fail
        // the command.
        result = stopped(Outcome::ProgramEnds, e);
    } catch (const shell::Error& e) {
        result = stopped(Outcome::Failed, e);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an ordinary Overflow failure, and the program goes on.
        result = stopped(Outcome::Failed, shell::Error(shell::Error::Kind::Overflow,
                                                       "Not enough memory for the points of this job"));
    }
    if (result.outcome == Outcome::ProgramEnds) {
        // The report is closed so that the lines written before the singular matrix are kept. If
        // closing fails, its message follows the singular text on a new line.
        const CommandResult closing = End();
        if (!closing.done()) {
            result.message += "\n" + closing.message;
        }
        return result;
    }
    // Nothing is flushed when the report was never opened (a failed EnterData) or is already
    // closed.
    if (reportOpen()) {
        try {
            report_->flush();
        } catch (const shell::Error& e) {
            // A flush error replaces only a Done result; an earlier failure keeps its own message.
            if (result.done()) {
                result = stopped(Outcome::Failed, e);
            }
        }
    }
    return result;
}

CommandResult RunState::EnterData(const std::string& inputPath, const std::string& reportPath,
                                 ResultWindow& window)
{
    if (dataEntered_) {
        return refused(kDataAlreadyEntered);
    }
    try {
        // This check comes before the reading, because creating the report replaces any file of
        // that name.
        shell::refuseReportOverInput(inputPath, reportPath);
    } catch (const shell::Error& e) {
        return stopped(Outcome::Failed, e);
    }
    return guarded([&] {
        // The data and the report are made in locals first. If either fails, data_, report_ and
        // dataEntered_ are untouched and the command may be tried again.
        PointData data = ReadPointData(inputPath);
        auto report = std::make_unique<shell::ReportFile>(reportPath, reportMode_);
        data_ = std::move(data);
        report_ = std::move(report);
        reportOut_ = std::make_unique<shell::Printer>(*report_);
        dataEntered_ = true;
        // The window is shown only after the report exists, so a failed entry never shows it.
        PrintHeading(window.show(), data_.title);
        PrintHeading(*reportOut_, data_.title);
    });
}

void RunState::computeApproximateValues(ResultWindow& window, bool perturb)
{
    const ApproximateValues values = ComputeApproximateValues(data_, perturb);
    // The step always starts from these values, whether they are disturbed or not.
    parameters_ = values.start;
    PrintApproximateValues(window.show(), Target::Window, values);
    PrintApproximateValues(*reportOut_, Target::Report, values);
}

CommandResult RunState::CalculateApproximateValues(ResultWindow& window)
{
    if (!dataEntered_) {
        return refused(kEnterDataFirst);
    }
    if (approximations_) {
        return refused(kApproximationsAlreadyEntered);
    }
    // The flag is set before the computation: that is what asks for the
    // disturbance.  A computation that fails leaves no values, and no flag.
    approximations_ = true;
    // approximations_ is always true at this point, so this command always asks for disturbed
    // values.
    const CommandResult result = guarded([&] { computeApproximateValues(window, approximations_); });
    // Only Failed clears the flag. After ProgramEnds the run is over anyway.
    if (result.outcome == Outcome::Failed) {
        approximations_ = false;
    }
    return result;
}

CommandResult RunState::GeneralizedLs(ResultWindow& window)
{
    if (!dataEntered_) {
        return refused(kEnterDataFirst);
    }
    return guarded([&] {
        if (!approximations_) {
            // Computed inside guarded, so a singular matrix here ends the program just as one in
            // the step does. The flag is set only once the values exist.
            computeApproximateValues(window, false);
            approximations_ = true;
        }
        GeneralizedLsStep(data_, parameters_, window.show(), *reportOut_);
    });
}

CommandResult RunState::End()
{
    // Ending before any data, or a second time, is Done and does nothing.
    if (!reportOpen()) {
        return {};
    }
    try {
        report_->close();
    } catch (const shell::Error& e) {
        return stopped(Outcome::Failed, e);
    }
    return {};
}

void RunBatch(const std::string& inputPath, const std::string& reportPath, bool perturb)
{
    // Replace mode: an earlier report is replaced only once this one is complete.
    RunState run(shell::ReportFile::Mode::Replace);
    NoWindow window;
    auto require = [](const CommandResult& result) {
        if (result.error) {
            throw *result.error;
        }
        if (!result.done()) {  // a guard: cannot happen in this order
            throw shell::Error(shell::Error::Kind::Read, result.message);
        }
    };
    require(run.EnterData(inputPath, reportPath, window));
    // The reader's notes are printed after a successful entry and before any computation.
    for (const std::string& note : run.data().notes) {
        shell::printBatchNote(note);
    }
    if (perturb) {
        require(run.CalculateApproximateValues(window));
    }
    require(run.GeneralizedLs(window));
    require(run.End());
}

}  // namespace tamrik
