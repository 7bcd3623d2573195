// Running a file-driven program without its window:
//   program --batch INPUT REPORT
// does what the start command does and writes the same report.  An argument
// that starts with '-' is an option, unless it is a negative number ("-1",
// "-.5"), which is an operand.  Messages go
// to standard error; the exit code is 0 on success, 1 when the computation
// refused or failed, 2 on wrong usage.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

// The version of the suite, as the build gives it ("1.0.0"): every program
// carries the one version of the project.
const char* suiteVersion();

// An option of the batch run that takes a value: "--statistics FILE", also
// written "--statistics=FILE".
struct BatchValueOption {
    std::string name;     // "--statistics"
    std::string value;    // what --help calls the value: "FILE"
    std::string meaning;  // for --help; lines separated by '\n'
};

struct BatchProgram {
    std::string name;         // command name, e.g. "brumak"
    std::string version = suiteVersion();
    std::string summary;      // one line: what the program computes
    std::vector<std::string> operands = {"INPUT", "REPORT"};
    std::vector<std::string> options;  // optional flags accepted after --batch, e.g. "--optimum"
    // Optional options with a value; the run finds each one given in its
    // `options` as "NAME=VALUE" (batchOptionValue reads it back).
    std::vector<BatchValueOption> valueOptions;
    std::string details;      // further lines for --help
    // For --help and the manual page made from it: what each file operand
    // holds ({"INPUT", "n and N, then N rows of n values"}), and one command
    // line that runs an installed example.
    std::vector<std::pair<std::string, std::string>> files;
    std::string example;  // the arguments after the program's name
    // Runs the computation; `options` holds the flags given.  Throws
    // shell::Error when the run refuses or fails.
    std::function<void(const std::vector<std::string>& operands, const std::vector<std::string>& options)> run;
    // False for a program that runs only in its window (no file to compute
    // from): it only answers --help and --version, and --batch is an
    // unknown option.
    bool hasBatchMode = true;
    // What --help says of a program without batch mode (one that writes a
    // file from its window says so here instead).
    std::string windowOnlyNote = "Without arguments the program opens its window; it reads and\n"
                                 "writes no files and has no batch mode.";
};

// Where the package installs the worked examples, for the examples of
// --help and the manual pages: installedExample("brumak/sample.txt").
std::string installedExample(const std::string& relative);

// The value given to the value option `name` in the options the run was
// given, nullopt when the option was not given.
std::optional<std::string> batchOptionValue(const std::vector<std::string>& options, const std::string& name);

// A note of a batch run that succeeded: "PROGRAM: note: TEXT" on standard
// error, for what the run did that the student may not expect (lines of
// the input it does not read).  A window shows the same text itself.
void printBatchNote(const std::string& text);

// Handles --batch, --help and --version.  Returns the exit code when the
// arguments asked for one of them (or were wrong), nullopt when the program
// should open its window (no argument of ours; toolkit arguments such as
// "-platform offscreen" are left to the window toolkit).
std::optional<int> runBatchIfAsked(int argc, char** argv, const BatchProgram& program);

}  // namespace shell
