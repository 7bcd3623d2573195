/*
 * Solves weighted least squares in a single pass over the equations by adding each one into the
 * normal equations as it is read, and never holds the design matrix. SolveByOptimumAlgorithm opens
 * the problem file once and reads the counts. It then allocates N, t, X, V and one row a, and
 * writes the heading. AccumulateFromFile echoes each equation and sums it into the lower triangle
 * of N and into t, then mirrors N. Next, a copy of N is kept for the report and N is inverted in
 * place, giving X = N^-1 t. The same held file is read again for the residuals, and
 * WriteOptimumResults prints everything.
 */
#include "optimumalgorithm.h"

#include "cores.h"
#include "fieldreader.h"
#include "numtext.h"
#include "parallelreader.h"
#include "reportfile.h"
#include "rowecho.h"

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>

namespace hobrin {

using shell::endl;
using shell::Tab;

void WriteOptimumHeader(ReportOutput& out, std::int32_t m, std::int32_t n, std::int32_t storageBytes)
{
    // The window is optional. The window shows both counts on one line, while the file puts them
    // on two lines with a leading blank.
    if (out.window != nullptr) {
        shell::Printer& w = *out.window;
        w << "Mervantis" << endl;
        w << "Least squares with Optimum Algorithm" << endl;
        w << "  Number of lines =" << m << "     Number of columns  =" << n << endl;
        w << endl;
    }
    shell::Printer& file = out.file;
    file << "  Mervantis" << endl;
    file << "  Least squares with Optimum Algorithm" << endl;
    file << " " << endl;
    file << " " << endl;
    file << "  Number of lines =" << m << endl;
    file << "  Number of columns  =" << n << endl;

    // The storage count is the one line written with the same text to both outputs.
    out.both([&](shell::Printer& p) { p << "  Number of storage bytes  =" << storageBytes << endl; });
    if (out.window != nullptr) {
        *out.window << endl;
        *out.window << endl;
    }
    file << " " << endl;
    file << " " << endl;
    out.both([](shell::Printer& p) { p << "  B-matrix, f, Sigma" << endl; });
    // The dashed rule goes to the file only. The echoed equations follow directly under it.
    file << "-------------------" << endl;
}

void AddEquation(const Vector& a, double f, double sigma, Matrix& N, Vector& t, std::int32_t n)
{
    // Worked example: a = (1, 2), f = 3, sigma = 0.5 gives sigma2 = 0.25. So N(1,1) += 4, N(2,1)
    // += 8, N(2,2) += 16, t(1) += 12 and t(2) += 24.
    const double sigma2 = sigma * sigma;
    for (std::int32_t k = 1; k <= n; ++k) {
        const double ak = a(k);
        // row(k) is indexed from 0, so column l of row k is rowK[l - 1].
        double* rowK = N.row(k);
        for (std::int32_t l = 1; l <= k; ++l) {
            // Each term divides the product by sigma2, as the textbook expression does. This lets
            // the test against a full-square loop compare the sums element by element.
            rowK[l - 1] = ak * a(l) / sigma2 + rowK[l - 1];
        }
        t(k) = f * ak / sigma2 + t(k);
    }
}

// Copies each lower element N(k,l), l < k, into N(l,k) and leaves the diagonal alone. Call it
// once, after the last AddEquation; before that the upper triangle holds nothing of the sums.
void MirrorNormalMatrix(Matrix& N, std::int32_t n)
{
    for (std::int32_t k = 1; k <= n; ++k) {
        for (std::int32_t l = 1; l < k; ++l) {
            N(l, k) = N(k, l);
        }
    }
}

void ComputeResidualsFromFile(shell::HeldInput& input, std::int32_t n, std::int32_t m, Vector& a, const Vector& X,
                              Vector& V, double& sum)
{
    // Each read() starts a new reader at the top of the held file, so the counts come first again.
    shell::FieldReader in = input.read();
    const std::int32_t lines = in.count32();
    const std::int32_t columns = in.count32();
    // A mismatch throws before any residual is written. This is also why the test can reuse the
    // same HeldInput afterwards.
    if (lines != m || columns != n) {
        throw shell::Error(shell::Error::Kind::Read,
                           in.name() + ": line " + std::to_string(in.line()) +
                               ": the problem file changed during the run: read again, it gives " +
                               std::to_string(lines) + " lines and " + std::to_string(columns) +
                               " columns instead of " + std::to_string(m) + " and " + std::to_string(n));
    }
    // Nothing is printed on this reading: every worker reads.
    shell::ParallelReader equations =
        shell::ParallelReader::continueFrom(std::move(in), shell::ParallelReader::smallMemory(shell::workerThreads()));
    // Any value the caller passed in through sum is discarded here.
    sum = 0.0;
    for (std::int32_t i = 1; i <= m; ++i) {
        double v = 0.0;
        for (std::int32_t j = 1; j <= n; ++j) {
            // a serves as scratch for one equation. v accumulates X(j) a(j) in ascending j before
            // f is subtracted.
            a(j) = equations.real();
            v = v + X(j) * a(j);
        }
        const double f = equations.real();
        const double sigma = equations.real();
        // Sigma is checked again on this reading, before it is used as a divisor below.
        CheckStandardDeviation(equations, sigma, i);
        v = v - f;
        V(i) = v;
        // Example: v = 0.2 with sigma = 0.5 gives 0.4, which adds 0.16 to sum.
        const double weighted = v / sigma;
        sum = sum + weighted * weighted;
    }
}

void WriteOptimumResults(ReportOutput& out, std::int32_t m, std::int32_t n, const Matrix& normalCopy,
                         const Matrix& normalInverse, const Vector& X, const Vector& V, double& sum)
{
    // sum goes in as the weighted sum of squares and comes back as the variance factor, which the
    // two print steps then use.
    sum = VarianceFactor(sum, m, n, normalInverse);
    WriteNormalSections(out, m, n, normalCopy, normalInverse, V, sum);
    WriteUnknowns(out, "  X-vector,           Sx ", n, normalInverse, X, sum);
}

namespace {

// The echo of equations: a(1..n), f and sigma of each, one line an
// equation.  An equation cut short by a bad field shows its coefficients
// read so far; f and sigma appear once both are read.
void EchoEquations(shell::Printer& p, std::span<const double> values, std::int32_t n)
{
    // Each equation takes n + 2 values in the echo: n coefficients, then f, then sigma.
    const std::size_t width = static_cast<std::size_t>(n) + 2;
    const int fColumn = EntryColumn(n + 1);
    const int sigmaColumn = EntryColumn(n + 2);
    for (std::size_t start = 0; start < values.size(); start += width) {
        // The last row can be short when reading stopped inside an equation, so the subspan is
        // clipped to the values that remain.
        const std::span<const double> row = values.subspan(start, std::min(width, values.size() - start));
        const std::size_t coefficients = std::min(row.size(), width - 2);
        for (std::size_t j = 0; j < coefficients; ++j) {
            p << Tab{EntryColumn(static_cast<std::int32_t>(j) + 1)} << row[j];
        }
        // Only a complete row prints f and sigma and ends its line. A short row leaves its
        // coefficients on an unfinished line.
        if (row.size() == width) {
            p << Tab{fColumn} << row[width - 2] << Tab{sigmaColumn} << row[width - 1] << endl;
        }
    }
}

// First reading: echoes every equation as it is read and adds it to N and t.
// The numbers are read, and the echo lines formatted, on worker threads;
// the sums take the equations in file order, so N and t keep their bits.
void AccumulateFromFile(shell::FieldReader&& header, ReportOutput& out, std::int32_t m, std::int32_t n, Vector& a,
                        Matrix& N, Vector& t)
{
    // The worker threads are split between parsing numbers and formatting echo lines.
    const shell::ReadAndPrintWorkers workers = shell::readAndPrintWorkers();
    shell::ParallelReader in =
        shell::ParallelReader::continueFrom(std::move(header), shell::ParallelReader::smallMemory(workers.reading));
    // The echo collects values in rows of n + 2 and formats them through EchoEquations on the
    // printing workers.
    shell::RowEcho echo(
        out.printers(), static_cast<std::size_t>(n) + 2,
        [n](shell::Printer& p, std::span<const double> values) { EchoEquations(p, values, n); }, workers.printing);
    try {
        for (std::int32_t i = 1; i <= m; ++i) {
            for (std::int32_t j = 1; j <= n; ++j) {
                a(j) = in.real();
                echo.add(a(j));
            }
            const double f = in.real();
            const double sigma = in.real();
            // f and sigma enter the echo only once both are read. An equation stopped at either
            // one therefore shows its coefficients alone.
            echo.add(f);
            echo.add(sigma);
            // The check comes after the echo, so an equation with a bad sigma still appears in
            // full before the error.
            CheckStandardDeviation(in, sigma, i);
            AddEquation(a, f, sigma, N, t, n);
        }
        // Any data left after the m-th equation is refused, not ignored.
        RefuseDataBeyond(in, m, n);
    } catch (...) {
        // The report shows the equations read up to the stop.
        echo.finish();
        throw;
    }
    echo.finish();
    // Mirroring waits for the echo and the refusal checks, so it runs only on fully read input.
    MirrorNormalMatrix(N, n);
}

}  // namespace

void SolveByOptimumAlgorithm(const std::string& inputPath, const std::string& reportPath, ResultsWindow* window)
{
    try {
        std::int32_t m = 0;
        std::int32_t n = 0;
        Vector a, t, X, V;
        Matrix N, normalCopy;
        // The problem file is held open for both readings, so that a file
        // saved over it in between is never read.  The report is created
        // once the problem file could be opened, and stays open for both
        // readings.
        std::optional<shell::ReportFile> report;
        std::optional<shell::Printer> file;
        std::optional<shell::Printer> onWindow;
        std::optional<ReportOutput> out;
        // The input is opened before the report exists. A missing problem file therefore leaves an
        // earlier report untouched.
        shell::HeldInput input(inputPath, "the optimum algorithm reads it twice");
        {
            shell::FieldReader in = input.read();
            // This refusal comes before the report is created, so a report path that names the
            // input never overwrites it.
            shell::refuseReportOverInput(inputPath, reportPath);
            report.emplace(reportPath);
            file.emplace(*report);

            m = in.count32();
            n = in.count32();
            // The size checks and the memory estimate both run before any Vector or Matrix is
            // allocated.
            CheckProblemSize(in, m, n);
            RefuseUnlessMemoryFits(Method::Optimum, m, n);
            const std::int32_t storageBytes = StorageCount(Method::Optimum, m, n);
            a = Vector(n);
            N = Matrix(n, n);
            normalCopy = Matrix(n, n);
            t = Vector(n);
            X = Vector(n);
            V = Vector(m);

            // The window is cleared and shown only after every check on the counts has passed, and
            // it is shown once per run.
            if (window != nullptr) {
                onWindow.emplace(window->showCleared());
            }
            // out points into file and onWindow. All three are optionals in the outer scope so
            // that they outlive this block and serve the second reading.
            out.emplace(ReportOutput{*file, onWindow ? &*onWindow : nullptr});
            WriteOptimumHeader(*out, m, n, storageBytes);
            // The reader is moved in, and the block ends the first reading before the inversion.
            AccumulateFromFile(std::move(in), *out, m, n, a, N, t);
        }

        CheckNormalMatrix(N, n);
        // The copy is taken before N is overwritten by its inverse. It is printed as the N-matrix
        // and passed to InvertInPlace as its reference.
        normalCopy = N;
        InvertInPlace(N, n, &normalCopy);
        MultiplyMatrixVector(N, t, X, n, n);
        double sum = 0.0;
        // a is reused here as the per-equation scratch row.
        ComputeResidualsFromFile(input, n, m, a, X, V, sum);
        CheckSolution(X, n, V, m);
        WriteOptimumResults(*out, m, n, normalCopy, N, X, V, sum);
        // The report is closed only after every result has been written; any exception skips this
        // step.
        report->close();
    } catch (const std::bad_alloc&) {
        // Allocation failures, including a std::length_error from an oversized request, are
        // reported as the method running out of memory.
        throw OutOfMemoryError(Method::Optimum);
    } catch (const std::length_error&) {
        throw OutOfMemoryError(Method::Optimum);
    }
}

}  // namespace hobrin
