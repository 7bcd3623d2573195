// The normal value simulation: the grid stepping on ten million points, a
// whole run through the window at the largest N, and the printing of a
// million value lines to the window and to a report file.
#include "benchutil.h"
#include "dialogs.h"
#include "form1.h"
#include "normalgrid.h"
#include "printer.h"
#include "reportfile.h"
#include "simulation.h"

#include <QApplication>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Keeps a result alive so the compiler cannot drop the loop that made it.
volatile double sink = 0;

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    // The grid of 10^7 + 1 points that N = 10^6 would need.  The program's
    // own start (-3 to -3.5) cannot carry that many intervals (it refuses N
    // above 500), so the grid starts at -6, which leaves 1 - 1E-9 of
    // probability to the right for the 1 - 1E-7 that the intervals hold.
    const std::int32_t points = 10'000'001;
    const double area = lirond::AreaForIntervals(points);
    std::vector<double> grid;
    const double fresh = bench::medianSeconds(3, [&] { grid = lirond::StepNormalGrid(-6.0, -3.0, area, points); });
    const double stepping = bench::medianSeconds(3, [&] { lirond::StepNormalGrid(-6.0, -3.0, area, grid); });
    sink = grid.back();
    std::vector<double> touched;
    const double firstTouch = bench::medianSeconds(3, [&] {
        touched = std::vector<double>(static_cast<std::size_t>(points));
        sink = touched.back();
    });

    // One exp per grid point: each argument depending on the last result,
    // as every grid point depends on the one before it, and all arguments
    // independent (the exp's throughput).
    const double chained = bench::medianSeconds(3, [&] {
        double x = -6.0;
        for (std::int32_t i = 1; i < points; ++i) {
            x += 1e-6 + std::exp(-x * x / 2) * 1e-9;
        }
        sink = x;
    });
    const double independent = bench::medianSeconds(3, [&] {
        double sum = 0;
        for (std::int32_t i = 1; i < points; ++i) {
            const double x = -6.0 + 1.2e-6 * i;
            sum += std::exp(-x * x / 2);
        }
        sink = sum;
    });

    std::printf("grid stepping, %d points from -6 (last point %.4f), median of 3:\n", points, grid.back());
    bench::report("  StepNormalGrid into a new vector", fresh, "s");
    bench::report("  of which a new zeroed vector of 80 MB alone", firstTouch, "s");
    bench::report("  StepNormalGrid into a buffer used before", stepping, "s");
    bench::report("  one exp per point, each on the last result", chained, "s");
    bench::report("  one exp per point, independent", independent, "s");
    bench::report("  ratio of the stepping to the chained exp loop", stepping / chained, "x");
    bench::report("  ratio of the stepping to the independent exp loop", stepping / independent, "x");

    // A whole run through the window at the largest N, with a report file:
    // read the boxes, simulate, print the window, write the file.
    shell::ScriptedDialogs dialogs;
    shell::ClockSeededRandom random(7);
    lirond::Form1 form(dialogs, random);
    form.show();
    const auto report = bench::dataFolder() / "lirond-report.txt";
    dialogs.files << QString::fromStdString(report.string());
    form.findChild<QPushButton*>("Command4")->click();
    form.findChild<QLineEdit*>("Text4")->setText(QString::number(lirond::kMaxValues));
    QPushButton* start = form.findChild<QPushButton*>("Command1");
    const double whole = bench::medianSeconds(21, [&] {
        start->click();
        QApplication::processEvents();
    });
    const bool ran = dialogs.messages.isEmpty() && form.form2() && form.form2()->view()->lineCount() > 500;
    std::printf("whole run through the window, N = %d, window and file, median of 21:\n", lirond::kMaxValues);
    bench::report("  Start", whole * 1e3, "ms");

    // The printing of a run of a million values, on a simulation made up
    // for the purpose: the value lines to the window and to a file.
    lirond::Simulation big;
    big.input = lirond::SimulationInput{1'000'000, 1, 0};
    big.values.resize(1'000'000);
    for (std::size_t i = 0; i < big.values.size(); ++i) {
        big.values[i] = grid[10 * i + 5];
    }
    shell::PrintWindowSpec spec;
    spec.objectName = "Form2";
    shell::ScriptedDialogs printing;
    shell::PrintWindow window(spec, printing);
    window.show();
    const double toWindow = bench::medianSeconds(3, [&] {
        window.view()->clear();
        shell::Printer out(*window.view());
        lirond::PrintWindowSummary(out, big);
        lirond::PrintWindowValues(out, big);
        QApplication::processEvents();
    });
    const auto bigReport = bench::dataFolder() / "lirond-million.txt";
    const double toFile =
        bench::medianSeconds(3, [&] { lirond::WriteReportFile(bigReport.string(), big); });
    std::printf("printing 10^6 value lines, median of 3:\n");
    bench::report("  to the print window", toWindow, "s");
    bench::report("  to a report file", toFile, "s");
    std::filesystem::remove(report);
    std::filesystem::remove(bigReport);
    return ran ? 0 : 1;
}
