// The affine adjustment without a window: the example job with and without
// disturbed start values, reading, inversion, the commands' guards and every
// way a command can stop.
#include "adjustment.h"
#include "fieldreader.h"
#include "numtext.h"
#include "runstate.h"
#include "testsupport.h"

#include <QtTest>

#include <sstream>

using namespace tamrik;
using Outcome = CommandResult::Outcome;
using suitetest::readString;

namespace {

// The example directory is joined to file names without a separator, so it must end with one.
QString examples() { return suitetest::examplesDir("tamrik"); }

// The example job of the help window.
const char* const kSample = "Test on Generalized adjustment affine transformation\n"
                            " 0.1,0.1,1.5,1.5\n"
                            "  1, 1000, 11000\n  2, 3000, 11000\n  3, 3000,  9000\n  4, 1000,  9000\n"
                            "  1, 2775 , 1260\n  2, 12300, 1260\n  3, 12345, 8220\n  4, 2775,  8235\n"
                            "  0, 0, 0\n";

// Tests compare the digits that a mask prints, not exact doubles.
QString masked(double value, const char* mask)
{
    return QString::fromStdString(shell::formatMasked(value, mask));
}

// The free-format text of a value, with the leading and trailing spaces that the report prints.
QString unmasked(double value)
{
    return QString::fromStdString(shell::unmaskedText(value));
}

QStringList maskedRow(const Vector3& values, const char* mask)
{
    return {masked(values[0], mask), masked(values[1], mask), masked(values[2], mask)};
}

// Keeps what a command prints on the window.
class CapturedWindow : public ResultWindow {
public:
    // Each call is counted, so a test can check that a failed command never showed the window.
    shell::Printer& show() override
    {
        ++shown;
        return out_;
    }
    std::string text() const { return sink_.text; }
    int shown = 0;

private:
    struct Sink : shell::TextSink {
        std::string text;
        void write(std::string_view chars) override { text.append(chars); }
        // A line end becomes '\n', so the captured window text has no "\r\n" as the report has.
        void endLine() override { text += '\n'; }
    };
    Sink sink_;
    shell::Printer out_{sink_};
};

// A printer whose lines are dropped.
struct Discard : shell::TextSink {
    void write(std::string_view) override {}
    void endLine() override {}
};

}  // namespace

class TestAdjustment : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. The temporary directory is shared by all of them, so
    // report.txt is removed to keep one test from reading another's report.
    void init()
    {
        QVERIFY(dir_.isValid());
        QFile::remove(path("report.txt"));
    }

    void exampleReport_data();
    void exampleReport();
    void exampleWindow_data();
    void exampleWindow();
    void approximateValues();
    void perturbedApproximateValues();
    void stepFromFittedValues();
    void stepFromDisturbedValues();
    void correctionsOfOnePoint();

    void recordCounts_data();
    void recordCounts();
    void readErrors_data();
    void readErrors();

    void invertChecked_data();
    void invertChecked();
    void invertLargerMatrix();

    void guards();
    void stepTwiceIsIdentical();
    void reportIsFlushedAfterEveryCommand();
    void singularApproximation_data();
    void singularApproximation();
    void singularStep_data();
    void singularStep();
    void errorFreeControlPoints();
    void conditionWithoutVariance();
    void valuesBeyondRange();
    void reportMustNotReplaceInput();
    void unwritableReport();
    void pointNumbersPast16Bits();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString write(const QString& name, const std::string& content) const
    {
        return suitetest::writeFixture(dir_, name, content);
    }
    PointData sampleData() const
    {
        // Reads kSample from memory under the name sample.txt, without touching the disk.
        shell::FieldReader in("sample.txt", kSample);
        return ReadPointData(in);
    }
    // Enter data on `content`, report to report.txt.
    CommandResult enter(RunState& run, ResultWindow& window, const std::string& content)
    {
        // Each call writes in.txt anew, so a later call replaces the input of an earlier one.
        return run.EnterData(write("in.txt", content).toStdString(), path("report.txt").toStdString(), window);
    }
    std::string report() const { return readString(path("report.txt")); }

    QTemporaryDir dir_;
};

void TestAdjustment::exampleReport_data()
{
    QTest::addColumn<bool>("perturb");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fitted start") << false << "sample-report.txt";
    QTest::newRow("disturbed start") << true << "sample-perturb-report.txt";
}

void TestAdjustment::exampleReport()
{
    QFETCH(bool, perturb);
    QFETCH(QString, expected);
    // The batch run writes the report in Replace mode and closes it. Its text must match the
    // stored example byte for byte.
    RunBatch((examples() + "sample.txt").toStdString(), path("report.txt").toStdString(), perturb);
    const std::string want = readString(examples() + expected);
    // An empty fixture would leave nothing real to compare.
    QVERIFY(!want.empty());
    QCOMPARE(report(), want);
}

void TestAdjustment::exampleWindow_data()
{
    // The window test uses the same two rows as the report test.
    exampleReport_data();
}

// The window receives its own lines: the heading continued by the window's
// first line, its own rules and blank lines, and no report-only sections.
void TestAdjustment::exampleWindow()
{
    QFETCH(bool, perturb);
    // The default Direct mode, as in the window program.
    RunState run;
    CapturedWindow window;
    QVERIFY(enter(run, window, kSample).done());
    if (perturb) {
        QVERIFY(run.CalculateApproximateValues(window).done());
    }
    QVERIFY(run.GeneralizedLs(window).done());
    const QString fixture = QString(SUITE_TEST_DIR) + (perturb ? "/sample-perturb-window.txt" : "/sample-window.txt");
    const std::string want = readString(fixture);
    QVERIFY(!want.empty());
    QCOMPARE(window.text(), want);
    // The window never gets the report-only sections of the step.
    QVERIFY(window.text().find("Solution values") == std::string::npos);
    QVERIFY(window.text().find("Q-Inverse") == std::string::npos);
}

void TestAdjustment::approximateValues()
{
    // Without perturb, the start values equal the fitted ones and no perturbation is returned.
    const ApproximateValues values = ComputeApproximateValues(sampleData(), false);
    QVERIFY(!values.perturbation);
    QCOMPARE(maskedRow(values.fit.pX, "#0.00000000"), QStringList({"421.91431077", "0.20947722", "-0.00067573"}));
    QCOMPARE(maskedRow(values.fit.pY, "#0.00000000"), QStringList({"11363.38034935", "-0.00022602", "-0.28704594"}));
    QCOMPARE(values.start.pX, values.fit.pX);
    QCOMPARE(values.start.pY, values.fit.pY);
    // g is the constant term that fits the mean point: mean Y = g + h mean u + k mean v.
    const PointData d = sampleData();
    const double meanU = (d.u[0] + d.u[1] + d.u[2] + d.u[3]) / 4;
    const double meanV = (d.v[0] + d.v[1] + d.v[2] + d.v[3]) / 4;
    // The target 10000 is the mean of the four control Y values: (11000 + 11000 + 9000 + 9000) /
    // 4.
    QVERIFY(std::abs(values.fit.pY[0] + values.fit.pY[1] * meanU + values.fit.pY[2] * meanV - 10000) < 1e-9);
}

void TestAdjustment::perturbedApproximateValues()
{
    const ApproximateValues values = ComputeApproximateValues(sampleData(), true);
    QVERIFY(values.perturbation);
    QCOMPARE(maskedRow(values.start.pX, "#0.00000000"), QStringList({"426.13345388", "0.23042495", "-0.00074331"}));
    QCOMPARE(masked(values.start.pY[1], "#0.00000000"), "-0.00024862");
    QCOMPARE(masked(values.start.pY[2], "#0.00000000"), "-0.31575054");
    // g grows by one thousandth of itself.
    QCOMPARE(values.start.pY[0], values.fit.pY[0] + values.fit.pY[0] / 1000);
    // The disturbances follow from the fitted values. dX[0] is a/100: 421.91431077 / 100 =
    // 4.2191431077. dY[0] is g/1000: 11363.38034935 / 1000 = 11.36338034935.
    QCOMPARE(unmasked(values.perturbation->dX[0]), " 4.21914310770087 ");
    QCOMPARE(unmasked(values.perturbation->dY[0]), " 11.363380349347 ");

    std::string line;
    {
        CapturedWindow window;
        // The report lines are printed into a captured sink so that their text can be searched for
        // the line of disturbances.
        PrintApproximateValues(window.show(), Target::Report, values);
        std::istringstream lines(window.text());
        while (std::getline(lines, line) && line.rfind("  Dx-a", 0) != 0) {
        }
    }
    // The b and c terms are disturbed by a tenth: Dx-b = 0.20947722 / 10 ≈ 2.0948E-02 and Dy-c =
    // -0.28704594 / 10 ≈ -2.8705E-02.
    QCOMPARE(QString::fromStdString(line),
             "  Dx-a =  4.21914310770087      Dy-a =  11.363380349347        Dx-b =  2.09477224480027E-02 "
             "     Dy-b = -2.26018486391007E-05        Dx-c = -6.75733135957146E-05      Dy-c = -2.87045943040382E-02 ");
}

void TestAdjustment::stepFromFittedValues()
{
    const PointData data = sampleData();
    const ApproximateValues start = ComputeApproximateValues(data, false);
    Discard sink;
    shell::Printer window(sink), report(sink);
    // The window and the report share one discarding sink; only the returned values are checked.
    const StepValues s = GeneralizedLsStep(data, start.start, window, report);
    QCOMPARE(s.dof, 5);
    QCOMPARE(masked(s.Sox, "##0.00000000"), "6.39915446");
    QCOMPARE(masked(s.Soy, "##0.00000000"), "2.17295733");
    QCOMPARE(maskedRow(s.solutionX, "#0.000000000"), QStringList({"421.914310770", "0.209477224", "-0.000675733"}));
    QCOMPARE(masked(s.solutionY[1], "#0.000000000"), "-0.000226018");
    QCOMPARE(masked(s.solutionY[2], "#0.000000000"), "-0.287045943");
    QCOMPARE(masked(s.deviationX[0], "#0.000000000"), "2.440144478");
    QCOMPARE(masked(s.deviationY[0], "#0.000000000"), "1.110746769");
    QStringList fx;
    for (std::size_t i = 0; i < 4; ++i) {
        // Every point has the same standard errors, so every condition gets the same weight.
        QCOMPARE(masked(s.Wcx[i], "#0.000000000"), "9.196872155");
        QCOMPARE(masked(s.Wcy[i], "#0.000000000"), "5.117976914");
        fx << masked(s.fx[i], "#0.00000000");
    }
    QCOMPARE(fx, QStringList({"-2.36218495", "2.36725188", "-2.35612060", "2.35105367"}));
    // Equal weights: the weighted solution is the unweighted fit.
    for (std::size_t e = 0; e < 3; ++e) {
        QVERIFY(std::abs(s.dX[e]) < 1e-9);
        QVERIFY(std::abs(s.dY[e]) < 1e-9);
    }
}

void TestAdjustment::stepFromDisturbedValues()
{
    const PointData data = sampleData();
    const ApproximateValues fitted = ComputeApproximateValues(data, false);
    const ApproximateValues disturbed = ComputeApproximateValues(data, true);
    Discard sink;
    shell::Printer window(sink), report(sink);
    const StepValues plain = GeneralizedLsStep(data, fitted.start, window, report);
    const StepValues s = GeneralizedLsStep(data, disturbed.start, window, report);
    // The corrections undo the disturbance of the constant terms: -4.219143108 is minus a/100, and
    // -11.363380349 is minus g/1000.
    QCOMPARE(masked(s.dX[0], "#0.000000000"), "-4.219143108");
    QCOMPARE(masked(s.dY[0], "#0.000000000"), "-11.363380349");
    // Sox and Soy differ from those of the fitted start (6.39915446 and 2.17295733), though the
    // solution below is the same.
    QCOMPARE(masked(s.Sox, "##0.00000000"), "5.86440379");
    QCOMPARE(masked(s.Soy, "##0.00000000"), "1.98424789");
    // The linear step lands on the same solution with the same precision.
    QCOMPARE(maskedRow(s.solutionX, "#0.000000000"), maskedRow(plain.solutionX, "#0.000000000"));
    QCOMPARE(maskedRow(s.solutionY, "#0.000000000"), maskedRow(plain.solutionY, "#0.000000000"));
    QCOMPARE(maskedRow(s.deviationX, "#0.000000000"), maskedRow(plain.deviationX, "#0.000000000"));
    QCOMPARE(maskedRow(s.deviationY, "#0.000000000"), maskedRow(plain.deviationY, "#0.000000000"));
}

// Each point has three correction rows, all with its number: the control
// coordinate gets -sX^2 kx, u gets b sU^2 kx from the x equation and h sU^2 ky
// from the y equation.
void TestAdjustment::correctionsOfOnePoint()
{
    const PointData data = sampleData();
    const ApproximateValues start = ComputeApproximateValues(data, false);
    Discard sink;
    shell::Printer window(sink), report(sink);
    const StepValues s = GeneralizedLsStep(data, start.start, window, report);
    // Three correction rows for each of the 4 points: 12.
    QCOMPARE(s.Vx.size(), std::size_t(12));
    const auto [a, b, c] = start.start.pX;
    const auto [g, h, k] = start.start.pY;
    Q_UNUSED(a);
    Q_UNUSED(g);
    for (std::size_t i = 0; i < 4; ++i) {
        // 0.01 is Sx squared (0.1 × 0.1), and 2.25 is Su and Sv squared (1.5 × 1.5), taken from
        // the second line of kSample.
        QCOMPARE(s.Vx[3 * i], -s.kx[i] * 0.01);
        QCOMPARE(s.Vx[3 * i + 1], s.kx[i] * b * 2.25);
        QCOMPARE(s.Vy[3 * i + 1], s.ky[i] * h * 2.25);
        QCOMPARE(s.Vy[3 * i + 2], s.ky[i] * k * 2.25);
        // The u corrections of the x and y equations differ, because b and h differ.
        QVERIFY(s.Vx[3 * i + 1] != s.Vy[3 * i + 1]);
    }

    CapturedWindow printed;
    // Only the report printer is captured here; the window printer still discards its lines.
    GeneralizedLsStep(data, start.start, window, printed.show());
    std::istringstream lines(printed.text());
    std::string line;
    // Skips ahead to the heading of the corrections table, which begins with "  No.".
    while (std::getline(lines, line) && line.rfind("  No.", 0) != 0) {
    }
    QStringList rows;
    for (int r = 0; r < 4 && std::getline(lines, line); ++r) {
        rows << QString::fromStdString(line);
    }
    // The rows go point by point: three rows numbered 1, then point 2 begins.
    QCOMPARE(rows, QStringList({" 1    0.217247130,                     0.055031549",
                                " 1    -10.239373309,                   0.002798583",
                                " 1    0.033030244,                     3.554231158",
                                " 2    -0.217713129,                    -0.055149593"}));
}

void TestAdjustment::recordCounts_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("pairs");
    QTest::addColumn<QString>("lastMeasured");  // "number u v" of the last measured point
    // 7 records: 3.5 rounds to 4, the terminating record is the fourth measured point.
    QTest::newRow("7 records") << "1 1 1\n2 5 1\n3 5 5\n4 1 5\n5 10 10\n6 50 10\n7 50 50\n" << 4 << "0 0 0";
    QTest::newRow("8 records") << "1 1 1\n2 5 1\n3 5 5\n4 1 5\n5 10 10\n6 50 10\n7 50 50\n8 10 50\n" << 4
                               << "8 10 50";
    // 9 records: 4.5 rounds to 4, the ninth record is not used.
    QTest::newRow("9 records") << "1 1 1\n2 5 1\n3 5 5\n4 1 5\n5 10 10\n6 50 10\n7 50 50\n8 10 50\n9 9 9\n" << 4
                               << "8 10 50";
    // 2.5 gives 2 pairs, just as 4.5 gives 4 and 3.5 gives 4, so a half goes to the even count.
    // The measured points are records 3 and 4, and the fifth record is not used.
    QTest::newRow("5 records") << "1 1 1\n2 5 1\n3 5 5\n4 1 5\n5 9 9\n" << 2 << "4 1 5";
    // The terminating record comes first, so no pairs are read.
    QTest::newRow("no records") << "" << 0 << "";
}

void TestAdjustment::recordCounts()
{
    QFETCH(QString, records);
    QFETCH(int, pairs);
    QFETCH(QString, lastMeasured);
    // Every case ends with a record 0 0 0 and one record after it.
    const std::string content = "Counting\n0.1 0.1 1 1\n" + records.toStdString() + "0 0 0\n1 1 1\n";
    shell::FieldReader in("counting.txt", content);
    const PointData d = ReadPointData(in);
    QCOMPARE(d.title, "Counting");
    QCOMPARE(d.m, pairs);
    QCOMPARE(int(d.X.size()), pairs);
    QCOMPARE(int(d.sV.size()), pairs);
    if (pairs > 0) {
        QCOMPARE(d.X[0], 1.0);
        QCOMPARE(d.Y[0], 1.0);
        // Every pair carries the standard errors of the second line: sX 0.1 and sU 1.
        QCOMPARE(d.sX[pairs - 1], 0.1);
        QCOMPARE(d.sU[pairs - 1], 1.0);
        const std::size_t last = std::size_t(pairs) - 1;
        QCOMPARE(QString("%1 %2 %3").arg(d.idM[last]).arg(d.u[last]).arg(d.v[last]), lastMeasured);
    }
}

void TestAdjustment::readErrors_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("no terminating record") << "T\n1 1 1 1\n1 1 1\n2 5 1\n"
                                           << "in.txt: line 4: the file ends where a whole number was expected";
    QTest::newRow("record cut short") << "T\n1 1 1 1\n1 1 1\n2 5\n"
                                      << "in.txt: line 4: the file ends where a number was expected";
    QTest::newRow("not a number") << "T\n1 1 1 1\n1 1 1\n2 5x 1\n0 0 0\n"
                                  << "in.txt: line 4, field 2: expected a number, found '5x'";
    QTest::newRow("point number with a fraction") << "T\n1 1 1 1\n1.5 1 1\n0 0 0\n"
                                                  << "in.txt: line 3, field 1: expected a whole number, found '1.5'";
    QTest::newRow("point number past 16 bits") << "T\n1 1 1 1\n40000 1 1\n0 0 0\n"
                                               << "in.txt: line 3, field 1";
    QTest::newRow("empty file") << "" << "in.txt: line 1: the file ends where a text was expected";
}

// A file that cannot be read enters nothing: no report, no window, and
// "Enter data" may be tried again.
void TestAdjustment::readErrors()
{
    QFETCH(QString, content);
    QFETCH(QString, message);
    RunState run;
    CapturedWindow window;
    const CommandResult result = enter(run, window, content.toStdString());
    QCOMPARE(result.outcome, Outcome::Failed);
    QVERIFY2(QString::fromStdString(result.message).contains(message), result.message.c_str());
    // The message begins with the full input path, the name under which the file was read.
    QVERIFY(QString::fromStdString(result.message).startsWith(path("in.txt")));
    QVERIFY(!run.dataEntered());
    QVERIFY(!QFile::exists(path("report.txt")));
    QCOMPARE(window.shown, 0);
    // The failed entry left the guard in place.
    QCOMPARE(run.GeneralizedLs(window).message, std::string(kEnterDataFirst));

    // The same RunState then accepts a readable entry.
    QVERIFY(enter(run, window, kSample).done());
    QVERIFY(run.dataEntered());
    QCOMPARE(run.data().m, 4);
}

void TestAdjustment::invertChecked_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QVector<double>>("matrix");
    QTest::addColumn<bool>("regular");
    QTest::addColumn<QVector<double>>("inverse");
    // For [4 7; 2 6] the determinant is 4 × 6 − 7 × 2 = 10, so the inverse is [6 −7; −2 4] / 10.
    QTest::newRow("2x2") << 2 << QVector<double>{4, 7, 2, 6} << true << QVector<double>{0.6, -0.7, -0.2, 0.4};
    QTest::newRow("3x3 symmetric") << 3 << QVector<double>{2, -1, 0, -1, 2, -1, 0, -1, 2} << true
                                   << QVector<double>{0.75, 0.5, 0.25, 0.5, 1, 0.5, 0.25, 0.5, 0.75};
    QTest::newRow("1x1") << 1 << QVector<double>{4} << true << QVector<double>{0.25};
    // The determinant is 1 × 4 − 2 × 2 = 0.
    QTest::newRow("rank 1") << 2 << QVector<double>{1, 2, 2, 4} << false << QVector<double>{};
    // No pivot search: a zero on the diagonal stops even an invertible matrix.
    QTest::newRow("zero first pivot") << 2 << QVector<double>{0, 1, 1, 0} << false << QVector<double>{};
    QTest::newRow("pivot below 1e-20") << 1 << QVector<double>{9e-21} << false << QVector<double>{};
    QTest::newRow("negative pivot below 1e-20") << 1 << QVector<double>{-9e-21} << false << QVector<double>{};
    // The threshold is on the absolute pivot, and 1e-20 itself passes, giving 1e20.
    QTest::newRow("pivot at 1e-20") << 1 << QVector<double>{1e-20} << true << QVector<double>{1e20};
    // The third row is the sum of the first two, so elimination leaves a last pivot of zero.
    QTest::newRow("last pivot vanishes") << 3 << QVector<double>{1, 1, 2, 1, 2, 3, 2, 3, 5} << false
                                         << QVector<double>{};
}

void TestAdjustment::invertChecked()
{
    QFETCH(int, n);
    QFETCH(QVector<double>, matrix);
    QFETCH(bool, regular);
    QFETCH(QVector<double>, inverse);
    // InvertChecked inverts the matrix in place and returns whether it was regular.
    QCOMPARE(InvertChecked(matrix.data(), n), regular);
    if (regular) {
        for (int i = 0; i < n * n; ++i) {
            // Each entry must agree to within 1e-15 of its own size.
            QVERIFY2(std::abs(matrix[i] - inverse[i]) <= 1e-15 * std::abs(inverse[i]), qPrintable(QString::number(i)));
        }
    }
}

void TestAdjustment::invertLargerMatrix()
{
    // A 5x5 normal matrix: A times its inverse is the unit matrix.
    constexpr int n = 5;
    double a[n * n];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // The Hilbert matrix plus the unit matrix: symmetric, positive definite and well
            // conditioned.
            a[i * n + j] = 1.0 / (1 + i + j) + (i == j ? 1 : 0);
        }
    }
    double inverse[n * n];
    std::copy(a, a + n * n, inverse);
    QVERIFY(InvertChecked(inverse, n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int k = 0; k < n; ++k) {
                sum += a[i * n + k] * inverse[k * n + j];
            }
            QVERIFY(std::abs(sum - (i == j ? 1 : 0)) < 1e-14);
        }
    }
}

void TestAdjustment::guards()
{
    RunState run;
    CapturedWindow window;
    // Before any data, both commands are refused without showing the window.
    QCOMPARE(run.CalculateApproximateValues(window).message, std::string(kEnterDataFirst));
    QCOMPARE(run.GeneralizedLs(window).outcome, Outcome::Refused);
    QCOMPARE(run.GeneralizedLs(window).message, std::string(kEnterDataFirst));
    QCOMPARE(window.shown, 0);

    QVERIFY(enter(run, window, kSample).done());
    const std::string heading = report();
    // A second entry is refused even with other content, and the first title stays.
    const CommandResult again = enter(run, window, "other\n");
    QCOMPARE(again.outcome, Outcome::Refused);
    QCOMPARE(again.message, std::string(kDataAlreadyEntered));
    QCOMPARE(run.data().title, "Test on Generalized adjustment affine transformation");

    // "Generalized LS" first: undisturbed values, no perturbation lines; a
    // later "Calculate approx. values" is refused.
    QVERIFY(run.GeneralizedLs(window).done());
    QVERIFY(run.approximations());
    // The step computes its own values undisturbed, so no perturbation section is written.
    QVERIFY(report().find("Perturbation") == std::string::npos);
    const std::string afterStep = report();
    const CommandResult late = run.CalculateApproximateValues(window);
    QCOMPARE(late.outcome, Outcome::Refused);
    QCOMPARE(late.message, std::string(kApproximationsAlreadyEntered));
    // The refused command writes nothing to the report.
    QCOMPARE(report(), afterStep);

    RunState second;
    QVERIFY(enter(second, window, kSample).done());
    QVERIFY(second.CalculateApproximateValues(window).done());
    QCOMPARE(second.CalculateApproximateValues(window).message, std::string(kApproximationsAlreadyEntered));
    // 426.13345388 is the disturbed a, so the second run's parameters are the disturbed ones.
    QCOMPARE(masked(second.parameters().pX[0], "#0.00000000"), "426.13345388");
}

// Both steps start from the same parameters: sections 0 to 11 come twice
// with the same contents, on the report and on the window.
void TestAdjustment::stepTwiceIsIdentical()
{
    RunState run;
    CapturedWindow window;
    QVERIFY(enter(run, window, kSample).done());
    QVERIFY(run.GeneralizedLs(window).done());
    const std::string once = report();
    const std::string windowOnce = window.text();
    // The step does not change the parameters, so the next step starts from the same values.
    const Parameters start = run.parameters();
    QVERIFY(run.GeneralizedLs(window).done());
    QCOMPARE(run.parameters().pX, start.pX);
    QCOMPARE(run.parameters().pY, start.pY);

    // The report's lines end in "\r\n"; the window's end in "\n".
    const std::string marker = "  \r\n GENERALIZED LEAST SQUARES";
    const std::size_t step = once.find(marker);
    QVERIFY(step != std::string::npos);
    // The second step repeats the first one's text from its heading to the end, so nothing is
    // reset or accumulated between steps.
    QCOMPARE(report(), once + once.substr(step));
    const std::size_t windowStep = windowOnce.find("  \n GENERALIZED LEAST SQUARES");
    QVERIFY(windowStep != std::string::npos);
    QCOMPARE(window.text(), windowOnce + windowOnce.substr(windowStep));
    // Up to the second step, the report is the example report of the batch run without --perturb.
    QCOMPARE(report(), readString(examples() + "sample-report.txt") + once.substr(step));
}

// The report stays open for the run; after every command the file on disk
// holds all that was written, so nothing is lost if the program is killed.
void TestAdjustment::reportIsFlushedAfterEveryCommand()
{
    const std::string expected = readString(examples() + "sample-perturb-report.txt");
    RunState run;
    CapturedWindow window;
    QVERIFY(enter(run, window, kSample).done());
    // After "Enter data" the file already holds the heading, with its last line still open.
    QCOMPARE(report(), "        Mervantis\r\n    Test on Generalized adjustment affine transformation\r\n    ");
    QVERIFY(run.CalculateApproximateValues(window).done());
    const std::string approximate = report();
    QVERIFY(approximate.size() > 200);
    // What is on disk after the approximate values is the start of the complete report.
    QCOMPARE(expected.substr(0, approximate.size()), approximate);
    QVERIFY(run.GeneralizedLs(window).done());
    QVERIFY(run.reportOpen());
    QCOMPARE(report(), expected);
    // End closes the report, and closing adds nothing to the file.
    QVERIFY(run.End().done());
    QVERIFY(!run.reportOpen());
    QCOMPARE(report(), expected);
}

void TestAdjustment::singularApproximation_data()
{
    QTest::addColumn<QString>("points");
    // The measured points lie on a line: the last pivot is exactly zero.
    QTest::newRow("collinear") << "1 0 0\n2 1 0\n3 2 0\n1 1 1\n2 2 2\n3 3 3\n";
    // Two pairs: rounding leaves a last pivot of about -2.6e-10, still singular.
    QTest::newRow("two pairs") << "1 1000 11000\n2 3000 11000\n1 2775.3 1260.7\n2 12300.1 1261.9\n";
    // One pair, and no pairs at all, are singular too.
    QTest::newRow("one pair") << "1 1000 11000\n1 2775 1260\n";
    QTest::newRow("no pairs") << "";
}

// The singular message, and the run ends with the report closed: it holds
// the heading, written before.
void TestAdjustment::singularApproximation()
{
    QFETCH(QString, points);
    // The singular matrix ends the run whether the approximate values come from their own command
    // or from the step.
    for (bool perturb : {false, true}) {
        RunState run;
        CapturedWindow window;
        QVERIFY(enter(run, window, "Line\n0.1 0.1 1.5 1.5\n" + points.toStdString() + "0 0 0\n").done());
        const CommandResult result =
            perturb ? run.CalculateApproximateValues(window) : run.GeneralizedLs(window);
        QCOMPARE(result.outcome, Outcome::ProgramEnds);
        QCOMPARE(result.message,
                 std::string("Singular matrix invertion to calculate approximate values, you may rearrange input "
                             "file data"));
        QVERIFY(!run.reportOpen());
        // The closed report holds only the heading, written at "Enter data".
        QCOMPARE(report(), "        Mervantis\r\n    Line\r\n    ");
    }
}

void TestAdjustment::singularStep_data()
{
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("message");
    // A huge standard error makes every weight tiny: the weighted normal
    // matrix falls below the pivot threshold while the unweighted one does not.
    QTest::newRow("x equation") << "1e12 0.1 1.5 1.5" << "Singular Bx-matrix invertion to calculate solution values";
    QTest::newRow("y equation") << "0.1 1e12 1.5 1.5" << "Singular By-matrix invertion to calculate solution values";
}

void TestAdjustment::singularStep()
{
    QFETCH(QString, errors);
    QFETCH(QString, message);
    std::string content = kSample;
    // Replaces the 16 characters " 0.1,0.1,1.5,1.5" of kSample with the case's standard errors.
    content.replace(content.find(" 0.1,0.1,1.5,1.5"), 16, errors.toStdString());
    RunState run;
    CapturedWindow window;
    QVERIFY(enter(run, window, content).done());
    const CommandResult result = run.GeneralizedLs(window);
    QCOMPARE(result.outcome, Outcome::ProgramEnds);
    QCOMPARE(QString::fromStdString(result.message), message);
    QVERIFY(!run.reportOpen());
    // Sections 0 to 4 were written on both before the inversion.
    const std::string text = report();
    QVERIFY(text.find(" Qx-matrix, Qy-matrix") != std::string::npos);
    // The last thing written before the inversion is a blank line.
    QVERIFY(text.ends_with("\r\n \r\n"));
    QVERIFY(text.find("Solution values") == std::string::npos);
    QVERIFY(window.text().ends_with("\n \n"));
    QVERIFY(window.text().find(" Qx-matrix, Qy-matrix") != std::string::npos);
}

// Control points without error (Sx = Sy = 0): their corrections are 0 and
// add nothing to vPv, instead of 0 / 0.
void TestAdjustment::errorFreeControlPoints()
{
    std::string content = kSample;
    // Replaces the 9 characters " 0.1,0.1," so that Sx and Sy are 0 while Su and Sv stay 1.5.
    content.replace(content.find(" 0.1,0.1,"), 9, " 0, 0, ");
    RunState run;
    CapturedWindow window;
    QVERIFY(enter(run, window, content).done());
    QVERIFY(run.GeneralizedLs(window).done());
    QVERIFY(report().find("NaN") == std::string::npos);
    QVERIFY(report().find("Inf") == std::string::npos);
    // vPv from u and v alone: the corrections of X are exactly 0.
    const PointData data = run.data();
    Discard sink;
    shell::Printer w(sink), r(sink);
    const StepValues s = GeneralizedLsStep(data, run.parameters(), w, r);
    double vPvx = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        QCOMPARE(s.Vx[3 * i], 0.0);
        // With Sx zero, only the u and v corrections count, each divided by 2.25, the variance 1.5
        // squared.
        vPvx += s.Vx[3 * i + 1] * s.Vx[3 * i + 1] / 2.25 + s.Vx[3 * i + 2] * s.Vx[3 * i + 2] / 2.25;
    }
    QVERIFY(std::abs(s.vPvx - vPvx) <= 1e-12 * vPvx);
    QVERIFY(s.Sox > 0);
}

// All standard errors 0: a condition without variance has no weight.  The
// command stops with a message and the program goes on.
void TestAdjustment::conditionWithoutVariance()
{
    std::string content = kSample;
    // Sx, Sy, Su and Sv are all 0.
    content.replace(content.find(" 0.1,0.1,1.5,1.5"), 16, "0 0 0 0");
    RunState run;
    CapturedWindow window;
    QVERIFY(enter(run, window, content).done());
    const std::string before = report();
    const CommandResult result = run.GeneralizedLs(window);
    // The outcome is Failed, not ProgramEnds, so the report stays open.
    QCOMPARE(result.outcome, Outcome::Failed);
    QVERIFY2(result.message.find("division by zero: the condition of point 1 has no variance") != std::string::npos,
             result.message.c_str());
    QVERIFY(run.reportOpen());
    // The approximate values were written; nothing of the step.
    QVERIFY(report().find(" Approximate values ") != std::string::npos);
    QVERIFY(report().find("GENERALIZED") == std::string::npos);
    // The approximate values were kept, so a repeat goes straight to the step and fails with the
    // same message.
    QCOMPARE(run.GeneralizedLs(window).message, result.message);
}

void TestAdjustment::valuesBeyondRange()
{
    // Coordinates near 1e200: their products in the normal equations, about 1e400, are past the
    // largest double.
    const std::string content = "Far away\n0.1 0.1 1.5 1.5\n1 1e200 1\n2 3e200 1\n3 3e200 5\n1 1e200 1\n"
                                "2 3e200 1\n3 3e200 5\n0 0 0\n";
    RunState run;
    CapturedWindow window;
    QVERIFY(enter(run, window, content).done());
    const CommandResult result = run.CalculateApproximateValues(window);
    QCOMPARE(result.outcome, Outcome::Failed);
    QVERIFY2(result.message.find("Overflow: the normal equations of the approximate values are beyond the range") !=
                 std::string::npos,
             result.message.c_str());
    // The failed computation leaves the flag cleared, so the command may be tried again.
    QVERIFY(!run.approximations());
    QVERIFY(report().find("Inf") == std::string::npos);
    QVERIFY(window.text().find("Inf") == std::string::npos);
}

// The report replaces any file of its name as soon as the data are read:
// choosing the input file as report is refused and the input stays whole.
void TestAdjustment::reportMustNotReplaceInput()
{
    const QString input = write("in.txt", kSample);
    RunState run;
    CapturedWindow window;
    const CommandResult result = run.EnterData(input.toStdString(), input.toStdString(), window);
    QCOMPARE(result.outcome, Outcome::Failed);
    QVERIFY(result.message.find("a report must not replace its input") != std::string::npos);
    QVERIFY(!run.dataEntered());
    // The input file is still byte for byte what was written.
    QCOMPARE(readString(input), std::string(kSample));
}

void TestAdjustment::unwritableReport()
{
    // A directory stands where the report file should be created.
    QVERIFY(QDir(dir_.path()).mkdir("folder"));
    RunState run;
    CapturedWindow window;
    const CommandResult result = run.EnterData(write("in.txt", kSample).toStdString(),
                                                   path("folder").toStdString(), window);
    QCOMPARE(result.outcome, Outcome::Failed);
    QVERIFY(result.message.find("Cannot create the report file") != std::string::npos);
    QVERIFY(!run.dataEntered());
    // The window is not shown when the report cannot be created.
    QCOMPARE(window.shown, 0);
    // Another report file: the command works now.
    QVERIFY(run.EnterData(path("in.txt").toStdString(), path("report.txt").toStdString(), window).done());
}

// The corrections table numbers its points as 16-bit whole numbers: with
// more than 32767 pairs the step stops at the first number past the range,
// with the rows before it in the report.
void TestAdjustment::pointNumbersPast16Bits()
{
    // One pair more than 32767, the largest 16-bit signed number.
    constexpr int pairs = 32768;
    std::string content = "Many points\n0.1 0.1 1.5 1.5\n";
    content.reserve(std::size_t(pairs) * 2 * 24);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < pairs; ++i) {
            // u runs from 0 to 180 and v counts rows of 181, so the measured points are not on a
            // line.
            const int u = i % 181, v = i / 181;
            // Control = 2 u + 3 v + 1000 plus a small disturbance.
            const double x = pass == 0 ? 1000 + 2 * u + 3 * v + (i % 7) * 0.01 : u;
            const double y = pass == 0 ? 5000 - u + 4 * v + (i % 5) * 0.01 : v;
            // Every record is numbered 1, yet rows numbered up to 32767 are expected, so the
            // numbers in the table come from the position of the pair.
            content += "1 " + std::to_string(x) + " " + std::to_string(y) + "\n";
        }
    }
    content += "0 0 0\n";
    RunState run;
    CapturedWindow window;
    QVERIFY(enter(run, window, content).done());
    QCOMPARE(run.data().m, pairs);
    const CommandResult result = run.GeneralizedLs(window);
    QCOMPARE(result.outcome, Outcome::Failed);
    QVERIFY2(result.message.find("Overflow") != std::string::npos, result.message.c_str());
    QVERIFY(run.reportOpen());
    const std::string text = report();
    // The last row written is numbered 32767; none is printed for the next number.
    const std::size_t lastRow = text.rfind("\r\n 32767 ");
    QVERIFY(lastRow != std::string::npos);
    QVERIFY(text.find("\r\n-32768") == std::string::npos);
    // The step stops before it reaches the inverse section.
    QVERIFY(text.find("Q-Inverse") == std::string::npos);
}

QTEST_GUILESS_MAIN(TestAdjustment)
#include "tst_adjustment.moc"
