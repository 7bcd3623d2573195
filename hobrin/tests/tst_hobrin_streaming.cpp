// The optimum algorithm holds no m x n array and never the whole problem
// file: every heap allocation of this test program is counted, and the
// peak during a run must stay near the method's n^2 + 3n + m reals.
// Read and echoed on several cores, a long problem gives the same report
// and the same stop, to the byte, as on one core.
#include "error.h"
#include "heapcounter.h"
#include "optimumalgorithm.h"
#include "printer.h"
#include "testutil.h"

#include <QtTest>

#include <filesystem>
#include <optional>

namespace {

// The results window of a run, kept as text: unlike the report file it
// keeps the equations echoed before a stop.
struct TextWindow : hobrin::ResultsWindow {
    shell::PrintedLines lines;
    shell::TextSink& showCleared() override
    {
        lines.clear();
        return lines;
    }
};

// What a run leaves: the report file, the window and the message of a stop.
struct Outcome {
    std::string report;
    std::string window;
    std::optional<std::string> error;
};

Outcome solve(const QTemporaryDir& dir, const QString& input)
{
    const QString report = dir.filePath("report.txt");
    QFile::remove(report);
    Outcome outcome;
    TextWindow window;
    try {
        hobrin::SolveByOptimumAlgorithm(input.toStdString(), report.toStdString(), &window);
    } catch (const shell::Error& e) {
        outcome.error = e.what();
    }
    outcome.report = QFile::exists(report) ? suitetest::readString(report) : "<no report>";
    outcome.window = window.lines.text();
    return outcome;
}

// The text of `problem` from line `line` (from 1) on, and the offset of its
// field `field` (from 1; fields separated by two blanks, as randomProblem
// writes them).
std::size_t fieldOffset(const std::string& problem, int line, int field)
{
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) {
        at = problem.find('\n', at) + 1;
    }
    for (int f = 1; f < field; ++f) {
        at = problem.find("  ", at) + 2;
    }
    return at;
}

}  // namespace

class TestHobrinStreaming : public QObject {
    Q_OBJECT
private slots:
    void optimumHoldsOnlyItsVectors();
    void manyCoresMatchOne_data();
    void manyCoresMatchOne();
};

void TestHobrinStreaming::optimumHoldsOnlyItsVectors()
{
    QTemporaryDir dir;
    const int m = 100000;
    const int n = 10;
    const QString input = dir.filePath("big.txt");
    QVERIFY(suitetest::writeFile(input, hobrintest::randomProblem(m, n, 77)));
    const auto fileBytes = std::filesystem::file_size(input.toStdString());

    // The method's own reals (with the copy of N), plus the file and report
    // buffers and small change.
    const std::size_t bound = 8 * (2 * n * n + 3 * n + m) + (1u << 20);
    // Holding the file, or B, would not fit under the bound.
    QVERIFY(fileBytes > 4 * bound);
    QVERIFY(std::size_t(8) * m * n > 4 * bound);

    const std::size_t growth = suitetest::peakHeapGrowth(
        [&] { hobrin::SolveByOptimumAlgorithm(input.toStdString(), dir.filePath("report.txt").toStdString()); });
    QVERIFY2(growth < bound, qPrintable(QString("peak heap growth %1 bytes, bound %2").arg(growth).arg(bound)));
    QVERIFY(growth > std::size_t(8) * m);  // the residuals are held, as the method says
    QVERIFY(suitetest::readString(dir.filePath("report.txt")).find("  X-vector,") != std::string::npos);
}

void TestHobrinStreaming::manyCoresMatchOne_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<int>("line");   // 0: the problem as written
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("replacement");  // "": the file ends there
    // Some 20 000 equations, over a megabyte: far more than a block read
    // or printed at a time.
    QTest::newRow("whole run, CR LF") << QByteArray("\r\n") << 0 << 0 << QByteArray();
    QTest::newRow("whole run, LF") << QByteArray("\n") << 0 << 0 << QByteArray();
    QTest::newRow("whole run, lone CR") << QByteArray("\r") << 0 << 0 << QByteArray();
    QTest::newRow("bad coefficient far in") << QByteArray("\r\n") << 15001 << 3 << QByteArray("1.2.3");
    QTest::newRow("bad observation far in") << QByteArray("\n") << 17777 << 7 << QByteArray("x");
    QTest::newRow("bad sigma on the last line") << QByteArray("\r\n") << 20001 << 8 << QByteArray("-");
    QTest::newRow("sigma 0 far in") << QByteArray("\r\n") << 12345 << 8 << QByteArray("0.000");
    QTest::newRow("file ends within an equation") << QByteArray("\r\n") << 19000 << 4 << QByteArray();
}

void TestHobrinStreaming::manyCoresMatchOne()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, line);
    QFETCH(int, field);
    QFETCH(QByteArray, replacement);
    QTemporaryDir dir;
    std::string problem = hobrintest::randomProblem(20000, 6, 5);
    if (line > 0) {
        const std::size_t at = fieldOffset(problem, line, field);
        if (replacement.isEmpty()) {
            problem.resize(at);
        } else {
            problem.replace(at, problem.find_first_of(" \r", at) - at, replacement.toStdString());
        }
    }
    for (std::size_t end = problem.find("\r\n"); end != std::string::npos; end = problem.find("\r\n", end + lineEnd.size())) {
        problem.replace(end, 2, lineEnd.toStdString());
    }
    const QString input = suitetest::writeFixture(dir, "problem.txt", problem);

    const Outcome many = solve(dir, input);
    Outcome one;
    suitetest::onOneCore([&] { one = solve(dir, input); });
    QCOMPARE(many.error, one.error);
    QVERIFY(many.report == one.report);
    QVERIFY(many.window == one.window);
    if (line == 0) {
        QVERIFY2(!many.error, many.error ? many.error->c_str() : "");
        QVERIFY(many.report.find("  X-vector,") != std::string::npos);
    } else {
        QVERIFY(many.error);
        if (!replacement.isEmpty()) {
            QVERIFY2(QString::fromStdString(*many.error).startsWith(QString("%1: line %2, field %3: ").arg(input).arg(line).arg(field)),
                     many.error->c_str());
        }
        // The window shows its eight heading lines and every equation up to
        // the stop, the last one as far as it was read.
        QCOMPARE(qsizetype(hobrintest::lines(many.window).size()), qsizetype(8 + line - 1));
    }
}

QTEST_APPLESS_MAIN(TestHobrinStreaming)
#include "tst_hobrin_streaming.moc"
