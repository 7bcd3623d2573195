#include "report.h"

#include "reportfile.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace quandel {

namespace {

using shell::endl;
using shell::Masked;
using shell::Tab;

const shell::Mask kWholeMask("#####");
const shell::Mask kFigureMask("#####.000000");
const shell::Mask kNumberMask("####");
const shell::Mask kMetresMask("######.0000");
const shell::Mask kCoordinateMask("########.000");
const shell::Mask kStandardErrorMask("###.0000");
const shell::Mask kLengthMask("######.00");

const std::string kBlankLine = " ";

// One figure line of the report: the label, then the value at column 25.
void printFigure(shell::Printer& out, const std::string& label, const std::optional<double>& value)
{
    out << label << Tab{25};
    if (value) {
        out << Masked{*value, kFigureMask};
    } else {
        out << kUndefined;
    }
    out << endl;
}

// A name that reads as a number (blanks around it aside) goes through the
// mask "#####" as that number rounded to a whole number; any other name is
// printed as it is, trailing blanks included.
void printName(shell::Printer& out, const std::string& name)
{
    const auto first = name.find_first_not_of(' ');
    if (first != std::string::npos) {
        const auto last = name.find_last_not_of(' ');
        std::string_view digits(name.data() + first, last - first + 1);
        std::string_view rest = digits;
        if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
            rest.remove_prefix(1);
        }
        const bool startsLikeNumber = !rest.empty() && ((rest[0] >= '0' && rest[0] <= '9') || rest[0] == '.');
        double value = 0.0;
        const char* begin = digits[0] == '+' ? digits.data() + 1 : digits.data();
        const char* end = digits.data() + digits.size();
        const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
        if (startsLikeNumber && ec == std::errc() && ptr == end) {
            out << Masked{value, kWholeMask};
            return;
        }
    }
    out << name;
}

// A text written between double quotes: a quote of its own would end the
// field early on reading, so it becomes an apostrophe.
std::string quotedField(std::string text)
{
    std::replace(text.begin(), text.end(), '"', '\'');
    return '"' + text + '"';
}

// The start of the next number of a job-file line, at `column`.  A number
// that fills the columns before it to the last one leaves the tab nothing
// to write, and the two would read back as one field ("-1208368.7496.0036"):
// a blank keeps them apart.  Anywhere else this is the tab itself.
shell::Printer& field(shell::Printer& out, int column)
{
    if (out.column() == column) {
        return out << " ";
    }
    return out << Tab{column};
}

void printPointCoordinates(shell::Printer& out, const Point& p)
{
    out << quotedField(p.name);
    field(out, 26) << Masked{p.x, kCoordinateMask};
    field(out, 42) << Masked{p.y, kCoordinateMask};
}

// Printed lines kept in memory.
class LineCollector : public shell::TextSink {
public:
    std::vector<std::string> complete;
    void write(std::string_view chars) override { open_.append(chars); }
    void endLine() override { complete.push_back(std::exchange(open_, {})); }

private:
    std::string open_;
};

const char* const kHelpLines[] = {
    "  This program works with a batch file as follows:",
    " ",
    "  \"=================================\"",
    "  \"Test on Level Net adjustment\"",
    "  \"Level Net\"                                                               | --> five title lines",
    "  \"5-points  8-observation of elevation differences\"",
    "  \"===================================|\"",
    "  \" Job_Parameters \" --> header",
    "  5 , 1 , 8 , 0 , 6 --> 5-points, 1-benchmark, 8-leveling courses, 0=length [m]**, 6*sqr(Km) error in mm",
    "  \"Bench_mark_elevation_std.Err. [m]\" --> header",
    "   1000          0.002 ",
    "  \"Name, Approximate_X_Y_coords [m]\" --> header",
    "  \"Bench Mark-1        \"       1000          1000",
    "  \"Rock-A                 \"       1500          1000 ",
    "  \"Rock-B                 \"       1800          1500 ",
    "  \"House wall            \"       1250          1375 ",
    "  \"Water Spring          \"      1450          1200 ",
    "  \"from, to, Observed_Elevation_Differences, length [m]\" --> header",
    "   1             2             200.024       508 ",
    "  2             3             723.453       597 ",
    "   3             4            -644.877       578 ",
    "   3             5            -671.789       481 ",
    " ",
    "   **The fifth job parameter could be:",
    "   0 --> together with the elevation difference is the length of the leveling course in [m]",
    "  -1 --> together with the elevation difference is the standard error of the leveling course",
    "   1 --> Simulate data. In this case",
};

}  // namespace

void PrintResultsReport(shell::Printer& out, const Adjustment& results)
{
    const Job& job = results.job;
    const SolutionFigures& f = results.figures;
    for (const std::string& title : job.titles) {
        out << title << endl;
    }
    out << kBlankLine << endl;
    out << "Solution Parameters " << endl;
    out << "--------------------" << endl;
    out << " Degrees of freedom:.. " << Tab{25} << Masked{double(f.degreesOfFreedom), kWholeMask} << endl;
    printFigure(out, std::string(" Variance factor ") + kSigmaNought + ":.. ", f.sigma0);
    printFigure(out, " VTV of Elev.Diff.:... ", f.vtvDifferences);
    printFigure(out, " VTV of Bench Marks:.. ", f.vtvBenchMarks);
    printFigure(out, " RMS of Elev.Diff.:... ", f.rmsDifferences);
    printFigure(out, " RMS of Bench Marks:.. ", f.rmsBenchMarks);
    out << kBlankLine << endl;
    out << "Codes, Observed Elev. Diff., residuals" << endl;
    out << "A/A  from    To      Elev. Diff. [Meters]   Residuals [Meters]" << endl;
    out << "-----------------------------------------------------------" << endl;
    for (std::size_t i = 0; i < job.observations.size(); ++i) {
        const Observation& o = job.observations[i];
        out << Masked{double(i + 1), kNumberMask} << Tab{6} << Masked{double(o.from), kWholeMask} << Tab{14}
            << Masked{double(o.to), kWholeMask} << Tab{22} << Masked{o.dh, kMetresMask} << Tab{44}
            << Masked{results.residuals[i], kMetresMask} << endl;
    }
    out << kBlankLine << endl;
    out << "Point Name, Elevation of Points, Std. Dev., Residuals " << endl;
    out << "------------------------------------------------------" << endl;
    for (std::size_t h = 0; h < job.points.size(); ++h) {
        out << Masked{double(h + 1), kNumberMask} << Tab{6};
        printName(out, job.points[h].name);
        out << Tab{26} << Masked{results.elevations[h], kMetresMask} << Tab{44}
            << Masked{results.elevationErrors[h], kMetresMask} << Tab{60};
        if (h < results.benchMarkResiduals.size()) {
            out << Masked{results.benchMarkResiduals[h], kMetresMask};
        } else {
            out << " ";
        }
        out << endl;
    }
}

void WriteResultsReport(const Adjustment& results, const std::string& path)
{
    shell::ReportFile file(path);
    shell::Printer out(file);
    PrintResultsReport(out, results);
    file.close();
}

void PrintJobFile(shell::Printer& out, const Job& job)
{
    for (const std::string& title : job.titles) {
        out << quotedField(title) << endl;
    }
    out << "\" Job_Parameters \"" << endl;
    out << job.pointCount() << "," << job.benchMarks << "," << job.observationCount() << "," << job.option << ","
        << job.errorPerRootKm << endl;
    if (job.kind() == JobKind::Design) {
        out << "\"Approximate_X_Y_Z_coords\"" << endl;
        for (const Point& p : job.points) {
            printPointCoordinates(out, p);
            field(out, 58) << p.elevation << endl;
        }
        out << "\"From_To_Elevation_Differences\"" << endl;
        for (const Observation& o : job.observations) {
            out << Tab{3} << Masked{double(o.from), kWholeMask} << Tab{10} << Masked{double(o.to), kWholeMask}
                << endl;
        }
        return;
    }
    out << "\"Bench_mark_elevation_std.Err.\"" << endl;
    for (std::int32_t k = 1; k <= job.benchMarks; ++k) {
        const Point& p = job.point(k);
        field(out, 4) << Masked{p.elevation, kMetresMask};
        field(out, 20) << Masked{p.elevationError, kStandardErrorMask} << endl;
    }
    out << "\"Approximate_X_Y_coords\"" << endl;
    for (const Point& p : job.points) {
        printPointCoordinates(out, p);
        out << endl;
    }
    out << "\"Observed_Elevation_Differences with their precision\"" << endl;
    for (const Observation& o : job.observations) {
        out << Tab{3} << Masked{double(o.from), kWholeMask} << Tab{12} << Masked{double(o.to), kWholeMask};
        if (job.kind() == JobKind::StandardError) {
            field(out, 17) << Masked{o.dh, kMetresMask};
            field(out, 30) << Masked{o.sigma, kStandardErrorMask};
        } else {
            field(out, 19) << Masked{o.dh, kMetresMask};
            field(out, 34) << Masked{o.length, kLengthMask};
        }
        out << endl;
    }
}

void WriteJobFile(const Job& job, const std::string& path)
{
    // The whole job is printed before the file is touched, so nothing but a
    // failure to write can stop the rewrite half way, and that one leaves
    // the old file in place.
    LineCollector lines;
    shell::Printer collect(lines);
    PrintJobFile(collect, job);

    shell::ReportFile file(path, shell::ReportFile::Mode::Replace, "job file");
    for (const std::string& line : lines.complete) {
        file.write(line);
        file.endLine();
    }
    file.close();
}

void PrintHelpText(shell::Printer& out)
{
    for (int k = 0; k < 3; ++k) {
        out << " " << endl;
    }
    for (const char* line : kHelpLines) {
        out << line << endl;
    }
}

}  // namespace quandel
