// The optimum algorithm holds no m x n array and never the whole problem
// file: every heap allocation of this test program is counted, and the
// peak during a run must stay near the method's n^2 + 3n + m reals.
#include "heapcounter.h"
#include "optimumalgorithm.h"
#include "testutil.h"

#include <QtTest>

#include <filesystem>

class TestHobrinStreaming : public QObject {
    Q_OBJECT
private slots:
    void optimumHoldsOnlyItsVectors();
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

QTEST_APPLESS_MAIN(TestHobrinStreaming)
#include "tst_hobrin_streaming.moc"
