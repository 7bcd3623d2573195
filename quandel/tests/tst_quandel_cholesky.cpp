// The packed Cholesky routine of the adjustment against plain loops: the
// same bits, element for element, and the same refusal of a matrix that is
// not positive definite.  Built twice: as the processor allows (four-double
// registers where there are), and with two-double registers only, as on a
// processor without AVX2.
#include "adjustment.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace quandel;

namespace {

// CholeskySolveInvert as plain loops over the packed triangle, one element
// at a time, each sum in the order the routine documents (increasing index,
// the factor's and the inverse's sums starting from zero, the product's from
// its first term).  The routine works on tiles of elements; it must give
// these bits exactly.
std::int16_t plainCholesky(int mode, int n, std::vector<double>& packed, std::vector<double>& rhs)
{
    auto at = [&](int r, int c) -> double& { return packed[packedIndex(r, c)]; };
    const double eps = 1.0 / (16.0 * n);
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double s = 0.0;
            for (int k = 1; k < i; ++k) {
                s += at(k, i) * at(k, j);
            }
            at(i, j) = (at(i, j) - s) * at(i, i);
        }
        double s = 0.0;
        for (int k = 1; k < j; ++k) {
            s += at(k, j) * at(k, j);
        }
        const double before = at(j, j);
        const double pivot = before - s;
        if (!(before + eps * pivot > before)) {
            return kCholeskyNotPositiveDefinite;
        }
        at(j, j) = 1.0 / std::sqrt(pivot);
    }
    if (mode >= 2) {
        int first = 0;  // leading zeros of U are passed over
        while (first < n && rhs[first] == 0.0) {
            ++first;
        }
        for (int i = first + 1; i <= n; ++i) {
            double s = 0.0;
            for (int k = first + 1; k < i; ++k) {
                s += at(k, i) * rhs[k - 1];
            }
            rhs[i - 1] = (rhs[i - 1] - s) * at(i, i);
        }
        for (int i = n; i >= 1; --i) {
            double s = 0.0;
            for (int k = i + 1; k <= n; ++k) {
                s += at(i, k) * rhs[k - 1];
            }
            rhs[i - 1] = (rhs[i - 1] - s) * at(i, i);
        }
    }
    if (mode == 2) {
        return kCholeskyOk;
    }
    for (int j = 2; j <= n; ++j) {  // R = T^-1; the diagonal holds R(j,j) already
        std::vector<double> t(j);  // T(k,j), replaced by R(k,j) below
        for (int k = 1; k <= j; ++k) {
            t[k - 1] = at(k, j);
        }
        for (int i = 1; i < j; ++i) {
            double s = 0.0;
            for (int k = i; k < j; ++k) {
                s += at(i, k) * t[k - 1];
            }
            at(i, j) = -s * at(j, j);
        }
    }
    for (int j = 1; j <= n; ++j) {  // Q = R R'; column j needs the columns j..n of R
        std::vector<double> q(j);
        for (int i = 1; i <= j; ++i) {
            double s = at(i, j) * at(j, j);
            for (int k = j + 1; k <= n; ++k) {
                s += at(i, k) * at(j, k);
            }
            q[i - 1] = s;
        }
        for (int i = 1; i <= j; ++i) {
            at(i, j) = q[i - 1];
        }
    }
    return kCholeskyOk;
}

// A random diagonally dominant matrix of order n, packed, with a random U.
void randomSpd(int n, std::uint64_t seed, std::vector<double>& packed, std::vector<double>& rhs)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    packed.assign(packedSize(n), 0.0);
    rhs.assign(n, 0.0);
    for (int c = 1; c <= n; ++c) {
        for (int r = 1; r <= c; ++r) {
            packed[packedIndex(r, c)] = r == c ? n + 1.0 + value(random) : value(random);
        }
        rhs[c - 1] = value(random);
    }
}

// The normal equations of a random levelling network of n points: bench
// marks at the first two, a line of courses through all, and as many more
// between random points, with standard errors from 1 to 10 mm.  U starts
// with zeros (the first point's equations balance), which the solution
// passes over.
void randomNetwork(int n, std::uint64_t seed, std::vector<double>& packed, std::vector<double>& rhs)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> sigma(0.001, 0.01), dh(-5.0, 5.0);
    std::uniform_int_distribution<int> point(1, n);
    packed.assign(packedSize(n), 0.0);
    rhs.assign(n, 0.0);
    auto course = [&](int a, int b) {
        const double w = 1.0 / std::pow(sigma(random), 2), d = dh(random);
        packed[packedIndex(a, a)] += w;
        packed[packedIndex(b, b)] += w;
        packed[packedIndex(std::min(a, b), std::max(a, b))] -= w;
        if (a > 2) {
            rhs[a - 1] -= w * d;
        }
        rhs[b - 1] += w * d;
    };
    for (int k = 1; k <= std::min(n, 2); ++k) {
        packed[packedIndex(k, k)] += 1.0 / std::pow(sigma(random), 2);
    }
    for (int a = 1; a < n; ++a) {
        course(a, a + 1);
    }
    for (int extra = 0; extra < n; ++extra) {
        const int a = point(random), b = point(random);
        if (a != b) {
            course(a, b);
        }
    }
}

}  // namespace

class TestQuandelCholesky : public QObject {
    Q_OBJECT
private slots:
    void choleskyBitsOfPlainLoops_data();
    void choleskyBitsOfPlainLoops();
    void choleskyRefusesWherePlainLoopsDo_data();
    void choleskyRefusesWherePlainLoopsDo();
};

void TestQuandelCholesky::choleskyBitsOfPlainLoops_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("network");
    // Orders around the edges of the four-element tiles.
    for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 31, 64, 65, 130}) {
        for (int mode = 1; mode <= 3; ++mode) {
            QTest::addRow("random n=%d mode %d", n, mode) << n << mode << false;
            QTest::addRow("network n=%d mode %d", n, mode) << n << mode << true;
        }
    }
}

void TestQuandelCholesky::choleskyBitsOfPlainLoops()
{
    QFETCH(int, n);
    QFETCH(int, mode);
    QFETCH(bool, network);
    std::vector<double> packed, rhs;
    const std::uint64_t seed = std::uint64_t(n) * 31 + std::uint64_t(mode);
    network ? randomNetwork(n, seed, packed, rhs) : randomSpd(n, seed, packed, rhs);
    std::vector<double> plain = packed, plainRhs = rhs;
    QCOMPARE(plainCholesky(mode, n, plain, plainRhs), kCholeskyOk);
    QCOMPARE(CholeskySolveInvert(std::int16_t(mode), n, packed.data(), rhs.data()), kCholeskyOk);
    QVERIFY(std::memcmp(packed.data(), plain.data(), packed.size() * sizeof(double)) == 0);
    QVERIFY(std::memcmp(rhs.data(), plainRhs.data(), rhs.size() * sizeof(double)) == 0);
}

void TestQuandelCholesky::choleskyRefusesWherePlainLoopsDo_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("failing");
    QTest::addRow("first of one") << 1 << 1;
    QTest::addRow("third of five") << 5 << 3;
    QTest::addRow("inside a tile") << 9 << 6;
    QTest::addRow("last, alone in its tile") << 9 << 9;
    QTest::addRow("first of a tile") << 64 << 33;
    QTest::addRow("last of a full tile") << 64 << 64;
    QTest::addRow("deep in a large matrix") << 130 << 67;
}

void TestQuandelCholesky::choleskyRefusesWherePlainLoopsDo()
{
    // Row and column `failing` repeat the one before, with a diagonal a little
    // smaller: that pivot is negative, all before it are sound.
    QFETCH(int, n);
    QFETCH(int, failing);
    std::vector<double> packed, rhs;
    randomSpd(n, std::uint64_t(n), packed, rhs);
    auto at = [&](int r, int c) -> double& { return packed[packedIndex(std::min(r, c), std::max(r, c))]; };
    if (failing == 1) {
        at(1, 1) = 0.0;
    } else {
        for (int k = 1; k <= n; ++k) {
            if (k != failing && k != failing - 1) {
                at(k, failing) = at(k, failing - 1);
            }
        }
        at(failing - 1, failing) = at(failing - 1, failing - 1);
        at(failing, failing) = at(failing - 1, failing - 1) * (1.0 - 1e-3);
    }
    for (int mode = 1; mode <= 3; ++mode) {
        std::vector<double> tiled = packed, tiledRhs = rhs, plain = packed, plainRhs = rhs;
        QCOMPARE(plainCholesky(mode, n, plain, plainRhs), kCholeskyNotPositiveDefinite);
        QCOMPARE(CholeskySolveInvert(std::int16_t(mode), n, tiled.data(), tiledRhs.data()),
                 kCholeskyNotPositiveDefinite);
        // The columns before the failing one are factorized alike; U is untouched.
        QVERIFY(std::memcmp(tiled.data(), plain.data(), packedIndex(1, failing) * sizeof(double)) == 0);
        QCOMPARE(tiledRhs, rhs);
    }
}

QTEST_GUILESS_MAIN(TestQuandelCholesky)
#include "tst_quandel_cholesky.moc"
