#include "statistics.h"

#include "cores.h"
#include "fieldreader.h"
#include "machinememory.h"
#include "numtext.h"
#include "parallelreader.h"
#include "reportfile.h"
#include "rowecho.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace brumak {

namespace {

using shell::endl;
using shell::Masked;

const shell::Mask kValueMask("######.###");
const shell::Mask kMatrixMask("######.######");
constexpr const char* kGap = "    ";

std::string setName(int j)
{
    return "set " + std::to_string(j);
}

// Sets r and c counted from 0, named as the report counts them.
std::string pairName(std::size_t r, std::size_t c)
{
    return setName(int(r) + 1) + " and " + setName(int(c) + 1);
}

class Statistics {
public:
    Statistics(shell::FieldReader& in, shell::Printer& out, WindowValues& shown)
        : in_(in), out_(out), shown_(shown)
    {
    }

    void run();

private:
    int shownSets() const { return std::min<int>(n_, kWindowSets); }
    double& deviation(int i, int j) { return data_[static_cast<std::size_t>(i) * n_ + j]; }

    void readAndEcho(shell::ParallelReader& values, unsigned printingWorkers);
    void averages();
    void deviationsAndSquares();
    void standardDeviations();
    void standardDeviationsOfMeans();
    void covarianceMatrix();
    void correlationMatrix();

    shell::FieldReader& in_;
    shell::Printer& out_;
    WindowValues& shown_;
    int n_ = 0;  // sets
    int N_ = 0;  // measurements
    // Row-major N x n: first the measurements, then their deviations from
    // the averages (the values are not needed once the averages are known).
    // Left unset until read: zeroing megabytes first would only cost time.
    std::unique_ptr<double[]> data_;
    std::vector<double> sums_;     // sums, then averages
    std::vector<double> squares_;  // sums of squared deviations, then s(j)
    std::vector<double> covariance_;
};

void Statistics::run()
{
    const std::int16_t n = in_.count16();
    const std::int16_t N = in_.count16();
    if (n <= 0 || N < 2) {
        throw shell::Error(shell::Error::Kind::Read,
                           in_.name() + ": nothing to compute: the file gives " + std::to_string(n) + " sets of " +
                               std::to_string(N) +
                               " measurements; at least one set of two measurements is needed");
    }
    shown_.sets = n;
    shown_.measurements = N;
    // The cells of a covariance triangle, n (n + 1) / 2, are counted in 16
    // bits, and so is the product before the halving: at most 180 sets.
    shell::checkedInt16(shell::checkedInt16(std::int64_t(n) * (n + 1), "twice the number of covariance cells") / 2,
                        "the number of covariance cells");
    n_ = n;
    N_ = N;
    const std::size_t count = static_cast<std::size_t>(N_) * n_;
    data_ = std::make_unique_for_overwrite<double[]>(count);
    shell::prepareLargeArray(data_.get(), count * sizeof(double));
    sums_.assign(n_, 0.0);
    squares_.assign(n_, 0.0);
    shown_.visibleRows = shownSets();

    out_ << "This job has " << n << " Sets and " << N << " Measurements" << endl;
    out_ << " " << endl;
    out_ << "The input data is:" << endl;
    // The counts were read by the serial reader; the values go on from there.
    const shell::ReadAndPrintWorkers workers = shell::readAndPrintWorkers();
    shell::ParallelReader values =
        shell::ParallelReader::continueFrom(std::move(in_), shell::ParallelReader::smallMemory(workers.reading));
    readAndEcho(values, workers.printing);
    out_ << " " << endl;
    averages();
    deviationsAndSquares();
    standardDeviations();
    standardDeviationsOfMeans();
    covarianceMatrix();
    out_ << " " << endl;
    correlationMatrix();
}

// The echo of the measurements: one line a row of n values.  A row cut
// short by a stop shows the values read so far, its line not ended.
void echoRows(shell::Printer& out, std::span<const double> values, std::size_t n)
{
    for (std::size_t k = 0; k < values.size(); ++k) {
        out << Masked{values[k], kValueMask} << kGap;
        if (k % n == n - 1) {
            out << endl;
        }
    }
}

// The values are read, and their echo lines formatted, on worker threads;
// the sums take them in file order, one addition per value as always.
void Statistics::readAndEcho(shell::ParallelReader& values, unsigned printingWorkers)
{
    const std::size_t n = static_cast<std::size_t>(n_);
    shell::RowEcho echo(
        {&out_}, n, [n](shell::Printer& out, std::span<const double> rows) { echoRows(out, rows, n); },
        printingWorkers);
    try {
        for (int i = 0; i < N_; ++i) {
            for (int j = 0; j < n_; ++j) {
                const double x = values.real();
                deviation(i, j) = x;
                sums_[j] = shell::finiteReal(sums_[j] + x, [j] { return "the sum of " + setName(j + 1); });
                echo.add(x);
            }
        }
        // Values past the counts would be left out of every sum unseen.
        if (const std::optional<int> line = values.lineOfNextField()) {
            throw shell::dataBeyondCounts(values.name(), *line,
                                          std::to_string(n_) + " sets of " + std::to_string(N_) + " measurements");
        }
    } catch (...) {
        // The report shows the values read up to the stop.
        echo.finish();
        throw;
    }
    echo.finish();
}

void Statistics::averages()
{
    out_ << "The average values are:" << endl;
    for (int j = 0; j < n_; ++j) {
        sums_[j] /= N_;
        out_ << Masked{sums_[j], kValueMask} << kGap;
        if (j < kWindowSets) {
            shown_.averages.push_back(sums_[j]);
        }
    }
    out_ << endl;
    out_ << " " << endl;
}

void Statistics::deviationsAndSquares()
{
    for (int i = 0; i < N_; ++i) {
        for (int j = 0; j < n_; ++j) {
            double& d = deviation(i, j);
            d = shell::finiteReal(d - sums_[j], [j] { return "a deviation of " + setName(j + 1); });
            squares_[j] = shell::finiteReal(squares_[j] + d * d,
                                            [j] { return "the sum of squared deviations of " + setName(j + 1); });
        }
    }
}

void Statistics::standardDeviations()
{
    out_ << "The Standard deviations of observations are:" << endl;
    for (int j = 0; j < n_; ++j) {
        squares_[j] = std::sqrt(squares_[j] / (N_ - 1));
        out_ << Masked{squares_[j], kValueMask} << kGap;
        if (j < kWindowSets) {
            shown_.variances.push_back(squares_[j] * squares_[j]);
            shown_.standardDeviations.push_back(squares_[j]);
        }
    }
    out_ << endl;
    out_ << " " << endl;
}

void Statistics::standardDeviationsOfMeans()
{
    out_ << "The Standard deviations of mean values are:" << endl;
    const double rootN = std::sqrt(static_cast<double>(N_));
    for (int j = 0; j < n_; ++j) {
        out_ << Masked{squares_[j] / rootN, kValueMask} << kGap;
    }
    out_ << endl;
    out_ << " " << endl;
}

void Statistics::covarianceMatrix()
{
    const std::size_t n = static_cast<std::size_t>(n_);
    covariance_.assign(n * n, 0.0);
    AccumulateCrossProducts(data_.get(), static_cast<std::size_t>(N_), n, covariance_.data());
    out_ << "The Covariance matrix is:" << endl;
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < n; ++c) {
            const double sum = c <= r ? covariance_[r * n + c] : covariance_[c * n + r];
            const double value = shell::finiteReal(sum, [r, c] { return "the covariance of " + pairName(r, c); }) /
                                 (N_ - 1);
            covariance_[r * n + c] = value;
            out_ << Masked{value, kMatrixMask} << kGap;
            if (r < kWindowSets && c <= r) {
                shown_.covarianceCells.push_back(value);
            }
        }
        out_ << endl;
    }
}

void Statistics::correlationMatrix()
{
    out_ << "The Correlation matrix is:" << endl;
    const std::size_t n = static_cast<std::size_t>(n_);
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < n; ++c) {
            // A set without spread has no correlation: 0 / 0.
            for (std::size_t k : {r, c}) {
                if (squares_[k] == 0.0) {
                    throw shell::arithmeticError("division by zero in the correlation of " + pairName(r, c) + ": " +
                                                 setName(int(k) + 1) + " has a standard deviation of 0");
                }
            }
            double& cell = covariance_[r * n + c];
            cell = shell::finiteReal(cell / squares_[r] / squares_[c],
                                     [r, c] { return "the correlation of " + pairName(r, c); });
            out_ << Masked{cell, kMatrixMask} << kGap;
            if (r < kWindowSets && c < r) {
                shown_.correlationCells.push_back(cell);
            }
        }
        out_ << endl;
    }
}

// The sums of the triangle's rows rBegin to rEnd - 1.
void accumulateTriangleRows(const double* deviations, std::size_t N, std::size_t n, double* sums,
                            std::size_t rBegin, std::size_t rEnd)
{
    // One pass over the rows updates every cell of the triangle, so the
    // n x n sums stay in cache while the deviations stream by.  Four rows are
    // taken at a time and added to a cell one after the other, which keeps
    // each sum in file order while the cell is loaded and stored once per
    // four rows.  The upper triangle needs no sums of its own: a product does
    // not depend on the order of its factors.
    std::size_t i = 0;
    for (; i + 4 <= N; i += 4) {
        const double* row0 = deviations + i * n;
        const double* row1 = row0 + n;
        const double* row2 = row1 + n;
        const double* row3 = row2 + n;
        for (std::size_t r = rBegin; r < rEnd; ++r) {
            const double f0 = row0[r], f1 = row1[r], f2 = row2[r], f3 = row3[r];
            double* cells = sums + r * n;
            for (std::size_t c = 0; c <= r; ++c) {
                double sum = cells[c];
                sum += f0 * row0[c];
                sum += f1 * row1[c];
                sum += f2 * row2[c];
                sum += f3 * row3[c];
                cells[c] = sum;
            }
        }
    }
    for (; i < N; ++i) {
        const double* row = deviations + i * n;
        for (std::size_t r = rBegin; r < rEnd; ++r) {
            const double dr = row[r];
            double* cells = sums + r * n;
            for (std::size_t c = 0; c <= r; ++c) {
                cells[c] += dr * row[c];
            }
        }
    }
}

}  // namespace

void AccumulateCrossProducts(const double* deviations, std::size_t N, std::size_t n, double* sums)
{
    // Each core takes a band of the triangle's rows, about as many cells as
    // the others: every cell is summed by one core, in the same order as on
    // one core, so the bits do not depend on the number of cores.
    const unsigned parts =
        static_cast<unsigned>(std::min<std::size_t>(shell::usableCores(), std::max<std::size_t>(n / 8, 1)));
    auto bandStart = [n, parts](unsigned k) {
        return static_cast<std::size_t>(std::lround(static_cast<double>(n) * std::sqrt(double(k) / parts)));
    };
    shell::runInParallel(parts, [&](unsigned k) {
        accumulateTriangleRows(deviations, N, n, sums, bandStart(k), bandStart(k + 1));
    });
}

namespace {

// A stopped run leaves the report as far as it got, down to a value line
// in progress without its line end: the student sees where the data ended.
void keepLinesWritten(shell::ReportFile& report)
{
    try {
        report.close();
    } catch (const shell::Error&) {
        // The stop is what the user must hear of.
    }
}

}  // namespace

StatisticsRun ComputeStatistics(const std::string& inputPath, const std::string& reportPath)
{
    StatisticsRun run;
    try {
        // The values are read as the file streams by: the run holds the
        // n x N values the covariance sums need, never their text as well.
        shell::FieldReader in = shell::FieldReader::openStreaming(inputPath);
        shell::refuseReportOverInput(inputPath, reportPath);
        shell::ReportFile report(reportPath);
        shell::Printer out(report);
        try {
            Statistics(in, out, run.shown).run();
        } catch (const std::bad_alloc&) {
            keepLinesWritten(report);
            throw shell::Error(shell::Error::Kind::Overflow, "not enough memory for the data of this job");
        } catch (const shell::Error&) {
            keepLinesWritten(report);
            throw;
        }
        report.close();
    } catch (const shell::Error& e) {
        run.error = e;
    }
    return run;
}

void PrintSampleInput(shell::Printer& out)
{
    out << "  " << endl;
    out << "  " << endl;
    out << "   3, 4   <-------------- Number of random variables, number of survey data per variable" << endl;
    out << "   12.14       53.28       316.67" << endl;
    out << "   14.27       51.65       356.12" << endl;
    out << "   11.31       54.73       297.56" << endl;
    out << "   15.69       50.67       320.83" << endl;
}

}  // namespace brumak
