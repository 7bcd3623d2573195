// Appends a large report to a PrintView in a shown window and measures the
// time to the first paint and the memory held, next to a QPlainTextEdit
// taking a smaller report the usual way.  Output: "name: value" lines.
//
// Each side runs in a child process of its own (this program started again
// with the side's name), the two in turn round after round: in one process
// the second side would find the heap the first one grew and freed, and its
// memory growth would read about half of what it is.
#include "benchutil.h"
#include "printview.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Resident set size in bytes.
double rssBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Report lines of exactly 60 characters, like a table of coordinates.
std::vector<std::string> produceLines(int count)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    char buf[128];
    for (int i = 0; i < count; ++i) {
        const double e = 5000.0 + i * 0.125;
        const double n = 2000.0 - i * 0.0625;
        std::snprintf(buf, sizeof buf, "%8d  P%-7d %14.4f %14.4f %9.4f", i, i % 9973, e, n,
                      (i % 1000) * 0.001);
        std::string s(buf);
        s.resize(60, ' ');
        lines.push_back(std::move(s));
    }
    return lines;
}

void print(const char* name, double value, const char* unit = "")
{
    std::printf("%s: %.3f%s\n", name, value, unit);
}

void benchPrintView(int count)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new shell::PrintView(&window);
    layout->addWidget(view);
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();

    auto t0 = Clock::now();
    const std::vector<std::string> lines = produceLines(count);
    const double produce = secondsSince(t0);

    const double rss0 = rssBytes();
    t0 = Clock::now();
    for (const std::string& l : lines) {
        view->write(l);
        view->endLine();
    }
    const double append = secondsSince(t0);
    view->viewport()->repaint();
    const double appendPaint = secondsSince(t0);
    const double rss1 = rssBytes();

    // The queued refresh and a scroll to the end, as a program would do.
    t0 = Clock::now();
    QApplication::processEvents();
    view->scrollToEnd();
    view->viewport()->repaint();
    const double endPaint = secondsSince(t0);

    const double chars = static_cast<double>(count) * 60.0;
    std::printf("printview lines: %d\n", count);
    print("printview produce lines", produce, " s");
    print("printview append", append, " s");
    print("printview append + first paint", appendPaint, " s");
    print("printview scroll to end + paint", endPaint, " s");
    print("printview storage bytes per character",
          static_cast<double>(view->storageBytes()) / chars);
    print("printview rss growth", (rss1 - rss0) / 1e6, " MB");
    print("printview rss growth bytes per character", (rss1 - rss0) / chars);
    std::printf("printview last line check: %s\n",
                view->line(count - 1) == lines.back() ? "ok" : "MISMATCH");
}

// appendPlainText per line is how a window would take lines as they are
// printed; setPlainText of the whole report is the best case.
void benchPlainTextEdit(int count, int scaleTo, bool bulk)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QPlainTextEdit(&window);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(edit);
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();

    const std::vector<std::string> lines = produceLines(count);
    const double rss0 = rssBytes();
    auto t0 = Clock::now();
    if (bulk) {
        std::string all;
        all.reserve(lines.size() * 61);
        for (const std::string& l : lines) {
            all += l;
            all += '\n';
        }
        edit->setPlainText(QString::fromLatin1(all.data(), static_cast<qsizetype>(all.size())));
    } else {
        for (const std::string& l : lines)
            edit->appendPlainText(QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size())));
    }
    edit->viewport()->repaint();
    const double appendPaint = secondsSince(t0);
    const double rss1 = rssBytes();

    const double scale = static_cast<double>(scaleTo) / count;
    const double chars = static_cast<double>(count) * 60.0;
    const std::string name = bulk ? "plaintextedit setPlainText" : "plaintextedit appendPlainText";
    auto item = [&](const char* what) { return name + " " + what; };
    std::printf("%s lines: %d\n", name.c_str(), count);
    print(item("fill + first paint").c_str(), appendPaint, " s");
    print(item("rss growth").c_str(), (rss1 - rss0) / 1e6, " MB");
    print(item("rss growth bytes per character").c_str(), (rss1 - rss0) / chars);
    std::printf("%s scaled to lines: %d\n", name.c_str(), scaleTo);
    print(item("scaled fill + first paint").c_str(), appendPaint * scale, " s");
    print(item("scaled rss growth").c_str(), (rss1 - rss0) * scale / 1e6, " MB");
}

// The number after "NAME: " in a child's output, NaN when it is missing.
double valueIn(const std::string& output, const std::string& name)
{
    const std::string key = name + ": ";
    std::size_t at = output.find(key);
    while (at != std::string::npos && at != 0 && output[at - 1] != '\n') {
        at = output.find(key, at + 1);
    }
    return at == std::string::npos ? std::nan("") : std::strtod(output.c_str() + at + key.size(), nullptr);
}

struct SideFigures {
    std::vector<double> seconds, growthMB, peakMB;
};

void printFigures(const char* name, const SideFigures& f)
{
    const bench::Spread t = bench::spreadOf(f.seconds), g = bench::spreadOf(f.growthMB),
                        p = bench::spreadOf(f.peakMB);
    std::printf("%s: fill + first paint %.3f s [%.3f–%.3f], rss growth %.1f MB [%.1f–%.1f], peak rss %.1f MB "
                "[%.1f–%.1f]\n",
                name, t.median, t.lowerQuartile, t.upperQuartile, g.median, g.lowerQuartile, g.upperQuartile, p.median,
                p.lowerQuartile, p.upperQuartile);
}

// Runs "printview" and "append" in child processes, in turn, and reports
// the medians; the first round's own lines are shown as they came.
int compareInChildren(int lines, int editLines)
{
    // Three rounds: QPlainTextEdit takes some twenty seconds a round.
    const int rounds = 3;
    SideFigures ours, edit;
    bool ok = true;
    auto side = [&](const char* part, SideFigures& figures, const std::string& time, const std::string& growth) {
        return [&, part, time, growth] {
            const bench::ChildRun run = bench::runProgram({"/proc/self/exe", part}, true);
            ok = ok && run.ok;
            if (figures.seconds.empty()) {
                std::fputs(run.output.c_str(), stdout);
            }
            figures.seconds.push_back(valueIn(run.output, time));
            figures.growthMB.push_back(valueIn(run.output, growth));
            figures.peakMB.push_back(run.peakMB);
            return run.seconds;
        };
    };
    bench::alternate(rounds, {
        side("printview", ours, "printview append + first paint", "printview rss growth"),
        side("append", edit, "plaintextedit appendPlainText fill + first paint",
             "plaintextedit appendPlainText rss growth"),
    });

    std::printf("each side in its own process, %d alternated rounds, medians [interquartile range]:\n", rounds);
    std::printf("printview lines: %d, plaintextedit appendPlainText lines: %d\n", lines, editLines);
    printFigures("printview", ours);
    printFigures("plaintextedit appendPlainText", edit);
    // QPlainTextEdit takes fewer lines in reasonable time; its figures are
    // scaled to ours in proportion.
    const double scale = static_cast<double>(lines) / editLines;
    auto compare = [&](const char* what, const char* unit, const std::vector<double>& a, const std::vector<double>& b) {
        const double our = bench::spreadOf(a).median, their = bench::spreadOf(b).median * scale;
        std::printf("%s for %d lines: printview %.3f %s, plaintextedit appendPlainText (scaled) %.3f %s, ratio %.3f\n",
                    what, lines, our, unit, their, unit, our / their);
    };
    compare("fill + first paint", "s", ours.seconds, edit.seconds);
    compare("rss growth", "MB", ours.growthMB, edit.growthMB);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    constexpr int kLines = 1'000'000;
    constexpr int kEditLines = 200'000;
    // Without arguments: each side in a child of its own, alternated.
    if (argc < 2)
        return compareInChildren(kLines, kEditLines);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Each part measures memory growth, so one part a process gives honest
    // figures: "printview", "append" or "bulk".
    const QStringList args = app.arguments().mid(1);
    if (args.contains("printview"))
        benchPrintView(kLines);
    if (args.contains("append"))
        benchPlainTextEdit(kEditLines, kLines, false);
    if (args.contains("bulk"))
        benchPlainTextEdit(kEditLines, kLines, true);
    return 0;
}
