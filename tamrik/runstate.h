// The commands of one run of the program, with their guards and flags:
// "Enter data" reads the points once per run and opens the report, which then
// receives the output of every later command until the run ends;
// "Calculate approx. values" computes disturbed approximate values;
// "Generalized LS" runs the adjustment step, computing undisturbed
// approximate values first when there are none yet.
#pragma once

#include "adjustment.h"
#include "printer.h"
#include "reportfile.h"
#include "textsink.h"

#include <memory>
#include <optional>
#include <string>

namespace tamrik {

// The help window as the commands see it: the window that shows the help
// lines and the results.
class ResultWindow {
public:
    virtual ~ResultWindow() = default;
    // Shows the window (not modal) and gives the printer of its lines; the
    // printer keeps a line that was left open until the next print.
    virtual shell::Printer& show() = 0;
};

// No window: the lines are dropped (batch runs).
class NoWindow : public ResultWindow {
public:
    shell::Printer& show() override { return out_; }

private:
    struct Discard : shell::TextSink {
        void write(std::string_view) override {}
        void endLine() override {}
    };
    Discard sink_;
    shell::Printer out_{sink_};
};

struct CommandResult {
    enum class Outcome {
        Done,         // the command ran
        Refused,      // a guard refused it; nothing changed
        Failed,       // it stopped with an error; the program goes on
        ProgramEnds,  // a singular matrix: the report is closed, the run is over
    };
    Outcome outcome = Outcome::Done;
    std::string message;  // the text to show for every outcome but Done
    // What stopped a command that Failed or ends the program.
    std::optional<shell::Error> error;

    bool done() const { return outcome == Outcome::Done; }
};

// Messages of the guards.
inline constexpr const char* kDataAlreadyEntered = " Data have already been entered";
inline constexpr const char* kEnterDataFirst = " Enter input data first";
inline constexpr const char* kApproximationsAlreadyEntered = " Approximate values have already entered";

class RunState {
public:
    // How the report is written.  The window saves it after every command
    // (Direct: a stopped program keeps the commands done).  A batch run is
    // one operation (Replace): its report takes its place once complete,
    // and a run that fails leaves an earlier report as it was; only a
    // singular normal matrix, which ends the program, keeps the lines
    // written before it, as in the window.
    explicit RunState(shell::ReportFile::Mode reportMode = shell::ReportFile::Mode::Direct) : reportMode_(reportMode) {}
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // "Enter data": reads the input file, creates the report (an existing
    // file of that name is replaced), shows the window and prints the heading
    // on both.  Refused once data are entered.  A read error or a report
    // that cannot be created enters nothing, so the command may be tried
    // again.
    CommandResult EnterData(const std::string& inputPath, const std::string& reportPath, ResultWindow& window);
    // "Calculate approx. values": the approximate values, disturbed.
    CommandResult CalculateApproximateValues(ResultWindow& window);
    // "Generalized LS": undisturbed approximate values if there are none
    // yet, then the step.  May be repeated; every step starts from the same
    // parameters.
    CommandResult GeneralizedLs(ResultWindow& window);

    // Ends the run: closes the report with everything written.  A failure to
    // write its last lines is returned as Failed.
    CommandResult End();

    bool dataEntered() const { return dataEntered_; }
    bool approximations() const { return approximations_; }
    const PointData& data() const { return data_; }
    const Parameters& parameters() const { return parameters_; }
    // Whether the report is still open (it is closed by End and by a
    // singular matrix).
    bool reportOpen() const { return report_ && report_->isOpen(); }

private:
    void computeApproximateValues(ResultWindow& window, bool perturb);
    // Runs `command`, turns its exceptions into a result, and flushes the
    // report so that nothing written is lost if the program is stopped.
    template <typename Command>
    CommandResult guarded(Command command);

    shell::ReportFile::Mode reportMode_;
    bool dataEntered_ = false;
    bool approximations_ = false;
    PointData data_;
    Parameters parameters_;
    std::unique_ptr<shell::ReportFile> report_;
    std::unique_ptr<shell::Printer> reportOut_;
};

// The batch run: "Enter data", with `perturb` "Calculate approx. values",
// then "Generalized LS", and the report closed.  Throws shell::Error with
// the message of the first command that did not run.
void RunBatch(const std::string& inputPath, const std::string& reportPath, bool perturb);

}  // namespace tamrik
