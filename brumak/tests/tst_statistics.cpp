// The statistics computation without its window: the sample report byte for
// byte, the window values, and every way a run can stop.
#include "statistics.h"
#include "testsupport.h"

#include <QtTest>

#include <cstring>
#include <sstream>

using brumak::ComputeStatistics;
using brumak::StatisticsRun;
using shell::Error;
using suitetest::readString;

namespace {

// Directory of the brumak example files; names are appended to it directly.
QString examples() { return suitetest::examplesDir("brumak"); }

}  // namespace

// Calls ComputeStatistics and AccumulateCrossProducts directly. Each run writes in.txt and
// report.txt in the shared dir_, replacing the previous test's files.
class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    // QTemporaryDir can fail to create its directory; every test depends on it.
    void init() { QVERIFY(dir_.isValid()); }
    void sampleReport();
    void sampleWindowValues();
    void plainLoopsGiveTheSameBits();
    void crossProductsKeepTheirBitsOnManyCores_data();
    void crossProductsKeepTheirBitsOnManyCores();
    void oneSet();
    void tenSets();
    void nothingToCompute_data();
    void nothingToCompute();
    void shortFileKeepsEcho();
    void zeroSpreadStopsAtCorrelation();
    void tooManySets();
    void overflowingValues();
    void unreadableInputTouchesNothing();
    void unwritableReport();
    void rerunReplacesReport();
    void reportOverInputRefused();

private:
    // Writes `content` as an input file and runs the computation into report.txt.
    StatisticsRun runOn(const std::string& content)
    {
        suitetest::writeFixture(dir_, "in.txt", content);
        return ComputeStatistics(path("in.txt").toStdString(), path("report.txt").toStdString());
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // The report ends its lines with CR LF. Text after the last line end becomes the final
    // element, so a report that stops mid-row ends with that partial row.
    QStringList reportLines() const
    {
        QString text = QString::fromStdString(readString(path("report.txt")));
        QStringList lines = text.split("\r\n");
        return lines;
    }

    QTemporaryDir dir_;
};

void TestStatistics::sampleReport()
{
    const StatisticsRun run =
        ComputeStatistics((examples() + "sample.txt").toStdString(), path("report.txt").toStdString());
    QVERIFY(run.ok());
    const std::string expected = readString(examples() + "sample-report.txt");
    // An empty expected file would make the byte comparison pass trivially, so its presence is
    // checked first.
    QVERIFY(!expected.empty());
    QCOMPARE(readString(path("report.txt")), expected);
}

void TestStatistics::sampleWindowValues()
{
    const StatisticsRun run =
        ComputeStatistics((examples() + "sample.txt").toStdString(), path("report.txt").toStdString());
    QVERIFY(run.ok());
    const brumak::WindowValues& v = run.shown;
    // sets and measurements are dereferenced here; the failure tests check them for absence with
    // !run.shown.sets.
    QCOMPARE(int(*v.sets), 3);
    QCOMPARE(int(*v.measurements), 4);
    QCOMPARE(v.visibleRows, 3);
    auto texts = [](const std::vector<double>& values) {
        QStringList out;
        for (double x : values) {
            out << QString::fromStdString(shell::displayText(x));
        }
        return out;
    };
    QCOMPARE(texts(v.averages), QStringList({"13.3525", "52.5825", "322.795"}));
    QCOMPARE(texts(v.variances), QStringList({"3.98255833333333", "3.20849166666666", "596.2459"}));
    QCOMPARE(texts(v.standardDeviations), QStringList({"1.99563481963342", "1.79122630247176", "24.4181469403393"}));
    // Three sets give 3·4/2 = 6 covariance cells and 3·2/2 = 3 correlation cells.
    QCOMPARE(v.covarianceCells.size(), std::size_t(6));
    QCOMPARE(v.correlationCells.size(), std::size_t(3));
    // The first correlation, -0.98453214541675, appears through this mask as "-.984532", with no
    // leading zero and six decimals.
    QCOMPARE(QString::fromStdString(shell::formatMasked(v.correlationCells[0], "######.######")), "-.984532");
}

void TestStatistics::plainLoopsGiveTheSameBits()
{
    // Random-ish data of mixed magnitudes; the report must carry exactly the
    // digits of the textbook loops (one cell at a time, file order).
    const int n = 7;
    const int N = 53;
    std::vector<double> x(std::size_t(n) * N);
    std::ostringstream file;
    file << n << ", " << N << "\n";
    std::uint64_t state = 12345;
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < n; ++j) {
            // A 64-bit multiply-add step with wraparound, so the data is identical on every run.
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The upper 44 bits scaled into [0, 1), times 10^(j % 4), minus 3j. Columns therefore
            // differ in magnitude by up to a factor of 1000 and in offset.
            double v = double(state >> 20) / double(1ULL << 44) * std::pow(10.0, j % 4) - 3.0 * j;
            char buf[40];
            // %.17g writes enough significant digits for the number to read back as the same
            // double, so x matches the file exactly.
            std::snprintf(buf, sizeof buf, "%.17g", v);
            file << buf << (j + 1 < n ? " " : "\n");
            // Stored measurement-major: row i holds one value of each of the n sets.
            x[std::size_t(i) * n + j] = v;
        }
    }
    const StatisticsRun run = runOn(file.str());
    QVERIFY(run.ok());

    std::vector<double> avg(n, 0.0), s(n, 0.0);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < N; ++i) avg[j] += x[std::size_t(i) * n + j];
        avg[j] /= N;
    }
    std::vector<double> d(x.size());
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < n; ++j) d[std::size_t(i) * n + j] = x[std::size_t(i) * n + j] - avg[j];
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < N; ++i) s[j] += d[std::size_t(i) * n + j] * d[std::size_t(i) * n + j];
        // Sample deviation, dividing by N - 1.
        s[j] = std::sqrt(s[j] / (N - 1));
    }
    std::vector<double> cells, correlations;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            double sum = 0;
            // The full matrix is summed, but only cells with c ≤ r are kept, in row order. That is
            // the layout of covarianceCells.
            for (int i = 0; i < N; ++i) sum += d[std::size_t(i) * n + r] * d[std::size_t(i) * n + c];
            double cov = sum / (N - 1);
            if (c <= r) cells.push_back(cov);
            // Dividing by s[r] and then by s[c] fixes the rounding order; the exact comparison
            // below relies on it.
            if (c < r) correlations.push_back(cov / s[r] / s[c]);
        }
    }
    // Vectors of doubles compare element by element with ==, so any differing rounding fails.
    QCOMPARE(run.shown.covarianceCells, cells);
    QCOMPARE(run.shown.correlationCells, correlations);
    QCOMPARE(run.shown.standardDeviations, s);
}

// Values 1, 2, 4 average 7/3. The squared deviations 16/9 + 1/9 + 25/9 = 42/9, divided by 2, give
// 2.333333. The diagonal correlation is still written as "1." while correlationCells stays empty,
// since it holds only below-diagonal cells.
void TestStatistics::oneSet()
{
    const StatisticsRun run = runOn("1, 3\n1\n2\n4\n");
    QVERIFY(run.ok());
    QCOMPARE(run.shown.visibleRows, 1);
    QVERIFY(run.shown.correlationCells.empty());
    const QStringList lines = reportLines();
    const auto covariance = lines.indexOf("The Covariance matrix is:");
    QCOMPARE(lines[covariance + 1], "2.333333    ");
    QCOMPARE(lines[covariance + 4], "1.    ");
}

// Ten sets overflow the window's eight rows: the window gets 8 averages, 8·9/2 = 36 covariance
// cells and 8·7/2 = 28 correlations. Each report row still carries all ten cells, each followed by
// four spaces.
void TestStatistics::tenSets()
{
    std::ostringstream file;
    file << "10 3\n";
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 10; ++j) file << (i * i + 1) * (j + 1) + (j % 3) * i << " ";
        file << "\n";
    }
    const StatisticsRun run = runOn(file.str());
    QVERIFY2(run.ok(), run.error ? run.error->what() : "");
    QCOMPARE(run.shown.visibleRows, 8);
    QCOMPARE(run.shown.averages.size(), std::size_t(8));
    QCOMPARE(run.shown.covarianceCells.size(), std::size_t(36));
    QCOMPARE(run.shown.correlationCells.size(), std::size_t(28));
    const QStringList lines = reportLines();
    const auto covariance = lines.indexOf("The Covariance matrix is:");
    for (int r = 1; r <= 10; ++r) {
        QCOMPARE(lines[covariance + r].count("    "), 10);
    }
    QCOMPARE(lines[lines.indexOf("The average values are:") + 1].count("    "), 10);
}

void TestStatistics::nothingToCompute_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no sets") << QByteArray("0, 4\n");
    QTest::newRow("one measurement") << QByteArray("3, 1\n1 2 3\n");
    QTest::newRow("negative sets") << QByteArray("-2, 5\n");
}

// The report is created, and left empty, before the counts are judged. The set count stays unset
// and visibleRows stays at -1.
void TestStatistics::nothingToCompute()
{
    QFETCH(QByteArray, content);
    const StatisticsRun run = runOn(content.toStdString());
    QVERIFY(!run.ok());
    QVERIFY(QString(run.error->what()).contains("nothing to compute"));
    QVERIFY(!run.shown.sets);
    QCOMPARE(run.shown.visibleRows, -1);
    QVERIFY(QFile::exists(path("report.txt")));
    QCOMPARE(readString(path("report.txt")), std::string());
}

// The second value line has two of three numbers and the file ends there. The echo keeps each
// value followed by four spaces, and the unfinished row has no CR LF.
void TestStatistics::shortFileKeepsEcho()
{
    const StatisticsRun run = runOn("3, 4\n12.14 53.28 316.67\n14.27 51.65\n");
    QVERIFY(!run.ok());
    QCOMPARE(run.error->kind(), Error::Kind::Read);
    QVERIFY(QString(run.error->what()).endsWith("line 3: the file ends where a number was expected"));
    QCOMPARE(int(*run.shown.sets), 3);
    QVERIFY(run.shown.averages.empty());
    // The value line in progress stays without its line end.
    QCOMPARE(readString(path("report.txt")), std::string("This job has  3  Sets and  4  Measurements\r\n \r\n"
                                                    "The input data is:\r\n12.14    53.28    316.67    \r\n"
                                                    "14.27    51.65    "));
}

// Set 2 is all 5s, so its variance is 0. All 3 covariance cells are still produced, but the only
// below-diagonal correlation needs set 2's deviation.
void TestStatistics::zeroSpreadStopsAtCorrelation()
{
    const StatisticsRun run = runOn("2 3\n1 5\n2 5\n4 5\n");
    QVERIFY(!run.ok());
    QCOMPARE(run.error->kind(), Error::Kind::Arithmetic);
    QVERIFY(QString(run.error->what()).contains("set 2 has a standard deviation of 0"));
    QCOMPARE(run.shown.covarianceCells.size(), std::size_t(3));
    QVERIFY(run.shown.correlationCells.empty());
    const QStringList lines = reportLines();
    // Row 1 of the correlation matrix stops after its first cell.
    QCOMPARE(lines.last(), "1.    ");
    QCOMPARE(lines[lines.size() - 2], "The Correlation matrix is:");
}

void TestStatistics::tooManySets()
{
    // 181·182 = 32942 exceeds 32767, while 180·181 = 32580 fits. The counts are kept, yet nothing
    // reaches the report.
    const StatisticsRun run = runOn("181 2\n");
    QVERIFY(!run.ok());
    QCOMPARE(run.error->kind(), Error::Kind::Overflow);
    // The count n (n + 1) / 2 = 16471 fits; its product before the halving does not.
    QCOMPARE(QString(run.error->what()),
             QString("Overflow: twice the number of covariance cells (32942) does not fit a 16-bit whole number"));
    QCOMPARE(int(*run.shown.sets), 181);
    QCOMPARE(int(*run.shown.measurements), 2);
    QCOMPARE(run.shown.visibleRows, -1);
    QCOMPARE(readString(path("report.txt")), std::string());

    std::ostringstream file;
    file << "180 2\n";
    // 360 values, one per line, fill 180 sets of 2: reading does not depend on how values are
    // spread over lines.
    for (int i = 0; i < 360; ++i) file << i % 7 << "\n";
    QVERIFY(runOn(file.str()).ok());
}

void TestStatistics::overflowingValues()
{
    // 1e308 + 1e308 exceeds the largest double, so the sum of set 1 overflows.
    const StatisticsRun run = runOn("1 2\n1e308\n1e308\n");
    QVERIFY(!run.ok());
    QCOMPARE(run.error->kind(), Error::Kind::Overflow);
    QVERIFY(QString(run.error->what()).contains("the sum of set 1"));
}

void TestStatistics::unreadableInputTouchesNothing()
{
    // The old report must survive: a missing input stops the run before the report is opened for
    // writing.
    QVERIFY(suitetest::writeFile(path("report.txt"), "older report\n"));
    const StatisticsRun run =
        ComputeStatistics(path("missing.txt").toStdString(), path("report.txt").toStdString());
    QVERIFY(!run.ok());
    QCOMPARE(run.error->kind(), Error::Kind::File);
    QVERIFY(QString(run.error->what()).contains("missing.txt"));
    QCOMPARE(readString(path("report.txt")), std::string("older report\n"));
}

void TestStatistics::unwritableReport()
{
    QVERIFY(suitetest::writeFile(path("in.txt"), "1 2\n1\n2\n"));
    // The folder does not exist. The run fails before any set count is recorded.
    const StatisticsRun run =
        ComputeStatistics(path("in.txt").toStdString(), path("no/such/folder/r.txt").toStdString());
    QVERIFY(!run.ok());
    QCOMPARE(run.error->kind(), Error::Kind::File);
    QVERIFY(!run.shown.sets);
}

void TestStatistics::rerunReplacesReport()
{
    QVERIFY(runOn("1 3\n1\n2\n3\n").ok());
    const std::string first = readString(path("report.txt"));
    QVERIFY(runOn("1 2\n5\n6\n").ok());
    const std::string second = readString(path("report.txt"));
    QVERIFY(second != first);
    // rfind with position 0 only matches at the start, so this is a prefix test. The replaced
    // report begins with the second run's header and holds none of the first.
    QVERIFY(second.rfind("This job has  1  Sets and  2  Measurements\r\n", 0) == 0);
}

void TestStatistics::reportOverInputRefused()
{
    QVERIFY(suitetest::writeFile(path("in.txt"), "1 2\n1\n2\n"));
    // "./in.txt" names the same file under a different spelling; it is still refused and the input
    // is left intact.
    const StatisticsRun run = ComputeStatistics(path("in.txt").toStdString(), path("./in.txt").toStdString());
    QVERIFY(!run.ok());
    QCOMPARE(run.error->kind(), Error::Kind::File);
    QVERIFY(QString(run.error->what()).contains("a report must not replace its input"));
    QCOMPARE(readString(path("in.txt")), std::string("1 2\n1\n2\n"));
}

void TestStatistics::crossProductsKeepTheirBitsOnManyCores_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("N");
    // Bands of rows for several cores, rows of four and a rest, the most sets.
    QTest::newRow("9 sets, 5 measurements") << 9 << 5;
    QTest::newRow("33 sets, 4 measurements") << 33 << 4;
    QTest::newRow("64 sets, 103 measurements") << 64 << 103;
    QTest::newRow("180 sets, 37 measurements") << 180 << 37;
}

void TestStatistics::crossProductsKeepTheirBitsOnManyCores()
{
    QFETCH(int, n);
    QFETCH(int, N);
    // d is measurement-major: row i holds one value for each of the `sets` columns.
    const std::size_t sets = std::size_t(n), rows = std::size_t(N);
    std::vector<double> d(sets * rows);
    std::uint64_t state = 777;
    for (double& x : d) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits times 2^-53, minus 0.5, give [-0.5, 0.5). This is scaled by 10^(k - 3)
        // for k in 0..6, so magnitudes range from 1e-3 to 1e3.
        x = (double(state >> 11) * 0x1.0p-53 - 0.5) * std::pow(10.0, int(state % 7) - 3);
    }
    // The sums start at zero so that each cell can equal a textbook sum begun at 0.0.
    std::vector<double> sums(sets * sets, 0.0);
    brumak::AccumulateCrossProducts(d.data(), rows, sets, sums.data());
    std::vector<double> onOneCore(sets * sets, 0.0);
    suitetest::onOneCore([&] { brumak::AccumulateCrossProducts(d.data(), rows, sets, onOneCore.data()); });
    for (std::size_t r = 0; r < sets; ++r) {
        // Only the lower triangle, diagonal included, is checked.
        for (std::size_t c = 0; c <= r; ++c) {
            double textbook = 0.0;
            for (std::size_t i = 0; i < rows; ++i) {
                // The measurements are added in ascending i. Matching bits require the same order
                // on any number of cores.
                textbook += d[i * sets + r] * d[i * sets + c];
            }
            const QByteArray cell = QByteArray::number(qulonglong(r)) + "," + QByteArray::number(qulonglong(c));
            // memcmp rather than ==, so the bit patterns must match exactly.
            QVERIFY2(std::memcmp(&sums[r * sets + c], &textbook, sizeof textbook) == 0, cell.constData());
            QVERIFY2(std::memcmp(&onOneCore[r * sets + c], &textbook, sizeof textbook) == 0, cell.constData());
        }
    }
}

// No QApplication is created, since this suite uses no widgets.
QTEST_APPLESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
