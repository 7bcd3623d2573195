/*
 * Reads the command line of a program that either opens its window or runs a computation in batch
 * mode, and prints its help, version and usage errors. runBatchIfAsked is the entry point. It
 * answers --help and --version first, and outside batch mode it only rejects unknown long options.
 * In batch mode it splits the arguments before "--" into options and operands, checks them, then
 * calls the program's run callback. Value options travel to run as "name=value" strings that
 * batchOptionValue finds again. The program name is kept in a file-level string so that
 * printBatchNote can prefix notes made during run.
 */
#include "batch.h"

#include "error.h"
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

namespace shell {

namespace {

// The optional options and the operands of the batch run, as the usage
// line and --help show them: " [--optimum] INPUT REPORT".
std::string batchArguments(const BatchProgram& p)
{
    std::string line;
    for (const auto& o : p.options) {
        line += " [" + o + "]";
    }
    for (const auto& o : p.valueOptions) {
        line += " [" + o.name + " " + o.value + "]";
    }
    for (const auto& o : p.operands) {
        line += " " + o;
    }
    return line;
}

// Without batch mode only help and version are offered; otherwise the whole batch synopsis is one
// bracketed alternative. usageError prints this line to standard error.
std::string usageLine(const BatchProgram& p)
{
    if (!p.hasBatchMode) {
        return "usage: " + p.name + " [--help | --version]";
    }
    return "usage: " + p.name + " [--batch" + batchArguments(p) + "] | --help | --version";
}

std::string batchSynopsis(const BatchProgram& p)
{
    return "--batch" + batchArguments(p);
}

// The --help entries of the value options, their meanings indented under
// their names.
std::string valueOptionHelp(const BatchProgram& p)
{
    std::string text;
    for (const auto& o : p.valueOptions) {
        // Each line of a meaning continues on a new line indented by 13 columns, the same column
        // section uses, so a meaning "a\nb" shows "b" under "a".
        text += "  " + o.name + " " + o.value + "\n             ";
        for (const char c : o.meaning) {
            text += c == '\n' ? std::string("\n             ") : std::string(1, c);
        }
        text += "\n";
    }
    return text;
}

// A help section: its heading, then each entry indented, the text of a
// long name on the next line.
std::string section(const std::string& heading, const std::vector<std::pair<std::string, std::string>>& entries)
{
    if (entries.empty()) {
        return "";
    }
    std::string text = "\n" + heading + ":\n";
    for (const auto& [name, what] : entries) {
        text += "  " + name;
        // Names of up to 10 characters are padded to 11, so the text starts at column 13 (2 + 11);
        // "--help" (6) gets 5 spaces. A longer name puts its text on the next line at that indent,
        // and the size test keeps 11 - size from wrapping.
        text += name.size() <= 10 ? std::string(11 - name.size(), ' ') : "\n             ";
        text += what + "\n";
    }
    return text;
}

// The help text, laid out as GNU programs lay theirs (Usage, Options,
// Files, Exit status, Examples), so help2man makes a manual page of it.
void printHelp(const BatchProgram& p)
{
    std::string text;
    if (!p.hasBatchMode) {
        text = "Usage: " + p.name + " [--help | --version]\n\n" + p.summary + "\n\n" + p.windowOnlyNote + "\n";
    } else {
        text = "Usage: " + p.name + "\n  or:  " + p.name + " " + batchSynopsis(p) + "\n  or:  " + p.name +
               " --help | --version\n\n" + p.summary + "\n\n" +
               "Without arguments the program opens its window; with --batch it runs the\n"
               "computation on the files given, without a window.\n";
    }
    text += "\nOptions:\n";
    if (p.hasBatchMode) {
        text += "  " + batchSynopsis(p) +
                "\n"
                "             run the computation without a window and write the report;\n"
                "             messages go to standard error. A report named - goes to\n"
                "             standard output.\n";
        text += valueOptionHelp(p);
        text += "  --         end the options: what follows is an operand, even a file\n"
                "             named like an option (-x)\n";
    }
    text += "  --help     show this text\n"
            "  --version  show the version\n";
    text += section("Files", p.files);
    if (p.hasBatchMode) {
        text += section("Exit status", {{"0", "the report was written"},
                                        {"1", "the computation refused or failed; the message says why"},
                                        {"2", "wrong usage"}});
    }
    if (!p.details.empty()) {
        text += "\n" + p.details + "\n";
    }
    if (!p.example.empty()) {
        text += "\nExamples:\n  " + p.name + " " + p.example + "\n";
    }
    std::fputs(text.c_str(), stdout);
}

// "-1", "-.5", "-2e3": an operand that is a negative number, not an option.
bool isNegativeNumber(const std::string& a)
{
    // Only the second character is tested, so "-2e3" passes on its digit and "-x" fails; a lone
    // "-" is too short and is left as an operand.
    return a.size() > 1 && a[0] == '-' && (std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.');
}

}  // namespace

std::string installedExample(const std::string& relative)
{
    return std::string(SUITE_PACKAGE_EXAMPLES) + "/" + relative;
}

namespace {

int usageError(const BatchProgram& p, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n%s\n", p.name.c_str(), what.c_str(), usageLine(p).c_str());
    // 2 is the "wrong usage" status that printHelp lists.
    return 2;
}

// The value option that `argument` gives ("--statistics" or
// "--statistics=FILE"), or null.
const BatchValueOption* valueOptionOf(const BatchProgram& p, const std::string& argument)
{
    for (const auto& o : p.valueOptions) {
        // rfind(x, 0) == 0 is a prefix test; the bare name means the value is the next argument.
        if (argument == o.name || argument.rfind(o.name + "=", 0) == 0) {
            return &o;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> batchOptionValue(const std::vector<std::string>& options, const std::string& name)
{
    const std::string prefix = name + "=";
    for (const auto& o : options) {
        // The first match wins; runBatchIfAsked also uses this to detect a value option given
        // twice.
        if (o.rfind(prefix, 0) == 0) {
            return o.substr(prefix.size());
        }
    }
    return std::nullopt;
}

const char* suiteVersion()
{
    return SUITE_VERSION;
}

namespace {

// The program whose batch run is going on, for its notes.
std::string batchProgramName = "program";

}  // namespace

void printBatchNote(const std::string& text)
{
    std::fprintf(stderr, "%s: note: %s\n", batchProgramName.c_str(), text.c_str());
}

std::optional<int> runBatchIfAsked(int argc, char** argv, const BatchProgram& program)
{
    // argv[0], the program path, is left out.
    std::vector<std::string> args(argv + 1, argv + argc);
    // "--" ends the options, as in every GNU tool: a file named "-x" or
    // "--help" is given after it.
    const auto endOfOptions = std::find(args.begin(), args.end(), "--");
    // "--batch" counts only before "--" and only for programs with a batch mode; otherwise it
    // falls to the unknown-option check below.
    const bool batch = program.hasBatchMode && std::find(args.begin(), endOfOptions, "--batch") != endOfOptions;
    for (auto it = args.begin(); it != endOfOptions; ++it) {
        const std::string& a = *it;
        // Help and version are answered before any other argument is checked, so "--batch --help"
        // with missing operands still prints help.
        if (a == "--help" || a == "-h") {
            printHelp(program);
            return 0;
        }
        if (a == "--version") {
            std::printf("%s %s\n", program.name.c_str(), program.version.c_str());
            return 0;
        }
    }
    // Only long options are refused here; short ones and plain words go on, and nullopt tells the
    // caller that no batch run took place.
    if (!batch) {
        for (auto it = args.begin(); it != endOfOptions; ++it) {
            if (it->rfind("--", 0) == 0) {
                return usageError(program, "unknown option '" + shownName(*it) + "'");
            }
        }
        return std::nullopt;
    }

    std::vector<std::string> operands;
    std::vector<std::string> options;
    // Equals args.size() when there is no "--", so every argument is then treated as an option or
    // operand.
    const std::size_t optionsEnd = static_cast<std::size_t>(endOfOptions - args.begin());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i >= optionsEnd) {
            // The "--" itself is skipped; only what follows it is taken.
            if (i > optionsEnd) {
                operands.push_back(a);  // past "--": an operand whatever it looks like
            }
            continue;
        }
        if (a == "--batch") {
            continue;
        }
        if (const BatchValueOption* o = valueOptionOf(program, a)) {
            std::string value;
            if (a == o->name) {
                // The value must come before "--": "--statistics --" is an error, not a value of
                // "--".
                if (i + 1 >= optionsEnd) {
                    return usageError(program, "option '" + o->name + "' needs " + o->value);
                }
                // ++i consumes the next argument as the value, even when it starts with '-'.
                value = args[++i];
            } else {
                value = a.substr(o->name.size() + 1);
            }
            if (value.empty()) {
                return usageError(program, "the " + o->value + " of option '" + o->name + "' is empty");
            }
            if (batchOptionValue(options, o->name)) {
                return usageError(program, "option '" + o->name + "' given twice");
            }
            options.push_back(o->name + "=" + value);
            continue;
        }
        // Anything starting with '-' that is longer than one character and not a negative number
        // must be a declared flag option. A lone "-" becomes an operand, which a report named "-"
        // relies on.
        if (a.size() > 1 && a[0] == '-' && !isNegativeNumber(a)) {
            if (std::find(program.options.begin(), program.options.end(), a) == program.options.end()) {
                return usageError(program, "unknown option '" + shownName(a) + "'");
            }
            options.push_back(a);
        } else {
            operands.push_back(a);
        }
    }
    // The count must match exactly; missing and extra operands get the same message.
    if (operands.size() != program.operands.size()) {
        return usageError(program, "--batch needs " + std::to_string(program.operands.size()) + " operands");
    }
    // An empty name would only fail once the computation is done.
    for (std::size_t i = 0; i < operands.size(); ++i) {
        // The message names the operand by its usage name, for example "the REPORT operand is
        // empty".
        if (operands[i].empty()) {
            return usageError(program, "the " + program.operands[i] + " operand is empty");
        }
    }
    // This is set before run so that notes printed during the computation carry this program's
    // name.
    batchProgramName = program.name;
    try {
        program.run(operands, options);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s: %s\n", program.name.c_str(), e.what());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: not enough memory for this computation\n", program.name.c_str());
        return 1;
    }
    // 0 means the report was written, as the Exit status section of the help states.
    return 0;
}

}  // namespace shell
