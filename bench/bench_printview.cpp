// Appends a large report to a PrintView in a shown window and measures the
// time to the first paint and the memory held, next to a QPlainTextEdit
// taking a smaller report the usual way.  Output: "name: value" lines.
#include "printview.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <chrono>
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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Each part measures memory growth, so one part a run gives the cleanest
    // figures: "printview", "append" or "bulk"; no argument runs the first
    // two.
    const QStringList args = app.arguments().mid(1);
    const bool all = args.isEmpty();
    constexpr int kLines = 1'000'000;
    constexpr int kEditLines = 200'000;
    if (all || args.contains("printview"))
        benchPrintView(kLines);
    if (all || args.contains("append"))
        benchPlainTextEdit(kEditLines, kLines, false);
    if (args.contains("bulk"))
        benchPlainTextEdit(kEditLines, kLines, true);
    return 0;
}
