/*
 * Reads and checks the inputs of the normal value simulation, runs it, and prints its results.
 * ReadCount, ReadSigma and OperandNumber turn box or command-line text into a SimulationInput.
 * SimulateNormalValues builds the grid, picks N of its points, takes the figures, shuffles the
 * values and then takes the spread. The Print functions write one Simulation either as the
 * window's two blocks or as one report, and WriteReportFile sends that report to a file. The box
 * readers and SimulateNormalValues both apply countProblem, so both paths give the same count
 * messages.
 */
#include "simulation.h"

#include "numtext.h"
#include "reportfile.h"
#include "text.h"

#include <algorithm>
#include <cmath>

namespace lirond {

const std::string kTooFewValuesMessage = "   Number of values must be greater than 1";
const std::string kTooManyValuesMessage = "   Number of values must not be greater than " +
                                          std::to_string(kMaxValues) +
                                          ": the grid of the values starts 3 to 3.5 sigma below the "
                                          "mean, and for more values it runs out of the normal density "
                                          "on the right";

namespace {

using shell::endl;
using shell::Masked;
using shell::Tab;

const shell::Mask kFigureMask("######0.000000");
constexpr const char* kRule = "     ==============================";

// The message for an N outside 2..kMaxValues, or null when N is within.
const std::string* countProblem(std::int32_t n)
{
    if (n < 2) {
        return &kTooFewValuesMessage;
    }
    if (n > kMaxValues) {
        return &kTooManyValuesMessage;
    }
    return nullptr;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Grid point k (1-based) scaled by sigma and shifted by the mean.
double valueAt(const std::vector<double>& grid, std::int32_t k, const SimulationInput& input)
{
    // k is 1-based, so point 10i is grid element 10i - 1. Callers keep k within 1..10N - 5, which
    // is the size of the grid.
    const double g = input.sigma * grid[static_cast<std::size_t>(k - 1)];
    return input.mean + g;
}

// The median of values in grid order (ascending, sigma being above 0).
double medianOf(const std::vector<double>& v)
{
    const std::size_t n = v.size();
    // Odd n takes the middle element: n = 7 gives index 3. Even n takes the mean of the two middle
    // ones: n = 10 gives indices 4 and 5.
    if (n % 2 == 1) {
        return v[(n + 1) / 2 - 1];
    }
    return (v[n / 2 - 1] + v[n / 2]) / 2;
}

// s about the given mean, summed in the order of the values.
double spreadAbout(const std::vector<double>& v, double mean)
{
    double sum = 0;
    for (double value : v) {
        const double d = value - mean;
        sum += d * d;
    }
    // The divisor N - 1 is at least 1, because every Simulation holds N ≥ 2 values.
    return std::sqrt(sum / static_cast<double>(v.size() - 1));
}

bool allFinite(const Simulation& s)
{
    // A large sigma or mean can push a value, the range or the sum of squares past the double
    // range while the inputs stay finite; this one check covers each of them.
    return std::all_of(s.values.begin(), s.values.end(), [](double v) { return std::isfinite(v); }) &&
           std::isfinite(s.maximum) && std::isfinite(s.minimum) && std::isfinite(s.median) &&
           std::isfinite(s.range) && std::isfinite(s.spread);
}

void printFigures(shell::Printer& out, const Simulation& s)
{
    out << Tab{5} << "Max = " << Masked{s.maximum, kFigureMask} << endl;
    out << Tab{5} << "Min = " << Masked{s.minimum, kFigureMask} << endl;
    out << Tab{5} << "Median = " << Masked{s.median, kFigureMask} << endl;
    out << Tab{5} << "The range = " << Masked{s.range, kFigureMask} << endl;
}

// One line per value: its number from column 5, the value from column 11
// (from 10000 on the number reaches past column 10 and the tab carries the
// value to the next line).
void printValueLines(shell::Printer& out, const Simulation& s)
{
    std::int32_t i = 0;
    for (double v : s.values) {
        out << Tab{5} << ++i << Tab{11} << Masked{v, kFigureMask} << endl;
    }
}

void printSpread(shell::Printer& out, const Simulation& s)
{
    out << Tab{5} << "Variance of simulated values = " << Masked{s.spread, kFigureMask} << endl;
}

}  // namespace

std::int32_t ReadCount(const shell::TypedText& count)
{
    // typedCount32 first refuses text that is not whole or lies outside 32 bits. Only a readable
    // whole number reaches the 2..kMaxValues check.
    const std::int32_t n = shell::typedCount32(count);
    if (const std::string* problem = countProblem(n)) {
        // The program's own limits keep their own words; the box is named
        // so that the window can take the student back to it.
        throw shell::Error(count.box, *problem);
    }
    return n;
}

double ReadSigma(const shell::TypedText& sigma)
{
    return shell::typedPositive(sigma);
}

SimulationInput ReadSimulationInput(const SimulationBoxes& boxes)
{
    SimulationInput input;
    input.count = ReadCount(boxes.count);
    input.sigma = ReadSigma(boxes.sigma);
    input.mean = shell::typedReal(boxes.mean);
    return input;
}

double OperandNumber(std::string_view text, std::string_view name)
{
    // A scan of sign, digits, point, digits and exponent must consume the whole operand before
    // typedReal reads it. '-.5' passes with one decimal digit. '1O' stops at the O, leaving at
    // short of the size. '2E' fails because its exponent has no digits. ' 1' fails on its leading
    // blank.
    std::size_t at = 0;
    auto digitsFrom = [&](std::size_t from) {
        std::size_t k = from;
        while (k < text.size() && isDigit(text[k])) {
            ++k;
        }
        return k - from;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t mantissaDigits = digitsFrom(at);
    at += mantissaDigits;
    if (at < text.size() && text[at] == '.') {
        const std::size_t decimals = digitsFrom(++at);
        at += decimals;
        mantissaDigits += decimals;
    }
    // At least one digit is needed before or after the point, so '.' or '+' alone is refused.
    bool whole = mantissaDigits > 0;
    if (whole && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        const std::size_t exponentDigits = digitsFrom(at);
        at += exponentDigits;
        // An exponent marker without digits, as in '1e+', makes the operand not a number.
        whole = exponentDigits > 0;
    }
    if (!whole || at != text.size()) {
        throw shell::Error(shell::Error::Kind::Read,
                           std::string(name) + ": '" + std::string(text) + "' is not a number");
    }
    try {
        return shell::typedReal({std::string(text), std::string(name)});
    } catch (const shell::Error&) {
        // The whole operand is one number, so only its size can be wrong:
        // a number beyond the double range.
        throw shell::Error(shell::Error::Kind::Overflow,
                           std::string(name) + ": '" + std::string(text) + "' is beyond the range of a real");
    }
}

Simulation SimulateNormalValues(const SimulationInput& input, shell::UniformRandom& random)
{
    // Checked again here, so that no caller can ask for a grid that cannot be built.
    if (const std::string* problem = countProblem(input.count)) {
        // Kind Read, not a box error as in ReadCount, because here no box exists to name.
        throw shell::Error(shell::Error::Kind::Read, *problem);
    }
    const std::int32_t n = input.count;
    // For N = 10, 101 grid points set A, but only 95 are stepped. The values come from points 5,
    // 20, 30, ..., 90 and 95.
    const std::int32_t points = 10 * n + 1;
    const std::int32_t lastUsed = 10 * n - 5;

    Simulation s;
    s.input = input;
    // One draw u in [0, 1) puts the start in -3.5..-3. For example, u = 0 gives the start -3 and
    // the first guess -1.5.
    s.start = -(3 + random.next() / 2);
    const std::vector<double> grid = StepNormalGrid(s.start, s.start / 2, AreaForIntervals(points), lastUsed);

    s.values.resize(static_cast<std::size_t>(n));
    // The two end values sit five points inside their blocks of ten; the inner values lie on
    // multiples of ten.
    s.values.front() = valueAt(grid, 5, input);
    for (std::int32_t i = 2; i <= n - 1; ++i) {
        s.values[static_cast<std::size_t>(i - 1)] = valueAt(grid, 10 * i, input);
    }
    s.values.back() = valueAt(grid, 10 * n - 5, input);

    // Maximum, minimum and median are taken here in grid order, before ShuffleValues reorders the
    // values; medianOf relies on that ascending order.
    const auto [low, high] = std::minmax_element(s.values.begin(), s.values.end());
    s.maximum = *high;
    s.minimum = *low;
    s.median = medianOf(s.values);
    s.range = s.maximum - s.minimum;

    ShuffleValues(s.values, random);
    s.spread = spreadAbout(s.values, input.mean);

    // Checked after every figure is computed, so no Simulation with a non-finite value or figure
    // is returned, shown or written.
    if (!allFinite(s)) {
        throw shell::overflowError("with sigma " + shell::displayText(input.sigma) + " and mean " +
                                   shell::displayText(input.mean) +
                                   " the simulated values or their spread are beyond the range of a real");
    }
    return s;
}

void PrintWindowSummary(shell::Printer& out, const Simulation& s)
{
    out << "     The Input values are as follows:" << endl;
    out << kRule << endl;
    out << Tab{5} << "N = " << s.input.count << endl;
    // The window masks the mean, while the report prints it unmasked: for a mean of 1000 the lines
    // read 'Mean = 1000.000000' and 'Mean =  1000 '.
    out << Tab{5} << "Mean = " << Masked{s.input.mean, kFigureMask} << endl;
    out << Tab{5} << shell::kSmallSigma << " = " << s.input.sigma << endl;
    out << "     The simulated values are as follows:" << endl;
    out << kRule << endl;
    printFigures(out, s);
}

void PrintWindowValues(shell::Printer& out, const Simulation& s)
{
    printValueLines(out, s);
    printSpread(out, s);
}

void PrintReport(shell::Printer& out, const Simulation& s)
{
    out << "     The Input values area as follows:" << endl;
    out << kRule << endl;
    out << Tab{5} << "N = " << s.input.count << endl;
    out << Tab{5} << "Mean = " << s.input.mean << endl;
    out << Tab{5} << shell::kSmallSigma << " = " << s.input.sigma << endl;
    // A line of one blank separates the report's blocks; the window's blocks have no such lines.
    out << " " << endl;
    out << "     The min/max values are as follows:" << endl;
    out << kRule << endl;
    printFigures(out, s);
    out << " " << endl;
    out << "     The simulated values are as follows:" << endl;
    out << kRule << endl;
    printValueLines(out, s);
    out << " " << endl;
    printSpread(out, s);
}

void WriteReportFile(const std::string& path, const Simulation& simulation)
{
    // The printer writes through `file`, and the file is closed before returning, so the whole
    // report is written within this call.
    shell::ReportFile file(path);
    shell::Printer out(file);
    PrintReport(out, simulation);
    file.close();
}

}  // namespace lirond
