// Newton's iteration for the n-th root without the window: the log lines as
// printed, the outputs, and every way a run can stop.
#include "root.h"

#include <QtTest>

using namespace dorvel;

namespace {

struct LineSink : shell::TextSink {
    QStringList lines;
    std::string open;
    void write(std::string_view chars) override { open.append(chars); }
    void endLine() override
    {
        lines << QString::fromStdString(open);
        open.clear();
    }
};

QStringList printed(const RootRun& run)
{
    LineSink sink;
    shell::Printer out(sink);
    for (const Iteration& step : run.log) {
        PrintIteration(out, step);
    }
    return sink.lines;
}

// The boxes' start texts with some replaced: "a=-8 n=3 x0=1_5".
RootInput input(const QString& changes)
{
    RootInput in;
    for (const QString& change : changes.split(' ', Qt::SkipEmptyParts)) {
        const QString key = change.section('=', 0, 0);
        // '_' stands for a blank inside a typed text.
        const std::string value = change.section('=', 1).replace('_', ' ').toStdString();
        if (key == "a") in.a.text = value;
        else if (key == "n") in.n.text = value;
        else if (key == "tol") in.tolerance.text = value;
        else if (key == "x0") in.start.text = value;
        else if (key == "max") in.maxIterations.text = value;
        else qFatal("unknown box %s", qPrintable(key));
    }
    return in;
}

}  // namespace

class TestRoot : public QObject {
    Q_OBJECT
private slots:
    void defaultRun();
    void runs_data();
    void runs();
    void stops_data();
    void stops();
    void refusals_data();
    void refusals();
    void theLogHasALimit();
};

void TestRoot::defaultRun()
{
    const RootRun run = ComputeRoot(RootInput{});
    QVERIFY(run.ok());
    QCOMPARE(printed(run), QStringList({
                               "  Iteration #  1  x = 4.000000 Delta = 3.000000",
                               "  Iteration #  2  x = 2.875000 Delta = -1.125000",
                               "  Iteration #  3  x = 2.654891 Delta = -0.220109",
                               "  Iteration #  4  x = 2.645767 Delta = -0.009124",
                               "  Iteration #  5  x = 2.645751 Delta = -0.000016",
                               "  Iteration #  6  x = 2.645751 Delta = 0.000000",
                           }));
    // The sixth correction is about -5e-11: below the tolerance, printed as zero.
    QVERIFY(run.log[5].delta < 0 && run.log[5].delta > -1e-10);
    QCOMPARE(QString::fromStdString(RootText(run.output->root)), "2.645751");
    QCOMPARE(QString::fromStdString(RootText(run.output->power)), "7.000000");
    QCOMPARE(run.output->root, std::sqrt(7.0));
}

void TestRoot::runs_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("power");
    QTest::newRow("a = 0") << "a=0" << 0 << "" << "0.000000" << "0.000000";
    QTest::newRow("cube root of -8") << "a=-8 n=3" << 2 << "  Iteration #  2  x = -2.000000 Delta = 0.000000"
                                     << "-2.000000" << "-8.000000";
    QTest::newRow("cube root of 27") << "a=27 n=3" << 8 << "  Iteration #  8  x = 3.000000 Delta = -0.000001"
                                     << "3.000000" << "27.000000";
    QTest::newRow("n = 1") << "a=5 n=1" << 2 << "  Iteration #  2  x = 5.000000 Delta = 0.000000" << "5.000000"
                           << "5.000000";
    QTest::newRow("n = 0.5 squares") << "a=3 n=0.5" << 5 << "  Iteration #  5  x = 9.000000 Delta = 0.000003"
                                     << "9.000000" << "3.000000";
    QTest::newRow("n = -1 inverts") << "a=4 n=-1 x0=0.1" << 6 << "  Iteration #  6  x = 0.250000 Delta = 0.000000"
                                    << "0.250000" << "4.000000";
    QTest::newRow("six corrections allowed") << "max=6" << 6 << "  Iteration #  6  x = 2.645751 Delta = 0.000000"
                                             << "2.645751" << "7.000000";
    QTest::newRow("coarse tolerance") << "tol=0.1" << 4 << "  Iteration #  4  x = 2.645767 Delta = -0.009124"
                                      << "2.645767" << "7.000083";
    QTest::newRow("start above the root") << "x0=100" << 9
                                          << "  Iteration #  9  x = 2.645751 Delta = -0.000007" << "2.645751"
                                          << "7.000000";
}

void TestRoot::runs()
{
    QFETCH(QString, changes);
    QFETCH(int, lines);
    QFETCH(QString, lastLine);
    const RootRun run = ComputeRoot(input(changes));
    QVERIFY2(run.ok(), run.error ? run.error->what() : "");
    const QStringList log = printed(run);
    QCOMPARE(log.size(), lines);
    if (lines > 0) {
        QCOMPARE(log.back(), lastLine);
    }
    QTEST(QString::fromStdString(RootText(run.output->root)), "root");
    QTEST(QString::fromStdString(RootText(run.output->power)), "power");
}

void TestRoot::stops_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("lines");  // log lines kept
    QTest::addColumn<QString>("message");
    QTest::newRow("five corrections are not enough") << "max=5" << 5 << "No convergency";
    QTest::newRow("no real square root of -7") << "a=-7" << 100 << "No convergency";
    QTest::newRow("x0 = 0 divides by zero")
        << "x0=0" << 0
        << "Arithmetic error: division by zero in iteration 1: n x^(n-1) is 0 at x = 0; start from another "
           "approximate value [Xo]";
    QTest::newRow("0 to a negative power")
        << "n=0.5 x0=0" << 0 << "Arithmetic error: division by zero in iteration 1: 0 raised to the negative power -0.5";
    QTest::newRow("negative base, fractional exponent")
        << "a=-8 n=1.5" << 1
        << "Arithmetic error: in iteration 2, -5 raised to the power 1.5 has no real value (a negative number to a "
           "power that is not whole)";
    QTest::newRow("negative start, fractional exponent")
        << "n=2.5 x0=-1" << 0
        << "Arithmetic error: in iteration 1, -1 raised to the power 2.5 has no real value (a negative number to a "
           "power that is not whole)";
    QTest::newRow("power beyond reals") << "a=1e300 n=100" << 1
                                        << "Overflow: in iteration 2, 1E+298 raised to the power 100 is beyond the "
                                           "range of a real";
    QTest::newRow("correction beyond reals") << "a=-1e308 n=1 x0=1e308" << 0
                                             << "Overflow: in iteration 1, the correction is beyond the range of a real";
    QTest::newRow("verification of a = 0 with n < 0")
        << "a=0 n=-2" << 0 << "Arithmetic error: division by zero in the verification: 0 raised to the negative power -2";
}

// Typed values the iteration cannot use are refused before any correction,
// naming the box; a typing slip is never read as a number.
void TestRoot::refusals_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::newRow("a letters") << "a=abc" << "a" << "a: \"abc\" is not a number";
    QTest::newRow("a empty") << "a=" << "a" << "a: the box is empty";
    QTest::newRow("a decimal comma") << "a=1,96" << "a" << "a: \"1,96\": use a point as the decimal separator";
    QTest::newRow("a beyond reals") << "a=1e999" << "a" << "a: \"1e999\" is beyond the range of a real";
    QTest::newRow("n letters") << "n=abc" << "n" << "n: \"abc\" is not a number";
    QTest::newRow("n zero") << "n=0" << "n" << "n: \"0\" must not be 0";
    QTest::newRow("n zero with a = 0") << "a=0 n=0.0" << "n" << "n: \"0.0\" must not be 0";
    QTest::newRow("tolerance 0") << "tol=0" << "tolerance" << "tolerance: \"0\" must be above 0";
    QTest::newRow("tolerance negative") << "tol=-1" << "tolerance" << "tolerance: \"-1\" must be above 0";
    QTest::newRow("x0 blank inside") << "x0=1_5" << "x0" << "x0: \"1 5\" has a blank inside the number";
    QTest::newRow("maximum 0") << "max=0" << "maximum" << "maximum: \"0\" must be between 1 and 2147483647";
    QTest::newRow("maximum negative") << "max=-3" << "maximum" << "maximum: \"-3\" must be between 1 and 2147483647";
    QTest::newRow("maximum 2.5") << "max=2.5" << "maximum" << "maximum: \"2.5\" is not a whole number";
    QTest::newRow("maximum words") << "max=many" << "maximum" << "maximum: \"many\" is not a number";
    QTest::newRow("maximum beyond 32 bits")
        << "max=1e10" << "maximum" << "maximum: \"1e10\" must be between 1 and 2147483647";
    // The first box in screen order is named when several are wrong.
    QTest::newRow("first wrong box") << "n=abc tol=0" << "n" << "n: \"abc\" is not a number";
}

void TestRoot::refusals()
{
    QFETCH(QString, changes);
    QFETCH(QString, box);
    QFETCH(QString, message);
    const RootRun run = ComputeRoot(input(changes));
    QVERIFY(!run.ok());
    QCOMPARE(run.error->kind(), shell::Error::Kind::Typed);
    QCOMPARE(QString::fromStdString(run.error->box()), box);
    QCOMPARE(QString::fromStdString(run.error->what()), message);
    QVERIFY(run.log.empty());
    QVERIFY(!run.output);
}

void TestRoot::stops()
{
    QFETCH(QString, changes);
    QFETCH(int, lines);
    QFETCH(QString, message);
    const RootRun run = ComputeRoot(input(changes));
    QVERIFY(!run.ok());
    QCOMPARE(QString::fromStdString(run.error->what()), message);
    QCOMPARE(int(run.log.size()), lines);
    QVERIFY(!run.output);
    for (std::size_t k = 0; k < run.log.size(); ++k) {
        QCOMPARE(run.log[k].k, std::int64_t(k + 1));
    }
}

// A maximum of a billion with a run that never converges stops after a
// million corrections instead of exhausting the memory.
void TestRoot::theLogHasALimit()
{
    const RootRun run = ComputeRoot(input("a=-7 max=1000000000"));
    QCOMPARE(QString::fromStdString(run.error->what()),
             "No convergency in 1000000 iterations (the most the log holds)");
    QCOMPARE(std::int64_t(run.log.size()), kLogLimit);
    // Exactly at the limit the plain message stands.
    const RootRun atLimit = ComputeRoot(input("a=-7 max=1000000"));
    QCOMPARE(QString::fromStdString(atLimit.error->what()), "No convergency");
    QCOMPARE(std::int64_t(atLimit.log.size()), kLogLimit);
}

QTEST_APPLESS_MAIN(TestRoot)
#include "tst_root.moc"
