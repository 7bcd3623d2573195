// The statistics run keeps the n x N values it needs for the deviations and
// the covariance sums, and never the text of the input file as well: every
// heap allocation of this test program is counted.  A value that cannot be
// read far into a file, past what the reader takes in one piece, is named
// by its line and field as near the start, with the echo kept up to it.
#include "heapcounter.h"
#include "statistics.h"
#include "testsupport.h"

#include <QtTest>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// An input of `sets` x `measurements` values with three decimals, in the
// field layout students type: "n, N", then one row of values per line.
std::string randomJob(int sets, int measurements, std::uint64_t seed)
{
    std::string text = std::to_string(sets) + ", " + std::to_string(measurements) + "\n";
    std::uint64_t state = seed;
    for (int i = 0; i < measurements; ++i) {
        for (int j = 0; j < sets; ++j) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const int thousandths = int((state >> 33) % 1000000);
            char value[32];
            std::snprintf(value, sizeof value, "%d.%03d", 100 * j + thousandths / 1000, thousandths % 1000);
            text += value;
            text += j + 1 < sets ? "  " : "\n";
        }
    }
    return text;
}

// The text of `job` up to line `line` (from 1), not including it.
std::size_t startOfLine(const std::string& job, int line)
{
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) {
        at = job.find('\n', at) + 1;
    }
    return at;
}

}  // namespace

class TestBrumakStreaming : public QObject {
    Q_OBJECT
private slots:
    void holdsTheValuesNotTheText();
    void badValueFarInIsNamed_data();
    void badValueFarInIsNamed();
    void manyCoresMatchOne_data();
    void manyCoresMatchOne();
};

void TestBrumakStreaming::holdsTheValuesNotTheText()
{
    QTemporaryDir dir;
    const std::size_t n = 50;
    const std::size_t N = 20000;
    const QString input = dir.filePath("big.txt");
    QVERIFY(suitetest::writeFile(input, randomJob(int(n), int(N), 31)));
    const auto fileBytes = std::filesystem::file_size(input.toStdString());

    // The N x n values (the deviations replace them in place), the n x n
    // covariance sums, the file and report buffers and small change.
    const std::size_t values = 8 * n * N;
    const std::size_t bound = values + 8 * n * n + (2u << 20);
    // The text held besides the values would not fit under the bound.
    QVERIFY(values + fileBytes > bound + (4u << 20));

    brumak::StatisticsRun run;
    const std::size_t growth = suitetest::peakHeapGrowth(
        [&] { run = brumak::ComputeStatistics(input.toStdString(), dir.filePath("report.txt").toStdString()); });
    QVERIFY2(run.ok(), run.error ? run.error->what() : "");
    qInfo("peak heap growth %zu bytes for %zu bytes of values and a file of %zu bytes", growth, values,
          std::size_t(fileBytes));
    QVERIFY2(growth < bound, qPrintable(QString("peak heap growth %1 bytes, bound %2").arg(growth).arg(bound)));
    QVERIFY(growth >= values);  // the values are held, as the covariance sums need them
    const std::string report = suitetest::readString(dir.filePath("report.txt"));
    QVERIFY(report.find("The Correlation matrix is:\r\n") != std::string::npos);
    QVERIFY(report.size() > fileBytes);  // every value echoed
}

void TestBrumakStreaming::badValueFarInIsNamed_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("lineEnd");
    // A first chunk of the file holds some 350 lines of 20 values.
    QTest::newRow("first field, LF") << 5000 << 1 << QByteArray("\n");
    QTest::newRow("middle field, CR LF") << 4321 << 7 << QByteArray("\r\n");
    QTest::newRow("last field, lone CR") << 9001 << 20 << QByteArray("\r");
}

void TestBrumakStreaming::badValueFarInIsNamed()
{
    QFETCH(int, line);
    QFETCH(int, field);
    QFETCH(QByteArray, lineEnd);
    QTemporaryDir dir;
    std::string job = randomJob(20, 10000, 7);
    // Rows are lines 2 on; the bad value replaces field `field` of `line`.
    std::size_t at = startOfLine(job, line);
    for (int f = 1; f < field; ++f) {
        at = job.find("  ", at) + 2;
    }
    job.replace(at, job.find_first_of(" \n", at) - at, "12.x");
    for (std::size_t lf = job.find('\n'); lf != std::string::npos; lf = job.find('\n', lf + lineEnd.size())) {
        job.replace(lf, 1, lineEnd.toStdString());
    }
    const QString input = suitetest::writeFixture(dir, "in.txt", job);
    const brumak::StatisticsRun run =
        brumak::ComputeStatistics(input.toStdString(), dir.filePath("report.txt").toStdString());

    QVERIFY(!run.ok());
    QCOMPARE(run.error->kind(), shell::Error::Kind::Read);
    QCOMPARE(QString(run.error->what()), QString("%1: line %2, field %3: expected a number, found '12.x'")
                                             .arg(input)
                                             .arg(line)
                                             .arg(field));
    // The echo goes on to the value before the bad one: the report's line of
    // the bad value holds field - 1 values and no line end.
    const QStringList lines = QString::fromStdString(suitetest::readString(dir.filePath("report.txt"))).split("\r\n");
    const int header = 3;  // the job line, a blank line, "The input data is:"
    QCOMPARE(lines.size(), header + line - 1);
    QCOMPARE(lines.last().split("    ", Qt::SkipEmptyParts).size(), field - 1);
}

// Read and echoed on several cores, a long job gives the same report and
// the same stop, to the byte, as on one core.
void TestBrumakStreaming::manyCoresMatchOne_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<int>("line");  // 0: the job as written
    QTest::addColumn<QByteArray>("replacement");  // for the first value of `line`; "": the file ends there
    QTest::newRow("whole run, CR LF") << QByteArray("\r\n") << 0 << QByteArray();
    QTest::newRow("whole run, LF") << QByteArray("\n") << 0 << QByteArray();
    QTest::newRow("bad value far in") << QByteArray("\r\n") << 7001 << QByteArray("--1");
    QTest::newRow("sum beyond a real far in") << QByteArray("\n") << 6000 << QByteArray("1e308");
    QTest::newRow("file ends far in") << QByteArray("\r\n") << 7500 << QByteArray();
}

void TestBrumakStreaming::manyCoresMatchOne()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, line);
    QFETCH(QByteArray, replacement);
    QTemporaryDir dir;
    std::string job = randomJob(30, 8000, 3);
    if (line > 0) {
        const std::size_t at = startOfLine(job, line);
        if (replacement.isEmpty()) {
            job.resize(at);
        } else {
            // Twice: one huge value in a column does not yet overflow its sum.
            job.replace(at, job.find(' ', at) - at, replacement.toStdString());
            const std::size_t next = startOfLine(job, line + 1);
            job.replace(next, job.find(' ', next) - next, replacement.toStdString());
        }
    }
    for (std::size_t lf = job.find('\n'); lf != std::string::npos; lf = job.find('\n', lf + lineEnd.size())) {
        job.replace(lf, 1, lineEnd.toStdString());
    }
    const QString input = suitetest::writeFixture(dir, "in.txt", job);
    const std::string reportPath = dir.filePath("report.txt").toStdString();
    auto compute = [&] {
        const brumak::StatisticsRun run = brumak::ComputeStatistics(input.toStdString(), reportPath);
        return std::make_pair(run.error ? std::string(run.error->what()) : std::string(),
                              suitetest::readString(dir.filePath("report.txt")));
    };
    const auto many = compute();
    std::pair<std::string, std::string> one;
    suitetest::onOneCore([&] { one = compute(); });
    QCOMPARE(many.first, one.first);
    QVERIFY(many.second == one.second);
    QCOMPARE(many.first.empty(), line == 0);
    if (line == 0) {
        QVERIFY(many.second.find("The Correlation matrix is:") != std::string::npos);
    }
}

QTEST_APPLESS_MAIN(TestBrumakStreaming)
#include "tst_brumak_streaming.moc"
