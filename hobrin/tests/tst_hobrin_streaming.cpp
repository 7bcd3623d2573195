// The optimum algorithm holds no m x n array and never the whole problem
// file: every heap allocation of this test program is counted, and the
// peak during a run must stay near the method's n^2 + 3n + m reals.
#include "optimumalgorithm.h"
#include "testutil.h"

#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

std::atomic<std::size_t> heapNow{0};
std::atomic<std::size_t> heapPeak{0};
constexpr std::size_t kHeader = 16;  // keeps the blocks aligned for any type

void* allocate(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = heapNow += size;
    std::size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void release(void* p) noexcept
{
    if (p == nullptr) {
        return;
    }
    char* block = static_cast<char*>(p) - kHeader;
    heapNow -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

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

    const std::size_t before = heapNow.load();
    heapPeak = before;
    hobrin::SolveByOptimumAlgorithm(input.toStdString(), dir.filePath("report.txt").toStdString());
    const std::size_t growth = heapPeak.load() - before;
    QVERIFY2(growth < bound, qPrintable(QString("peak heap growth %1 bytes, bound %2").arg(growth).arg(bound)));
    QVERIFY(growth > std::size_t(8) * m);  // the residuals are held, as the method says
    QVERIFY(suitetest::readString(dir.filePath("report.txt")).find("  X-vector,") != std::string::npos);
}

QTEST_APPLESS_MAIN(TestHobrinStreaming)
#include "tst_hobrin_streaming.moc"
