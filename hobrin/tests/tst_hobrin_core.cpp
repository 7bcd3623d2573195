// The two least-squares ways without a window: the reports byte for byte,
// their agreement, the matrix routines, and every way a run is refused.
#include "fieldreader.h"
#include "matrixoperations.h"
#include "optimumalgorithm.h"
#include "testutil.h"

#include <QtTest>

#include <cmath>

using hobrin::Matrix;
using hobrin::Vector;
using hobrintest::lines;
using suitetest::readString;
using shell::Error;

namespace {

// The results window of a run as lines, and how often it was shown.
class Transcript : public hobrin::ResultsWindow, public shell::TextSink {
public:
    // Holds only the lines completed since the last showCleared. A line still being written is not
    // in the list.
    QStringList lines;
    int shown = 0;

    // Each call counts one showing and starts a new transcript, so shown stays 0 when a run is
    // refused before the window is needed.
    shell::TextSink& showCleared() override
    {
        ++shown;
        lines.clear();
        current_.clear();
        return *this;
    }
    // Text is appended to the current line until endLine moves it into lines.
    void write(std::string_view chars) override { current_ += QString::fromUtf8(chars.data(), qsizetype(chars.size())); }
    void endLine() override
    {
        lines << current_;
        current_.clear();
    }

private:
    QString current_;
};

enum Way { MatrixAlgebra, Optimum };

// way is an int so it can come from a QTest data column.
void solve(int way, const QString& input, const QString& report, hobrin::ResultsWindow* window = nullptr)
{
    if (way == MatrixAlgebra) {
        hobrin::SolveByMatrixAlgebra(input.toStdString(), report.toStdString(), window);
    } else {
        hobrin::SolveByOptimumAlgorithm(input.toStdString(), report.toStdString(), window);
    }
}

// Sizes the matrix from the number of rows and the length of the first row, and fills it 1-based
// row by row.
Matrix matrixOf(std::initializer_list<std::initializer_list<double>> rows)
{
    Matrix A(std::int32_t(rows.size()), std::int32_t(rows.begin()->size()));
    std::int32_t i = 1;
    for (const auto& row : rows) {
        std::int32_t j = 1;
        for (double x : row) {
            A(i, j++) = x;
        }
        ++i;
    }
    return A;
}

}  // namespace

class TestHobrinCore : public QObject {
    Q_OBJECT
private slots:
    // Every test writes into dir_, so a directory that could not be created fails the test at
    // once.
    void init() { QVERIFY(dir_.isValid()); }
    void exampleReports_data();
    void exampleReports();
    void windowLayouts_data();
    void windowLayouts();
    void storageEstimates();
    void bothWaysAgree_data();
    void bothWaysAgree();
    void wideEntriesWrap();
    void transposeAndProducts();
    void inversion();
    void zeroPivot();
    void lostPivot();
    void triangleSumsAreTheTextbookSums();
    void failures_data();
    void failures();
    void tooLargeForTheMachine();
    void sameAnswerBothWays_data();
    void sameAnswerBothWays();
    void fileChangedBetweenReadings();
    void reportOverProblemIsRefused();
    void missingProblemTouchesNothing();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // The problem is always named in.txt, which is why the expected messages begin with "in.txt:".
    QString problem(const std::string& content)
    {
        return suitetest::writeFixture(dir_, "in.txt", content);
    }
    QTemporaryDir dir_;
};

void TestHobrinCore::exampleReports_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<int>("way");
    QTest::newRow("small, matrix algebra") << "small" << int(MatrixAlgebra);
    QTest::newRow("small, optimum") << "small" << int(Optimum);
    QTest::newRow("larger, matrix algebra") << "larger" << int(MatrixAlgebra);
    QTest::newRow("larger, optimum") << "larger" << int(Optimum);
}

void TestHobrinCore::exampleReports()
{
    QFETCH(QString, example);
    QFETCH(int, way);
    // For example, "small" with the optimum way expects small-optimum-report.txt.
    const QString expected = hobrintest::examples() + example + (way == MatrixAlgebra ? "-matrix" : "-optimum") +
                             "-report.txt";
    solve(way, hobrintest::examples() + example + ".txt", path("report.txt"));
    // Guards against a missing expected file, which would read as empty and match an empty report.
    QVERIFY(!readString(expected).empty());
    QCOMPARE(readString(path("report.txt")), readString(expected));
}

void TestHobrinCore::windowLayouts_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("transcript");
    QTest::newRow("matrix algebra") << int(MatrixAlgebra) << "small-matrix-window.txt";
    QTest::newRow("optimum") << int(Optimum) << "small-optimum-window.txt";
}

void TestHobrinCore::windowLayouts()
{
    QFETCH(int, way);
    QFETCH(QString, transcript);
    Transcript window;
    solve(way, hobrintest::examples() + "small.txt", path("report.txt"), &window);
    QCOMPARE(window.shown, 1);
    QCOMPARE(window.lines, lines(readString(hobrintest::testData() + transcript)));
}

void TestHobrinCore::storageEstimates()
{
    // At 8 bytes a real, matrix algebra for m = 4, n = 2 needs m^2 + n^2 + 3mn + 5m + 2n = 68
    // reals, which is 544 bytes. The optimum way needs n^2 + 3n + m = 14 reals, which is 112
    // bytes.
    QCOMPARE(hobrin::StorageCount(hobrin::Method::MatrixAlgebra, 4, 2), 544);
    QCOMPARE(hobrin::StorageCount(hobrin::Method::Optimum, 4, 2), 112);
    // 2000 and 10 give 4070120 reals, which is 32560960 bytes. 1000000 and 10 give 1000130 reals,
    // which is 8001040 bytes.
    QCOMPARE(hobrin::MatrixAlgebraStorageBytes(2000, 10), 32560960.0);
    QCOMPARE(hobrin::OptimumStorageBytes(1000000, 10), 8001040.0);
    // The largest estimate a 32-bit count holds, and one byte count beyond.
    QCOMPARE(hobrin::StorageCount(hobrin::Method::Optimum, 268435451, 1), 2147483640);
    QVERIFY_THROWS_EXCEPTION(Error, hobrin::StorageCount(hobrin::Method::Optimum, 268435452, 1));
}

void TestHobrinCore::bothWaysAgree_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("small example") << QByteArray::fromStdString(readString(hobrintest::examples() + "small.txt"));
    QTest::newRow("larger example") << QByteArray::fromStdString(readString(hobrintest::examples() + "larger.txt"));
    QTest::newRow("one unknown") << QByteArray::fromStdString(hobrintest::randomProblem(7, 1, 11));
    QTest::newRow("one degree of freedom") << QByteArray::fromStdString(hobrintest::randomProblem(4, 3, 12));
    QTest::newRow("six unknowns") << QByteArray::fromStdString(hobrintest::randomProblem(40, 6, 13));
    // The fields are split by commas and blanks, and one equation is spread over several lines.
    // Both ways must read the same numbers.
    QTest::newRow("mixed separators") << QByteArray("5,2\n1,0,2.5,.1 1 1 3.5 .2\n1\n2\n4.6\n0.3\n1 3 5.4 .1\n"
                                                    "1, 4, 6.6, .5\n");
}

void TestHobrinCore::bothWaysAgree()
{
    QFETCH(QByteArray, content);
    const QString input = problem(content.toStdString());
    solve(MatrixAlgebra, input, path("matrix.txt"));
    solve(Optimum, input, path("optimum.txt"));
    const QStringList matrix = hobrintest::resultsSection(readString(path("matrix.txt")));
    QVERIFY(matrix.size() > 20);
    // Identical results sections mean that N, its inverse, the residuals, s0^2 and the unknowns
    // all print the same.
    QCOMPARE(hobrintest::resultsSection(readString(path("optimum.txt"))), matrix);
}

void TestHobrinCore::wideEntriesWrap()
{
    const QString input = problem("3 1\n123456789012.5 7 1\n-.25 8 1\n1 9 1\n");
    solve(MatrixAlgebra, input, path("matrix.txt"));
    solve(Optimum, input, path("optimum.txt"));
    // A coefficient wider than its 11 columns pushes the next item of its
    // line to the next line, at that item's column.
    const QStringList echo = lines(readString(path("optimum.txt")));
    const auto at = echo.indexOf("-------------------");
    // The coefficient takes more than its columns, so 7 and 1 move to a line of their own, still
    // at their own columns.
    QCOMPARE(echo.mid(at + 1, 3), QStringList({" 123456789012.5 ", "            7           1 ",
                                               "-.25        8           1 "}));
    const QStringList matrix = lines(readString(path("matrix.txt")));
    // The matrix-algebra echo follows a shorter rule and lays the same coefficient out
    // differently.
    QCOMPARE(matrix[matrix.indexOf("---------") + 1], " 123456789012.5  ");
}

void TestHobrinCore::transposeAndProducts()
{
    const Matrix A = matrixOf({{1, 2, 3}, {4, 5, 6}});
    Matrix At(3, 2);
    hobrin::TransposeMatrix(A, At, 2, 3);
    QCOMPARE(At(3, 1), 3.0);
    QCOMPARE(At(1, 2), 4.0);
    Matrix C(2, 2);
    hobrin::MultiplyMatrices(A, At, C, 2, 3, 2);
    // A times its transpose: 1 + 4 + 9 = 14, 4 + 10 + 18 = 32 and 16 + 25 + 36 = 77.
    QCOMPARE(C(1, 1), 14.0);
    QCOMPARE(C(1, 2), 32.0);
    QCOMPARE(C(2, 2), 77.0);
    Vector q(3);
    q(1) = 1;
    q(2) = -1;
    q(3) = 2;
    Vector r(2);
    hobrin::MultiplyMatrixVector(A, q, r, 2, 3);
    // A q = (1 - 2 + 6, 4 - 5 + 12) = (5, 11). Subtracting the first two entries of q then gives
    // (4, 12).
    QCOMPARE(r(1), 5.0);
    QCOMPARE(r(2), 11.0);
    Vector d(2);
    hobrin::SubtractVectors(r, q, d, 2);
    QCOMPARE(d(1), 4.0);
    QCOMPARE(d(2), 12.0);

    // Every element carries the sum of the element-by-element loop, bit for
    // bit, on values whose sums depend on their order.
    Matrix L(5, 7), R(7, 4), product(5, 4);
    for (int i = 1; i <= 5; ++i)
        for (int k = 1; k <= 7; ++k) L(i, k) = std::sin(i * 7.0 + k) * std::pow(10.0, (i + k) % 5);
    for (int k = 1; k <= 7; ++k)
        for (int j = 1; j <= 4; ++j) R(k, j) = std::cos(k * 3.0 + j) / 3.0;
    hobrin::MultiplyMatrices(L, R, product, 5, 7, 4);
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 4; ++j) {
            double sum = 0;
            for (int k = 1; k <= 7; ++k) sum = sum + L(i, k) * R(k, j);
            QCOMPARE(product(i, j), sum);
        }
    }
}

void TestHobrinCore::inversion()
{
    Matrix A = matrixOf({{4, -2, 1}, {-2, 4, -2}, {1, -2, 4}});
    const Matrix before = A;
    // The unchanged matrix is passed as the reference for checking the pivots.
    hobrin::InvertInPlace(A, 3, &before);
    // 36 A^-1 = [[12, 6, 0], [6, 15, 6], [0, 6, 12]]
    const double expected[3][3] = {{12, 6, 0}, {6, 15, 6}, {0, 6, 12}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) QVERIFY(std::abs(A(i, j) * 36 - expected[i - 1][j - 1]) < 1e-12);
    // Not symmetric, negative pivots: still the inverse.
    Matrix U = matrixOf({{-2, 1}, {3, 4}});
    // The determinant is -11, so the inverse is [[4, -1], [-3, -2]] divided by -11.
    hobrin::InvertInPlace(U, 2);
    QVERIFY(std::abs(U(1, 1) - (-4.0 / 11)) < 1e-15);
    QVERIFY(std::abs(U(1, 2) - (1.0 / 11)) < 1e-15);
    QVERIFY(std::abs(U(2, 1) - (3.0 / 11)) < 1e-15);
    QVERIFY(std::abs(U(2, 2) - (2.0 / 11)) < 1e-15);
}

void TestHobrinCore::zeroPivot()
{
    // Invertible, but the first diagonal pivot is 0 and no pivot is sought.
    Matrix A = matrixOf({{0, 1}, {1, 0}});
    try {
        // No rows are swapped, so the 0 on the diagonal stops the inversion at pivot 1.
        hobrin::InvertInPlace(A, 2);
        QFAIL("inverted");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), Error::Kind::Arithmetic);
        QVERIFY2(QString(e.what()).contains("pivot 1 of its inversion is 0"), e.what());
    }
}

void TestHobrinCore::lostPivot()
{
    // Column 2 is three times column 1; rounding leaves a pivot of about
    // 1e-15 instead of 0.
    Matrix N(2, 2);
    const double b[4][2] = {{0.1, 0.3}, {0.2, 0.6}, {0.3, 0.9}, {0.7, 2.1}};
    for (const auto& row : b)
        for (int k = 0; k < 2; ++k)
            for (int l = 0; l < 2; ++l) N(k + 1, l + 1) += row[k] * row[l];
    const Matrix before = N;
    Matrix plain = N;
    hobrin::InvertInPlace(plain, 2);  // without the reference: rounding noise
    // Inverting without the reference accepts the noise pivot, and its inverse holds entries above
    // 1e13.
    QVERIFY(std::abs(plain(2, 2)) > 1e13);
    // With the reference, the same matrix is refused as singular.
    QVERIFY_THROWS_EXCEPTION(Error, hobrin::InvertInPlace(N, 2, &before));
}

void TestHobrinCore::triangleSumsAreTheTextbookSums()
{
    const int n = 5;
    Matrix N(n, n), full(n, n);
    Vector t(n), fullT(n), a(n);
    for (int i = 1; i <= 30; ++i) {
        for (int j = 1; j <= n; ++j) a(j) = std::sin(i * 1.7 + j) * std::pow(10.0, (i * j) % 4 - 1);
        const double f = std::cos(i * 0.3) * 50;
        const double sigma = 0.3 + (i % 7) * 0.11;
        hobrin::AddEquation(a, f, sigma, N, t, n);
        for (int k = 1; k <= n; ++k) {
            // The full square loop in ascending order, with the textbook expression, is compared
            // against the triangle sums after mirroring.
            for (int l = 1; l <= n; ++l) full(k, l) = a(k) * a(l) / (sigma * sigma) + full(k, l);
            fullT(k) = f * a(k) / (sigma * sigma) + fullT(k);
        }
    }
    hobrin::MirrorNormalMatrix(N, n);
    for (int k = 1; k <= n; ++k) {
        QCOMPARE(t(k), fullT(k));
        for (int l = 1; l <= n; ++l) QCOMPARE(N(k, l), full(k, l));
    }
}

void TestHobrinCore::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // Lines of equations the optimum report echoes before the stop, counting
    // the coefficients of an equation whose f or sigma could not be read.
    QTest::addColumn<int>("echoed");
    // The error kinds are stored as ints so they fit a QTest data column.
    const int read = int(Error::Kind::Read);
    const int arithmetic = int(Error::Kind::Arithmetic);
    const int overflow = int(Error::Kind::Overflow);
    QTest::newRow("short file") << QByteArray("4 2\n1 1 3 1\n1 2 4\n") << read
                                << "in.txt: line 3: the file ends where a number was expected" << 2;
    QTest::newRow("malformed field") << QByteArray("4 2\n1 1 3 1\n1 2,4 x\n") << read
                                     << "in.txt: line 3, field 4: expected a number, found 'x'" << 2;
    QTest::newRow("sigma 0") << QByteArray("4 2\n1 1 3 1\n1 2 4 0\n1 3 5 1\n1 4 6 1\n") << read
                             << "in.txt: line 3, field 4: the standard deviation of equation 2 is 0; it must be "
                                "above 0"
                             << 2;
    QTest::newRow("sigma negative") << QByteArray("4 2\n1 1 3 1\n1 2 4 1\n1 3 5 -.5\n1 4 6 1\n") << read
                                    << "the standard deviation of equation 3 is -0.5" << 3;
    QTest::newRow("m equals n") << QByteArray("2 2\n1 0 1 1\n0 1 1 1\n") << read
                                << "in.txt: line 1, field 2: the problem has 2 equations in 2 unknowns; least "
                                   "squares needs more equations"
                                << -1;
    // -1 means the counts are refused before the window is shown, so nothing is echoed.
    QTest::newRow("m below n") << QByteArray("1 3\n1 2 3 4 5\n") << read << "1 equation in 3 unknowns" << -1;
    QTest::newRow("no unknowns") << QByteArray("4 0\n") << read
                                 << "in.txt: line 1, field 2: the number of columns (unknowns) is 0" << -1;
    QTest::newRow("singular") << QByteArray("4 2\n1 2 3 1\n2 4 5 1\n3 6 7 1\n4 8 9 1\n") << arithmetic
                              << "Arithmetic error: the normal matrix is singular: pivot 2 of its inversion is 0, "
                                 "so unknown 2 cannot be determined: its column of coefficients is a combination of "
                                 "the columns before it"
                              << 4;
    // Pivot 1 is the weighted sum of squares of column 1 itself: there is no
    // column before it to depend on.
    QTest::newRow("first column zero") << QByteArray("4 2\n0 1 3 1\n0 2 4 1\n0 3 5 1\n0 4 6 1\n") << arithmetic
                                       << "Arithmetic error: the normal matrix is singular: pivot 1 of its inversion "
                                          "is 0, so unknown 1 cannot be determined: no equation gives it any weight: "
                                          "its column of coefficients is zero (or too small for its squares to count)"
                                       << 4;
    // 1e-170 squared underflows to 0, so column 1 carries no weight even though it is not zero.
    QTest::newRow("first column too small to square")
        << QByteArray("4 2\n1e-170 1 3 1\n2e-170 2 4 1\n0 3 5 1\n0 4 6 1\n") << arithmetic
        << "pivot 1 of its inversion is 0, so unknown 1 cannot be determined: no equation gives it any weight" << 4;
    QTest::newRow("nearly singular") << QByteArray("4 2\n0.1 0.3 1 1\n0.2 0.6 2 1\n0.3 0.9 3 1\n0.7 2.1 4 1\n")
                                     << arithmetic << "the normal matrix is singular: pivot 2" << 4;
    QTest::newRow("beyond a real") << QByteArray("3 1\n1e200 1 1\n1 1 1\n1 2 1\n") << overflow
                                   << "element (1, 1) of the normal matrix is beyond the range of a real" << 3;
    // Squaring a sigma of 1e-200 underflows to 0, so each weighted term is infinite.
    QTest::newRow("sigma underflows the weight") << QByteArray("3 1\n1 1 1e-200\n1 1 1\n1 2 1\n") << overflow
                                                 << "beyond the range of a real" << 3;
}

void TestHobrinCore::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(int, echoed);
    const QString input = problem(content.toStdString());
    for (int way : {MatrixAlgebra, Optimum}) {
        Transcript window;
        // The earlier report is rewritten for each way, so both ways are checked against the same
        // starting file.
        QVERIFY(suitetest::writeFile(path("report.txt"), "an earlier report\n"));
        try {
            solve(way, input, path("report.txt"), &window);
            QFAIL("solved");
        } catch (const Error& e) {
            QVERIFY2(QString(e.what()).contains(message), e.what());
            QCOMPARE(int(e.kind()), kind);
        }
        // A stopped run leaves the earlier report as it was, and no results
        // on the window.
        QCOMPARE(readString(path("report.txt")), std::string("an earlier report\n"));
        // No run that stopped may show results on the window.
        QVERIFY(!window.lines.join('\n').contains("N-Matrix"));
        if (way == MatrixAlgebra || echoed < 0) {
            QCOMPARE(window.shown, 0);  // every check comes before the first line
        } else {
            // The equations read before the stop stay echoed on the window.
            QVERIFY(window.lines.size() >= echoed);
            QCOMPARE(window.shown, 1);
        }
    }
}

void TestHobrinCore::tooLargeForTheMachine()
{
    // Only the counts are in the file: a refusal after reading them is
    // proof that nothing was read or allocated for the equations.
    const QString huge = problem("3000000 1\n");
    QVERIFY(suitetest::writeFile(path("report.txt"), "an earlier report\n"));
    try {
        solve(MatrixAlgebra, huge, path("report.txt"));
        QFAIL("solved");
    } catch (const Error& e) {
        const QString text = e.what();
        QCOMPARE(e.kind(), Error::Kind::Overflow);
        // 3000000 equations in 1 unknown need 9000024000003 reals, which is 72000192000024 bytes.
        // The optimum advice quotes 3000004 reals, which is 24000032 bytes.
        QVERIFY2(text.contains("Not enough memory: the matrix-algebra way needs 72000192000024 bytes (65.5 TB) for "
                               "3000000 equations in 1 unknown"),
                 e.what());
        // No window: the batch run's way to the optimum algorithm.
        QVERIFY(text.endsWith("The optimum algorithm solves the same problem in 24000032 bytes (22.9 MB): run it "
                              "with --optimum."));
    }
    // The optimum algorithm takes the same problem (and stops at the end
    // of the file).
    try {
        // The optimum way passes the memory check and stops when the equations are missing.
        solve(Optimum, huge, path("report.txt"));
        QFAIL("solved");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), Error::Kind::Read);
    }
    // An estimate beyond the 32-bit "Number of storage bytes" is refused as
    // well, by memory or by the count, before anything is read.
    const QString large = problem("20000 1\n");
    Transcript window;
    try {
        solve(MatrixAlgebra, large, path("report.txt"), &window);
        QFAIL("solved");
    } catch (const Error& e) {
        // 20000 equations in 1 unknown need 400160003 reals, which is 3201280024 bytes and past
        // the 32-bit count.
        QVERIFY2(QString(e.what()).contains("3201280024 bytes"), e.what());
        // In the window, the window's command and no batch wording.
        QVERIFY(QString(e.what()).endsWith(": use \"Start optimum algorithm\"."));
        QVERIFY(!QString(e.what()).contains("--optimum"));
    }
    // A problem that the optimum algorithm would refuse too gets no advice.
    QVERIFY(hobrin::OptimumAdvice(2000001, 2000000, true).empty());
    QVERIFY(!hobrin::OptimumAdvice(20000, 1, false).empty());
    // The optimum algorithm holds N and its copy: 2 n^2 reals that no
    // machine has for two million unknowns.
    const QString wide = problem("2000001 2000000\n");
    try {
        solve(Optimum, wide, path("report.txt"));
        QFAIL("solved");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), Error::Kind::Overflow);
        // Two million unknowns give 2n^2 + 3n + m = 8000008000001 reals, which is 64000064000008
        // bytes.
        QVERIFY2(QString(e.what()).startsWith("Not enough memory: the optimum algorithm needs 64000064000008 bytes"),
                 e.what());
        // When the optimum way itself refuses a problem, its message carries no advice to use it.
        QVERIFY(!QString(e.what()).contains("Start optimum algorithm"));
    }
    // Refused before a report was begun: the earlier one stays.
    QCOMPARE(readString(path("report.txt")), std::string("an earlier report\n"));
}

// The same file gets the same answer both ways: counts that are not whole
// and data past the counts are refused alike, naming the place.
void TestHobrinCore::sameAnswerBothWays_data()
{
    QTest::addColumn<QString>("content");
    // The expected text is compared with the whole message after the input path, so both ways must
    // word it exactly alike.
    QTest::addColumn<QString>("message");  // after "in.txt: "; empty: solved
    const std::string equations = "1 1 3.1 .5\n1 2 4.9 1\n1 3 7.2 .5\n1 4 8.8 1\n";
    QTest::newRow("counts as written") << QString::fromStdString("4, 2\n" + equations) << "";
    // Blank and whitespace-only lines after the last equation are accepted.
    QTest::newRow("blank lines after the data") << QString::fromStdString("4, 2\n" + equations + "\n  \n\t\n") << "";
    // A comma alone on a line counts as data beyond the counts.
    QTest::newRow("a comma of its own after the data")
        << QString::fromStdString("4, 2\n" + equations + "\n,\n")
        << "line 7: more data than the counts give (4 equations of 2 unknowns); correct the counts or remove the "
           "data from this line on";
    QTest::newRow("a count of 4.4") << QString::fromStdString("4.4, 2\n" + equations)
                                    << "line 1, field 1: expected a whole number, found '4.4'";
    QTest::newRow("a count of 2.5") << QString::fromStdString("4, 2.5\n" + equations)
                                    << "line 1, field 2: expected a whole number, found '2.5'";
    QTest::newRow("a fifth equation") << QString::fromStdString("4, 2\n" + equations + "1 5 9.9 1\n")
                                      << "line 6: more data than the counts give (4 equations of 2 unknowns); "
                                         "correct the counts or remove the data from this line on";
    QTest::newRow("a word after the data") << QString::fromStdString("4, 2\n" + equations + "\nend\n")
                                           << "line 7: more data than the counts give (4 equations of 2 unknowns); "
                                              "correct the counts or remove the data from this line on";
    // 3e10 is a whole number but does not fit a 32-bit count.
    QTest::newRow("a count beyond 32 bits") << QString("3e10 1\n")
                                            << "line 1, field 1: '3e10' is outside the 32-bit range -2147483648 to "
                                               "2147483647";
}

void TestHobrinCore::sameAnswerBothWays()
{
    QFETCH(QString, content);
    QFETCH(QString, message);
    const QString input = problem(content.toStdString());
    for (int way : {MatrixAlgebra, Optimum}) {
        const QString report = path(way == MatrixAlgebra ? "matrix.txt" : "optimum.txt");
        try {
            solve(way, input, report);
            QVERIFY2(message.isEmpty(), qPrintable(QString("way %1 solved").arg(way)));
        } catch (const Error& e) {
            QCOMPARE(QString(e.what()), input + ": " + message);
        }
    }
    if (message.isEmpty()) {
        QCOMPARE(hobrintest::resultsSection(readString(path("optimum.txt"))),
                 hobrintest::resultsSection(readString(path("matrix.txt"))));
    }
}

void TestHobrinCore::fileChangedBetweenReadings()
{
    const QString input = problem("5 2\n1 1 3 1\n1 2 4 1\n1 3 5 1\n1 4 6 1\n1 5 7 1\n");
    shell::HeldInput held(input.toStdString(), "read twice");
    Vector a(2), X(2), V(4);
    // -1 shows that sum is never left as it was passed in.
    double sum = -1;
    try {
        // The file holds 5 equations but 4 is given for m, so the count check throws before any
        // residual.
        hobrin::ComputeResidualsFromFile(held, 2, 4, a, X, V, sum);
        QFAIL("read");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), Error::Kind::Read);
        QVERIFY2(QString(e.what()).contains("the problem file changed during the run"), e.what());
    }
    Vector V5(5);
    X(1) = 2;
    X(2) = 1;
    // The same HeldInput reads again from the top after the failed reading. With X = (2, 1), every
    // equation 1 j f gives 2 + j = f, so every residual and the sum are 0.
    hobrin::ComputeResidualsFromFile(held, 2, 5, a, X, V5, sum);
    QCOMPARE(V5(1), 0.0);
    QCOMPARE(V5(5), 0.0);
    QCOMPARE(sum, 0.0);
}

void TestHobrinCore::reportOverProblemIsRefused()
{
    const std::string content = readString(hobrintest::examples() + "small.txt");
    const QString input = problem(content);
    // A symbolic link to the input is refused just as the input path itself is.
    QVERIFY(QFile::link(input, path("link.txt")));
    for (int way : {MatrixAlgebra, Optimum}) {
        for (const QString& report : {input, path("link.txt")}) {
            try {
                solve(way, input, report);
                QFAIL("solved");
            } catch (const Error& e) {
                QCOMPARE(e.kind(), Error::Kind::File);
                QVERIFY(QString(e.what()).contains("a report must not replace its input"));
            }
            // After each refusal the problem file must still hold its original content.
            QCOMPARE(readString(input), content);
        }
    }
}

void TestHobrinCore::missingProblemTouchesNothing()
{
    for (int way : {MatrixAlgebra, Optimum}) {
        QVERIFY(suitetest::writeFile(path("report.txt"), "an earlier report\n"));
        try {
            solve(way, path("missing.txt"), path("report.txt"));
            QFAIL("solved");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::File);
            QVERIFY(QString(e.what()).contains("missing.txt"));
        }
        QCOMPARE(readString(path("report.txt")), std::string("an earlier report\n"));
        try {
            // A report in a folder that does not exist is refused as a File error.
            solve(way, hobrintest::examples() + "small.txt", path("no/such/folder/report.txt"));
            QFAIL("solved");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::File);
        }
    }
}

QTEST_APPLESS_MAIN(TestHobrinCore)
#include "tst_hobrin_core.moc"
