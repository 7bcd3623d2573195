#include "statistics.h"

#include "error.h"
#include "files.h"
#include "numtext.h"
#include "report.h"
#include "reportfile.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace quandel {

namespace {

using shell::endl;
using shell::Tab;

// Q(r, c) of the packed inverse, either triangle.
double cofactor(const Adjustment& results, std::int32_t r, std::int32_t c)
{
    return results.inverse[packedIndex(std::min(r, c), std::max(r, c))];
}

// w of an observation with residual v, standard error sigma and
// q_vv = sigma^2 - (the variance of its adjusted value).
StandardizedResidual standardize(double v, double sigma, double adjustedVariance)
{
    StandardizedResidual s;
    s.residual = v;
    const double variance = sigma * sigma;
    const double qvv = variance - adjustedVariance;
    s.redundancy = qvv / variance;
    if (s.redundancy >= kNoRedundancy) {
        s.residualError = std::sqrt(qvv);
        s.w = v / s.residualError;
    } else {
        // A zero redundancy computes as a tiny number of either sign.
        s.redundancy = 0.0;
    }
    return s;
}

// Of equal |w| (to rounding: a closed loop of equal courses gives them all
// one |w|) the first in the job is named, as the user would read it.
std::optional<LargestResidual> largestOf(const Statistics& s)
{
    std::optional<LargestResidual> largest;
    const auto consider = [&](const std::vector<StandardizedResidual>& table, bool benchMarks) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].w && (!largest || std::abs(*table[i].w) > std::abs(largest->w) * (1.0 + 1e-9))) {
                largest = LargestResidual{benchMarks, static_cast<std::int32_t>(i + 1), *table[i].w, false};
            }
        }
    };
    consider(s.differences, false);
    consider(s.benchMarks, true);
    if (largest) {
        largest->suspect = std::abs(largest->w) > s.criticalValue;
    }
    return largest;
}

// ---- the report ----

const char* const kStatisticsFileRole = "statistics file";

const char* const kFixed6 = "0.000000";
const char* const kFixed4 = "0.0000";

// Value column of the network and global-test blocks: right-aligned to it.
constexpr int kFigureEnd = 52;
// Ends of the columns of the residual tables, and where the flag starts.
constexpr int kNumberEnd = 4;
constexpr int kFromEnd = 10;
constexpr int kToEnd = 16;
constexpr int kResidualEnd = 29;
constexpr int kResidualErrorEnd = 44;
constexpr int kRedundancyEnd = 52;
constexpr int kWEnd = 62;
constexpr int kFlagColumn = 65;

// Prints `text` so that its last character stands at column `end`.
void printRightAligned(shell::Printer& out, const std::string& text, int end)
{
    out << Tab{end + 1 - static_cast<int>(text.size())} << text;
}

std::string fixed(double value, const char* mask)
{
    return shell::formatMasked(value, mask);
}

void printFigure(shell::Printer& out, const std::string& label, const std::string& value)
{
    out << label;
    printRightAligned(out, value, kFigureEnd);
    out << endl;
}

void printUnderlined(shell::Printer& out, const std::string& heading)
{
    out << heading << endl;
    out << std::string(heading.size(), '-') << endl;
}

std::string trimmedRight(const std::string& text)
{
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

void printHeading(shell::Printer& out, const Job& job)
{
    out << "Statistics of the adjustment" << endl;
    out << "============================" << endl;
    for (const std::string& title : job.titles) {
        const std::string text = trimmedRight(title);
        if (!text.empty()) {
            out << text << endl;
        }
    }
}

void printNetwork(shell::Printer& out, const Job& job, const Statistics& s)
{
    out << " " << endl;
    printUnderlined(out, "Network");
    printFigure(out, " Observed elevation differences      m", std::to_string(job.observationCount()));
    printFigure(out, " Unknown elevations (points)         n", std::to_string(job.pointCount()));
    printFigure(out, " Bench marks (observed elevations)   b", std::to_string(job.benchMarks));
    printFigure(out, " Degrees of freedom      f = m - n + b", std::to_string(s.global.degreesOfFreedom));
    printFigure(out, " Significance level of both tests alpha", percentText(s.significance));
}

void printVerdict(shell::Printer& out, GlobalTest::Verdict verdict)
{
    switch (verdict) {
    case GlobalTest::Verdict::NoRedundancy:
        out << " No test: the test needs redundancy (more observations than unknowns, f > 0)." << endl;
        break;
    case GlobalTest::Verdict::Accepted:
        out << " Accepted: lower bound <= v'Pv <= upper bound." << endl;
        break;
    case GlobalTest::Verdict::TooSmall:
        out << " Rejected, v'Pv below the lower bound: the a priori standard errors are" << endl;
        out << " pessimistic (larger than the errors the observations show)." << endl;
        break;
    case GlobalTest::Verdict::TooLarge:
        out << " Rejected, v'Pv above the upper bound: a blunder among the observations, or" << endl;
        out << " a priori standard errors that are optimistic (smaller than the real errors)." << endl;
        break;
    }
}

void printGlobalTest(shell::Printer& out, const GlobalTest& g)
{
    out << " " << endl;
    printUnderlined(out, "Global test of the model (chi-square, two-sided, sigma0 = 1)");
    printFigure(out, " v'Pv of the elevation differences", fixed(g.vtvDifferences, kFixed6));
    printFigure(out, " v'Pv of the bench marks", fixed(g.vtvBenchMarks, kFixed6));
    printFigure(out, " v'Pv, the sum of both parts (tested)", fixed(g.vtv, kFixed6));
    if (g.lowerBound && g.upperBound) {
        printFigure(out, " Lower bound chi2(alpha/2; f)", fixed(*g.lowerBound, kFixed6));
        printFigure(out, " Upper bound chi2(1-alpha/2; f)", fixed(*g.upperBound, kFixed6));
    }
    printVerdict(out, g.verdict);
}

// The columns from v to the flag, shared by both tables.
void printResidualColumns(shell::Printer& out, const StandardizedResidual& r, bool largestSuspect,
                          double criticalValue)
{
    printRightAligned(out, fixed(r.residual, kFixed6), kResidualEnd);
    printRightAligned(out, fixed(r.residualError, kFixed6), kResidualErrorEnd);
    printRightAligned(out, fixed(r.redundancy, kFixed4), kRedundancyEnd);
    if (!r.w) {
        printRightAligned(out, "-", kWEnd);
        out << Tab{kFlagColumn} << "no redundancy";
    } else {
        printRightAligned(out, fixed(*r.w, kFixed4), kWEnd);
        if (largestSuspect) {
            out << Tab{kFlagColumn} << "SUSPECT";
        } else if (std::abs(*r.w) > criticalValue) {
            out << Tab{kFlagColumn} << "> critical";
        }
    }
    out << endl;
}

// The lines above a table of standardized residuals: its title, a note on
// the signs, the column headings (`third` may be empty) and a rule; "(none)"
// for an empty table.
struct TableHeading {
    const char* title;
    const char* note;
    const char* second;
    const char* third;
    const char* residual;
};

void printTableStart(shell::Printer& out, const TableHeading& h, bool empty)
{
    out << " " << endl;
    out << h.title << endl;
    out << h.note << endl;
    printRightAligned(out, "No", kNumberEnd);
    printRightAligned(out, h.second, kFromEnd);
    if (*h.third != '\0') {
        printRightAligned(out, h.third, kToEnd);
    }
    printRightAligned(out, h.residual, kResidualEnd);
    printRightAligned(out, "sqrt(qvv) [m]", kResidualErrorEnd);
    printRightAligned(out, "r", kRedundancyEnd);
    printRightAligned(out, "w", kWEnd);
    out << Tab{kFlagColumn} << "Flag" << endl;
    out << std::string(kFlagColumn + 12, '-') << endl;  // to the end of "no redundancy"
    if (empty) {
        out << " (none)" << endl;
    }
}

bool isLargestSuspect(const Statistics& s, bool benchMark, std::size_t index)
{
    return s.largest && s.largest->suspect && s.largest->benchMark == benchMark &&
           s.largest->number == static_cast<std::int32_t>(index + 1);
}

void printDifferences(shell::Printer& out, const Job& job, const Statistics& s)
{
    printTableStart(out,
                    {"Standardized residuals of the elevation differences, w = v / sqrt(qvv)",
                     "(v adjusted minus observed, qvv the cofactor of v, r = qvv / sigma^2 the redundancy number)",
                     "From", "To", "v [m]"},
                    s.differences.empty());
    for (std::size_t i = 0; i < s.differences.size(); ++i) {
        const Observation& o = job.observations[i];
        printRightAligned(out, std::to_string(i + 1), kNumberEnd);
        printRightAligned(out, std::to_string(o.from), kFromEnd);
        printRightAligned(out, std::to_string(o.to), kToEnd);
        printResidualColumns(out, s.differences[i], isLargestSuspect(s, false, i), s.criticalValue);
    }
}

void printBenchMarks(shell::Printer& out, const Statistics& s)
{
    printTableStart(out,
                    {"Standardized residuals of the bench marks, w = vB / sqrt(qvv)",
                     "(vB known minus adjusted elevation; bench mark k is point k)", "Point", "", "vB [m]"},
                    s.benchMarks.empty());
    for (std::size_t k = 0; k < s.benchMarks.size(); ++k) {
        printRightAligned(out, std::to_string(k + 1), kNumberEnd);
        printRightAligned(out, std::to_string(k + 1), kFromEnd);
        printResidualColumns(out, s.benchMarks[k], isLargestSuspect(s, true, k), s.criticalValue);
    }
}

// The critical value comes before the tables, whose flags it decides.
void printCriticalValue(shell::Printer& out, const Statistics& s)
{
    out << " " << endl;
    printUnderlined(out, "Test of the standardized residuals (normal, two-sided)");
    printFigure(out, " Critical value z(1-alpha/2) for |w|", fixed(s.criticalValue, kFixed6));
}

void printLargest(shell::Printer& out, const Job& job, const Statistics& s)
{
    out << " " << endl;
    if (!s.largest) {
        out << "No residual can be tested: no observation has redundancy." << endl;
        return;
    }
    const LargestResidual& l = *s.largest;
    out << "Largest |w| = " << fixed(std::abs(l.w), kFixed4) << ": ";
    if (l.benchMark) {
        out << "bench mark " << std::to_string(l.number) << " (point " << std::to_string(l.number) << ")";
    } else {
        const Observation& o = job.observations[static_cast<std::size_t>(l.number - 1)];
        out << "elevation difference " << std::to_string(l.number) << " (from " << std::to_string(o.from) << " to "
            << std::to_string(o.to) << ")";
    }
    out << endl;
    if (l.suspect) {
        out << "above the critical value: the first suspect for a blunder." << endl;
        out << "Check it (or measure it again) and adjust again; the other w change then." << endl;
    } else {
        out << "not above the critical value: no blunder suspected." << endl;
    }
}

}  // namespace

double chiSquareQuantile(double probability, std::int32_t degreesOfFreedom)
{
    return boost::math::quantile(boost::math::chi_squared_distribution<double>(degreesOfFreedom), probability);
}

double normalQuantile(double probability)
{
    return boost::math::quantile(boost::math::normal_distribution<double>(), probability);
}

double chiSquareUpperQuantile(double tail, std::int32_t degreesOfFreedom)
{
    return boost::math::quantile(
        boost::math::complement(boost::math::chi_squared_distribution<double>(degreesOfFreedom), tail));
}

double normalUpperQuantile(double tail)
{
    return boost::math::quantile(boost::math::complement(boost::math::normal_distribution<double>(), tail));
}

double significanceFromPercentText(const shell::TypedText& typed)
{
    // The number, without the percent sign the student may have typed after
    // it: the box shows the level as "5 %".
    std::string_view number = typed.text;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!number.empty() && blank(number.back())) {
        number.remove_suffix(1);
    }
    if (!number.empty() && number.back() == '%') {
        number.remove_suffix(1);
        if (std::all_of(number.begin(), number.end(), blank)) {
            throw shell::typedRefusal(typed, shell::quotedTyped(typed.text) + " is not a number");
        }
    }
    const double percent = shell::typedReal({std::string(number), typed.box});
    if (!(percent > 0.0 && percent < 50.0)) {
        throw shell::typedRefusal(typed, shell::quotedTyped(typed.text) +
                                             " must be a percentage above 0 and below 50 (for example 5)");
    }
    return percent / 100.0;
}

std::string percentText(double significance)
{
    return shell::displayText(significance * 100.0) + " %";
}

GlobalTest TestGlobalModel(const Adjustment& results, double significance)
{
    GlobalTest g;
    g.vtvDifferences = results.figures.vtvDifferences;
    g.vtvBenchMarks = results.figures.vtvBenchMarks;
    g.vtv = g.vtvDifferences + g.vtvBenchMarks;
    g.degreesOfFreedom = results.figures.degreesOfFreedom;
    if (g.degreesOfFreedom <= 0) {
        g.verdict = GlobalTest::Verdict::NoRedundancy;
        return g;
    }
    g.lowerBound = chiSquareQuantile(significance / 2.0, g.degreesOfFreedom);
    g.upperBound = chiSquareUpperQuantile(significance / 2.0, g.degreesOfFreedom);
    if (g.vtv < *g.lowerBound) {
        g.verdict = GlobalTest::Verdict::TooSmall;
    } else if (g.vtv > *g.upperBound) {
        g.verdict = GlobalTest::Verdict::TooLarge;
    } else {
        g.verdict = GlobalTest::Verdict::Accepted;
    }
    return g;
}

std::vector<StandardizedResidual> StandardizeResiduals(const Adjustment& results)
{
    std::vector<StandardizedResidual> table;
    const std::vector<Observation>& observations = results.job.observations;
    for (std::size_t i = 0; i < observations.size(); ++i) {
        const Observation& o = observations[i];
        // The variance of the adjusted difference H(c) - H(a).
        const double adjusted =
            cofactor(results, o.from, o.from) + cofactor(results, o.to, o.to) - 2.0 * cofactor(results, o.from, o.to);
        table.push_back(standardize(results.residuals[i], o.sigma, adjusted));
    }
    return table;
}

std::vector<StandardizedResidual> StandardizeBenchMarkResiduals(const Adjustment& results)
{
    std::vector<StandardizedResidual> table;
    for (std::int32_t k = 1; k <= results.job.benchMarks; ++k) {
        table.push_back(standardize(results.benchMarkResiduals[static_cast<std::size_t>(k - 1)],
                                    results.job.point(k).elevationError, cofactor(results, k, k)));
    }
    return table;
}

Statistics ComputeStatistics(const Adjustment& results, double significance)
{
    Statistics s;
    s.significance = significance;
    s.global = TestGlobalModel(results, significance);
    s.criticalValue = normalUpperQuantile(significance / 2.0);
    s.differences = StandardizeResiduals(results);
    s.benchMarks = StandardizeBenchMarkResiduals(results);
    s.largest = largestOf(s);
    return s;
}

void PrintStatisticsReport(shell::Printer& out, const Adjustment& results, const Statistics& statistics)
{
    printHeading(out, results.job);
    printNetwork(out, results.job, statistics);
    printGlobalTest(out, statistics.global);
    printCriticalValue(out, statistics);
    printDifferences(out, results.job, statistics);
    printBenchMarks(out, statistics);
    printLargest(out, results.job, statistics);
}

void WriteStatisticsReport(const Adjustment& results, const Statistics& statistics, const std::string& path)
{
    shell::ReportFile file(path, shell::ReportFile::Mode::Replace, kStatisticsFileRole);
    shell::Printer out(file);
    PrintStatisticsReport(out, results, statistics);
    file.close();
}

void WriteResultsAndStatistics(const Adjustment& results, const std::string& reportPath,
                               const Statistics& statistics, const std::string& statisticsPath)
{
    shell::ReportFile reportFile(reportPath);
    shell::ReportFile statisticsFile(statisticsPath, shell::ReportFile::Mode::Replace, kStatisticsFileRole);
    shell::Printer report(reportFile);
    PrintResultsReport(report, results);
    shell::Printer out(statisticsFile);
    PrintStatisticsReport(out, results, statistics);
    // Neither file takes its place unless both are complete.
    reportFile.prepare();
    statisticsFile.prepare();
    reportFile.close();
    statisticsFile.close();
}

void refuseStatisticsOverFiles(const std::string& statisticsPath, const std::string& jobPath,
                               const std::string& reportPath)
{
    if (!jobPath.empty()) {
        shell::refuseFileOverAnother(jobPath, "job file", statisticsPath, kStatisticsFileRole);
    }
    if (!reportPath.empty()) {
        shell::refuseFileOverAnother(reportPath, "report file", statisticsPath, kStatisticsFileRole);
    }
}

}  // namespace quandel
