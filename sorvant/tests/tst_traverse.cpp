// The traverse adjustment without its window: the worked example byte for
// byte, its figures, the smallest traverse, and every way a run can stop.
#include "angles.h"
#include "traverse.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

using namespace sorvant;
using suitetest::readString;

namespace {

QString examples() { return suitetest::examplesDir("sorvant"); }

// 4·atan(1) is π, so this is π/180, the radians in one degree; dividing an angle in radians by it
// gives degrees, e.g. (π/2) / kDegree = 90.
const double kDegree = 4.0 * std::atan(1.0) / 180.0;

// An input file built from its parts; by default the worked example.
struct InputFile {
    std::string title = "Traverse adjustment by the condition method";
    // Per the help text, the angle standard error in seconds, then the distance accuracy K; a
    // distance d gets standard error d / K.
    std::string errors = "20, 8000";
    // Four points P1 to P4 as X, Y pairs; turnedForesight takes indices 4–5 as the end station P3
    // and 6–7 as the foresight P4.
    std::array<double, 8> control{1005.68, 2419.11, 2263.51, 1297.64, 2978.62, 2383.66, 1005.68, 2419.11};
    // Each record is an angle in D.MMSS form and a distance; the last record's distance is 0 and
    // is not used.
    std::vector<std::string> records{"35.2837, 521.70", "136.2454, 598.32", "336.3419, 770.77", "135.5750, 686.48",
                                     "34.5150, 0"};
    // When false, the terminating "0, 0" record is left off, so the file ends early.
    bool terminated = true;

    std::string text() const
    {
        std::string s = title + "\n" + errors + "\n";
        char number[40];
        for (std::size_t i = 0; i < control.size(); ++i) {
            // Seventeen significant digits bring every double back unchanged when read, so the
            // built file gives the same report as the stored example file.
            std::snprintf(number, sizeof number, "%.17g", control[i]);
            s += number;
            s += i + 1 < control.size() ? "," : "\n";
        }
        for (const std::string& r : records) {
            s += r + "\n";
        }
        if (terminated) {
            s += "0, 0\n";
        }
        return s;
    }

    // The foresight P4 turned about the end station P3 by `degrees`
    // (clockwise, as azimuths count) and the closing angle replaced: the
    // same traverse closing on another foresight.
    InputFile turnedForesight(double degrees, const std::string& closingRecord) const
    {
        // The rotation keeps the distance P3–P4. With dx = r sin θ and dy = r cos θ, the new
        // differences are r sin(θ + a) and r cos(θ + a), so the azimuth grows by `degrees`. For
        // example, north (0, 1) turned by 90 becomes east (1, 0).
        InputFile f = *this;
        const double a = degrees * kDegree;
        const double dx = control[6] - control[4];
        const double dy = control[7] - control[5];
        f.control[6] = control[4] + (dx * std::cos(a) + dy * std::sin(a));
        f.control[7] = control[5] + (dy * std::cos(a) - dx * std::sin(a));
        // The closing angle has to turn with the foresight, or the traverse no longer closes.
        f.records.back() = closingRecord;
        return f;
    }
};

}  // namespace

// dir_ lives as long as this object, so in.txt and report.txt carry over from one test function to
// the next; each test writes whatever it later compares.
class TestTraverse : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and fails it if the temporary directory could not be made.
    void init() { QVERIFY(dir_.isValid()); }
    void workedExampleReport();
    void workedExampleFigures();
    void thirdAzimuthIsReducedTwice();
    void lastDistanceIsNotUsed();
    void smallestTraverse();
    void rerunReplacesReport();
    void foresightNearNorth();
    void closingAngleShortInBinary();
    void failures_data();
    void failures();
    void missingInput();
    void unwritableReport();
    void tooManyStations();
    void inversion();
    void azimuthQuadrants_data();
    void azimuthQuadrants();
    void helpLines();

private:
    // Writes the input to in.txt, then adjusts it with report.txt as the report, writing over any
    // earlier report.
    TraverseRun runOn(const std::string& content)
    {
        suitetest::writeFixture(dir_, "in.txt", content);
        return AdjustTraverse(path("in.txt").toStdString(), path("report.txt").toStdString());
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    std::string report() const { return readString(path("report.txt")); }

    QTemporaryDir dir_;
};

// Checks the stored worked example against its stored report byte for byte, then shows that
// InputFile's defaults rebuild the same input.
void TestTraverse::workedExampleReport()
{
    const TraverseRun run =
        AdjustTraverse((examples() + "traverse.txt").toStdString(), path("report.txt").toStdString());
    QVERIFY2(run.ok(), run.error ? run.error->what() : "");
    const std::string expected = readString(examples() + "traverse-report.txt");
    // Guards against an empty or cut-short expected file, which would make the comparisons
    // meaningless.
    QVERIFY(expected.size() > 2000);
    QCOMPARE(report(), expected);
    // The same file built here (control points written to 17 digits).
    QVERIFY(runOn(InputFile().text()).ok());
    QCOMPARE(report(), expected);
}

// Each figure is scaled and rounded to an integer so the comparisons are exact at a chosen
// precision.
void TestTraverse::workedExampleFigures()
{
    const TraverseRun run = runOn(InputFile().text());
    QVERIFY(run.ok());
    QCOMPARE(run.stations, 5);
    // Azimuths are in radians, compared to 1e-7 degree: 1317199111 stands for 131.7199111°.
    QCOMPARE(qRound64(*run.backsightAzimuth / kDegree * 1e7), qint64(1317199111));
    QCOMPARE(qRound64(*run.foresightAzimuth / kDegree * 1e7), qint64(2710293860));
    // Misclosure w(1) is in radians, kept to 1e-8.
    QCOMPARE(qRound64((*run.misclosures)[0] * 1e8), qint64(31081));
    QCOMPARE(qRound64((*run.misclosures)[1] * 1e8), qint64(27235546));
    QCOMPARE(qRound64((*run.misclosures)[2] * 1e8), qint64(-4678315));
    QList<qint64> angles, distances;
    double sum = 0.0;
    // Angle corrections are in seconds, kept to hundredths: 2087 is 20.87".
    for (double v : run.angleCorrections) {
        angles << qRound64(v * 100);
        sum += v;
    }
    // Distance corrections are kept to 1e-4 feet: 408 is 0.0408. There are four of them for five
    // stations, because the last distance is not used.
    for (double v : run.distanceCorrections) {
        distances << qRound64(v * 10000);
    }
    QCOMPARE(angles, QList<qint64>({2087, 1131, -430, 1441, 2181}));
    QCOMPARE(distances, QList<qint64>({408, 24, 460, 903}));
    // The angle corrections close the azimuth: their sum is w(1) in seconds.
    QVERIFY(std::fabs(sum - (*run.misclosures)[0] / kDegree * 3600) < 1e-6);
    QCOMPARE(qRound64(*run.sigma0 * 1e6), qint64(1276757));
    QCOMPARE(int(run.adjusted.size()), 5);
    // adjusted[4] is the end station, which lands on P3 (2978.62, 2383.66). adjusted[0] is the
    // start station P2, whose X is 2263.51.
    QCOMPARE(qRound64(run.adjusted[4].x * 1e4), qint64(29786200));
    QCOMPARE(qRound64(run.adjusted[4].y * 1e4), qint64(23836600));
    QCOMPARE(qRound64(run.adjusted[0].x * 1e4), qint64(22635100));
}

// Angle 3 (336 deg 34' 19") takes the first-pass azimuth past 4 pi: two
// reductions bring it to 100 deg 11', which the sine and cosine of
// distance 3 in the condition rows show.
void TestTraverse::thirdAzimuthIsReducedTwice()
{
    QVERIFY(runOn(InputFile().text()).ok());
    // The report's lines end in CR LF, so it is split on both characters.
    const QStringList lines = QString::fromStdString(report()).split("\r\n");
    const int first = int(lines.indexOf(" The A-matrix "));
    QVERIFY(first > 0);
    const QString distance3 = lines[first + 7];  // after angle 1, distance 1, angle 2, distance 2, angle 3
    QVERIFY2(distance3.startsWith(" 3    000000.0000000, "), qPrintable(distance3));
    // mid(6) drops the station prefix; the remaining fields are the zero coefficient, the sine and
    // the cosine. atan2(sine, cosine) gives back the azimuth.
    const QStringList r = distance3.mid(6).split(", ");
    const double azimuth = std::atan2(r[1].toDouble(), r[2].toDouble()) / kDegree;
    // Truncating to whole degrees, then to whole minutes of the rest, checks 100° 11'.
    QCOMPARE(int(azimuth), 100);
    QCOMPARE(int((azimuth - 100) * 60), 11);
}

void TestTraverse::lastDistanceIsNotUsed()
{
    InputFile f;
    // A nonzero last distance still gives a report identical to the example, so that distance
    // takes no part.
    f.records.back() = "34.5150, 987.65";
    QVERIFY(runOn(f.text()).ok());
    QCOMPARE(report(), readString(examples() + "traverse-report.txt"));
    // Nor checked: its standard error d / K may pass the range of a real.
    f.errors = "20, 0.5";
    f.records.back() = "34.5150, 0";
    QVERIFY(runOn(f.text()).ok());
    const std::string withZero = report();
    // With K = 0.5 its standard error would be 1.7e308 / 0.5 = 3.4e308, past the largest double
    // (about 1.8e308); the run still succeeds.
    f.records.back() = "34.5150, 1.7e308";
    const TraverseRun run = runOn(f.text());
    QVERIFY2(run.ok(), run.error ? run.error->what() : "");
    QCOMPARE(report(), withZero);
}

// Two stations: two angles and one distance, three observations for three
// conditions.  The adjustment closes the traverse on the end station.
void TestTraverse::smallestTraverse()
{
    InputFile f;
    f.title = "Two stations";
    // P1 (900, 800), P2 (1000, 1000), P3 (1300, 1400), P4 (1600, 1500). The leg P2–P3 has
    // differences (300, 400), so its length is 500.
    f.control = {900, 800, 1000, 1000, 1300, 1400, 1600, 1500};
    const double toP1 = Azimuth(-100, -200) / kDegree;
    const double toP3 = Azimuth(300, 400) / kDegree;
    const double toP4 = Azimuth(300, 100) / kDegree;
    // Adding 360 keeps the angles positive. P2→P1 has azimuth about 206.57° and P2→P3 about
    // 36.87°, so angle1 is about 190.31°. P3→P4 is about 71.57° and P3→P2 about 216.87°, so angle2
    // is about 214.70°.
    const double angle1 = toP3 - toP1 + 360;
    const double angle2 = toP4 - (toP3 + 180) + 360;
    char record[80];
    f.records.clear();
    // Known errors are put in: +10" on angle 1, −5" on angle 2 and +0.03 on the 500-foot leg. The
    // report's correction columns must show these taken back.
    std::snprintf(record, sizeof record, "%.10f, 500.03", DegreesToDms(angle1 + 10 / 3600.0));
    f.records.push_back(record);
    // As the last record, its distance may be 0.
    std::snprintf(record, sizeof record, "%.10f, 0", DegreesToDms(angle2 - 5 / 3600.0));
    f.records.push_back(record);

    const TraverseRun run = runOn(f.text());
    QVERIFY2(run.ok(), run.error ? run.error->what() : "");
    QCOMPARE(run.stations, 2);
    QCOMPARE(int(run.adjusted.size()), 2);
    // adjusted[1] is the end station, which must land on P3 within 5e-5.
    QVERIFY(std::fabs(run.adjusted[1].x - 1300) < 5e-5);
    QVERIFY(std::fabs(run.adjusted[1].y - 1400) < 5e-5);
    QVERIFY(std::fabs(run.distanceCorrections[0] + 0.03) < 1e-3);
    QVERIFY(*run.sigma0 > 0);
    const QStringList lines = QString::fromStdString(report()).split("\r\n");
    // All eight sections: 43 lines, each ended by CR LF, the closing angle
    // on its own line of the table.
    QCOMPARE(lines.size(), 44);
    // lines[42] is the last report line; split leaves an empty piece after its final CR LF.
    QVERIFY(lines[42].startsWith("  R.M.S. Error of distances [feet]: "));
    // The observations take back exactly what was added to them.
    QVERIFY2(lines[29].startsWith(" 1    190.182745     -10.00  500.0300      -0.0300   "), qPrintable(lines[29]));
    QVERIFY2(lines[30].startsWith(" 2    214.413755        5.00       "), qPrintable(lines[30]));
}

void TestTraverse::rerunReplacesReport()
{
    // The 20000-byte placeholder is longer than any report here, so a report written over it
    // without truncation would keep trailing 'x' bytes and differ.
    QVERIFY(suitetest::writeFile(path("report.txt"), std::string(20000, 'x')));
    QVERIFY(runOn(InputFile().text()).ok());
    const std::string first = report();
    QVERIFY(runOn(InputFile().text()).ok());
    QCOMPARE(report(), first);
    QCOMPARE(first, readString(examples() + "traverse-report.txt"));
}

// The same traverse closing on a foresight just east of north, while the
// azimuth carried along it ends just west of north: the misclosure is the
// small angle between them, not a full turn less.
void TestTraverse::foresightNearNorth()
{
    const TraverseRun example = runOn(InputFile().text());
    // The example's foresight azimuth is about 271.0294°. Turned by 88° 59' it becomes about
    // 0.0127°, just east of north. The closing angle 34° 51' 50" + 88° 59' gives 123° 50' 50",
    // written 123.5050.
    const InputFile turned = InputFile().turnedForesight(88 + 59 / 60.0, "123.5050, 0");
    const TraverseRun run = runOn(turned.text());
    QVERIFY2(run.ok(), run.error ? run.error->what() : "");
    QVERIFY(*run.foresightAzimuth < 0.5 * kDegree);
    // The misclosure must match the example's to 1e-12, not differ by 2π.
    QVERIFY(std::fabs((*run.misclosures)[0] - (*example.misclosures)[0]) < 1e-12);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(std::fabs(run.angleCorrections[i] - example.angleCorrections[i]) < 1e-6);
    }
    QVERIFY(std::fabs(*run.sigma0 - *example.sigma0) < 1e-9);
    // The end station still adjusts onto P3, whose coordinates are unchanged by the turn.
    QVERIFY(std::fabs(run.adjusted[4].x - 2978.62) < 5e-5);
    QVERIFY(std::fabs(run.adjusted[4].y - 2383.66) < 5e-5);
}

// A closing angle of 34 deg 15' written 34.15, which binary holds as
// 34.14999999999999858: it is read as 34 deg 15', not refused, and the
// traverse closing on the foresight turned to match adjusts as the example.
void TestTraverse::closingAngleShortInBinary()
{
    // Confirms the premise: the minutes part of 34.15 computes to just under 15.
    QVERIFY((34.15 - 34) * 100 < 15);
    const TraverseRun example = runOn(InputFile().text());
    // Turning back by 36' 50" takes the closing angle from 34° 51' 50" to exactly 34° 15' 00".
    const InputFile turned = InputFile().turnedForesight(-(36 / 60.0 + 50 / 3600.0), "34.15, 0");
    const TraverseRun run = runOn(turned.text());
    QVERIFY2(run.ok(), run.error ? run.error->what() : "");
    QVERIFY(std::fabs(*run.sigma0 - *example.sigma0) < 1e-9);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(std::fabs(run.angleCorrections[i] - example.angleCorrections[i]) < 1e-6);
    }
    // The report shows the observed angle as 34.150000 and station 5 keeps the example's 21.81"
    // correction.
    QVERIFY(QString::fromStdString(report()).contains("\r\n 5    34.150000         21.81 "));
}

void TestTraverse::failures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");  // the whole message, or its end after the file name
    QTest::addColumn<QString>("report");   // "untouched" or "empty"

    // Builds the worked example, applies one change and returns its text, so each row differs from
    // good input in one place only.
    const auto with = [](auto change) {
        InputFile f;
        change(f);
        return QByteArray::fromStdString(f.text());
    };
    const QString dependent = "the condition equations are dependent: pivot %1 of the M-matrix is 0 (a traverse "
                              "needs at least two stations, legs of nonzero length and nonzero standard errors)";

    // Setting P1's Y equal to P2's gives a backsight with Dy = 0, which Azimuth refuses.
    QTest::newRow("backsight without Y difference")
        << with([](InputFile& f) { f.control[1] = f.control[3]; }) << kAzimuthRefused << "empty";
    QTest::newRow("foresight without Y difference")
        << with([](InputFile& f) { f.control[7] = f.control[5]; }) << kAzimuthRefused << "empty";
    QTest::newRow("angle with 60 minutes")
        << with([](InputFile& f) { f.records[2] = "336.6019, 770.77"; })
        << QString(": line 6, field 1: the angle 336.6019 at station 3: ") + kAngleRefused << "empty";
    QTest::newRow("angle with 60 seconds")
        << with([](InputFile& f) { f.records[4] = "34.5160, 0"; })
        << QString(": line 8, field 1: the angle 34.516 at station 5: ") + kAngleRefused << "empty";
    // Whole degrees of 40000 do not fit the 16-bit range, so this is reported on its line.
    QTest::newRow("angle beyond 16-bit degrees")
        << with([](InputFile& f) { f.records[1] = "40000.1, 598.32"; })
        << ": line 5: Overflow: the angle 40000.1 has whole degrees outside -32768 to 32767"
        << "untouched";
    QTest::newRow("ends before the control points")
        << QByteArray("Title\n20, 8000\n1005.68,2419.11,2263.51\n")
        << ": line 3: the file ends where a number was expected" << "untouched";
    QTest::newRow("ends before the terminating record")
        << with([](InputFile& f) { f.terminated = false; })
        << ": line 8: the file ends where a number was expected" << "untouched";
    QTest::newRow("not a number") << with([](InputFile& f) { f.records[1] = "136.2454, 59B.32"; })
                                  << ": line 5, field 2: expected a number, found '59B.32'" << "untouched";
    QTest::newRow("no station") << with([](InputFile& f) { f.records.clear(); })
                                << ": no observation record before the terminating record 0, 0" << "untouched";
    QTest::newRow("distance 0 before the last")
        << with([](InputFile& f) { f.records[1] = "136.2454, 0"; })
        << ": line 5: distance 2 is 0, so its standard error d / K is 0 and the leg cannot be adjusted; only "
           "the last record's distance may be 0"
        << "untouched";
    QTest::newRow("all distances 0") << with([](InputFile& f) {
        for (std::string& r : f.records) {
            r = r.substr(0, r.find(',')) + ", 0";
        }
    }) << ": line 4: distance 1 is 0, so its standard error d / K is 0 and the leg cannot be adjusted; only "
          "the last record's distance may be 0"
       << "untouched";
    QTest::newRow("K is 0") << with([](InputFile& f) { f.errors = "20, 0"; })
                            << ": line 2: the distance accuracy K is 0, but the standard error of a distance d is d / K"
                            << "untouched";
    // With a single record the M-matrix meets a zero pivot at position 2.
    QTest::newRow("one station") << with([](InputFile& f) { f.records = {"34.5150, 0"}; })
                                 << "Arithmetic error: " + dependent.arg(2) << "untouched";
    // A zero angle standard error already gives a zero first pivot.
    QTest::newRow("sigma-angle 0") << with([](InputFile& f) { f.errors = "0, 8000"; })
                                   << "Arithmetic error: " + dependent.arg(1) << "untouched";

    // Numbers past what the adjustment can carry.  "%1" stands for the file.
    const auto distances = [](const char* d) {
        return [d](InputFile& f) {
            for (std::size_t i = 0; i + 1 < f.records.size(); ++i) {
                f.records[i] = f.records[i].substr(0, f.records[i].find(',')) + ", " + d;
            }
        };
    };
    // 1e100 / 8000 = 1.25e96 feet, and (1.25e96)^4 is about 2.4e384, past the doubles.
    QTest::newRow("distances of 1e100")
        << with(distances("1e100"))
        << "Overflow: %1: the fourth power of the standard error of distance 1 (1.25E+96 feet) is beyond the range "
           "of a real"
        << "untouched";
    QTest::newRow("sigma-angle 1e100") << with([](InputFile& f) { f.errors = "1e100, 8000"; })
                                       << "Overflow: %1: the fourth power of the standard error of angle 1 (1E+100 "
                                          "seconds) is beyond the range of a real"
                                       << "untouched";
    // Only distance 3 is too large, so its index and 1e300 / 8000 = 1.25e296 appear in the
    // message.
    QTest::newRow("one distance of 1e300")
        << with([](InputFile& f) { f.records[2] = "336.3419, 1e300"; })
        << "Overflow: %1: the fourth power of the standard error of distance 3 (1.25E+296 feet) is beyond the "
           "range of a real"
        << "untouched";
    // 521.70 / 1e-306 is about 5.2e308, so the division itself overflows and the message names the
    // record's line.
    QTest::newRow("K of 1e-306") << with([](InputFile& f) { f.errors = "20, 1e-306"; })
                                 << "Overflow: %1: line 4: the standard error d / K of distance 1 is beyond the "
                                    "range of a real"
                                 << "untouched";
    // 521.70 / 1e-300 = 5.217e302 is finite, but its fourth power is not, so a later check reports
    // it.
    QTest::newRow("K of 1e-300") << with([](InputFile& f) { f.errors = "20, 1e-300"; })
                                 << "Overflow: %1: the fourth power of the standard error of distance 1 (5.217E+302 "
                                    "feet) is beyond the range of a real"
                                 << "untouched";
    // The X difference 1e308 − (−1e308) = 2e308 exceeds the largest double.
    QTest::newRow("control line past the reals") << with([](InputFile& f) {
        f.control[0] = -1e308;
        f.control[2] = 1e308;
    }) << "Overflow: %1: the coordinate difference from P1 to P2 is beyond the range of a real"
       << "untouched";
    // Each standard error, 1.7e308 / 8000, already has an overflowing fourth power. Yet the summed
    // legs overflow the Y misclosure, and that is what gets reported.
    QTest::newRow("legs past the reals") << with(distances("1.7e308"))
                                         << "Overflow: %1: the Y misclosure is beyond the range of a real"
                                         << "untouched";
}

// Each row starts from an existing report, so the test can tell untouched, emptied and rewritten
// apart.
void TestTraverse::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QString, report);
    const std::string old = "an earlier report\r\n";
    QVERIFY(suitetest::writeFile(path("report.txt"), old));

    const TraverseRun run = runOn(content.toStdString());
    QVERIFY(!run.ok());
    const QString what = run.error->what();
    // "%1" marks where the input path goes. Other messages either begin with the path, which is
    // dropped before comparing, or carry no path at all.
    if (message.contains("%1")) {
        QCOMPARE(what, message.arg(path("in.txt")));
    } else if (what.startsWith(path("in.txt"))) {
        QCOMPARE(what.mid(path("in.txt").size()), message);
    } else {
        QCOMPARE(what, message);
    }

    const std::string written = this->report();
    // Whatever stays in the report must not show a non-finite number.
    QVERIFY2(!suitetest::showsNonFinite(QString::fromStdString(written)), written.c_str());
    // Only the two refusals that stop the run before its first section
    // leave the report created and empty; any other stop leaves the earlier
    // report as it was.
    QCOMPARE(written, report == "empty" ? std::string() : old);
    // Nothing is left open: the next run with good data writes its report.
    QVERIFY(runOn(InputFile().text()).ok());
    QCOMPARE(this->report(), readString(examples() + "traverse-report.txt"));
}

void TestTraverse::missingInput()
{
    // When the input cannot be opened, the report file must not even be created.
    const TraverseRun run =
        AdjustTraverse(path("none.txt").toStdString(), path("unwritten.txt").toStdString());
    QVERIFY(!run.ok());
    QCOMPARE(QString(run.error->what()), "Cannot open the input file '" + path("none.txt") +
                                             "': No such file or directory");
    QVERIFY(!QFile::exists(path("unwritten.txt")));
}

void TestTraverse::unwritableReport()
{
    QVERIFY(QDir(dir_.path()).mkdir("folder"));
    QVERIFY(suitetest::writeFile(path("in.txt"), InputFile().text()));
    // The report path names a directory, so creating the report fails.
    const TraverseRun run = AdjustTraverse(path("in.txt").toStdString(), path("folder").toStdString());
    QVERIFY(!run.ok());
    QVERIFY2(QString(run.error->what()).startsWith("Cannot create the report file '" + path("folder") + "'"),
             run.error->what());
}

void TestTraverse::tooManyStations()
{
    InputFile f;
    // 32768 records is one more than a 16-bit station number can count.
    f.records.assign(32768, "90, 10");
    QVERIFY(suitetest::writeFile(path("report.txt"), "old"));
    const TraverseRun run = runOn(f.text());
    QVERIFY(!run.ok());
    QCOMPARE(QString(run.error->what()),
             "Overflow: " + path("in.txt") +
                 ": more than 32767 observation records; stations are numbered with 16-bit whole numbers");
    // The refused run leaves the earlier report as it was.
    QCOMPARE(report(), std::string("old"));
}

void TestTraverse::inversion()
{
    // A symmetric positive definite matrix and its inverse.
    std::vector<double> a{4, 2, 0.6, 2, 2, 0.5, 0.6, 0.5, 3};
    const std::vector<double> original = a;
    InvertConditionMatrix(a, 3);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) {
                sum += original[std::size_t(i * 3 + k)] * a[std::size_t(k * 3 + j)];
            }
            // original × inverse must give the identity to within 1e-14 in every element.
            QVERIFY2(std::fabs(sum - (i == j ? 1.0 : 0.0)) < 1e-14, qPrintable(QString("%1 %2").arg(i).arg(j)));
        }
    }
    // Order 1 and a zero pivot.
    std::vector<double> one{8};
    InvertConditionMatrix(one, 1);
    // 1/8 is exact in binary, so exact equality holds.
    QCOMPARE(one[0], 0.125);
    // Row 2 is twice row 1, so elimination meets a zero pivot and throws shell::Error.
    std::vector<double> singular{1, 2, 0, 2, 4, 0, 0, 0, 1};
    QVERIFY_THROWS_EXCEPTION(shell::Error, InvertConditionMatrix(singular, 3));
}

void TestTraverse::azimuthQuadrants_data()
{
    // dx runs east and dy north; azimuths count clockwise from north, so (1, −1) is 135°.
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<double>("degrees");
    QTest::newRow("north") << 0.0 << 5.0 << 0.0;
    QTest::newRow("north-east") << 1.0 << 1.0 << 45.0;
    QTest::newRow("south-east") << 1.0 << -1.0 << 135.0;
    QTest::newRow("south") << 0.0 << -5.0 << 180.0;
    QTest::newRow("south-west") << -1.0 << -1.0 << 225.0;
    QTest::newRow("north-west") << -1.0 << 1.0 << 315.0;
}

void TestTraverse::azimuthQuadrants()
{
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(double, degrees);
    QVERIFY(std::fabs(Azimuth(dx, dy) / kDegree - degrees) < 1e-12);
    // Every row's dx with dy = 0 is refused, even due east or west, rather than mapped to 90° or
    // 270°.
    try {
        Azimuth(dx, 0.0);
        QFAIL("dy = 0 accepted");
    } catch (const shell::Error& e) {
        QCOMPARE(QString(e.what()), QString("Denominator Dy in azimuth calculation is zero"));
    }
}

void TestTraverse::helpLines()
{
    // The sink starts with one empty line and opens a new one at each endLine, so it holds one
    // more entry than there are line ends.
    struct Lines : shell::TextSink {
        std::vector<std::string> lines{""};
        void write(std::string_view chars) override { lines.back().append(chars); }
        void endLine() override { lines.emplace_back(); }
    } sink;
    shell::Printer out(sink);
    PrintSampleInput(out);
    const std::string sigma = "\xCF\x83";
    const std::vector<std::string> expected{
        "  ",
        "  ",
        "  ",
        " The structure of the input file is:",
        "  Traverse adjustment by the condition method --> Title up to 80 characters",
        "  20, 8000 --> Standard errors " + sigma + "b [sec], " + sigma + "d [d/8000]",
        "  1005.68,2419.11,2263.51,1297.64,2978.62,2383.66,1005.68,2419.11 ' Control points",
        "  35.2837, 521.70 --> Observed angles [D-M-S], distances [feet]",
        "  136.2454, 598.32",
        "  336.3419, 770.77",
        "  135.5750, 686.48",
        "  34.5150, 0",
        "  0, 0 --> Last record with zeros",
        "",  // after the last line end
    };
    QCOMPARE(sink.lines, expected);
}

// The tests run without a GUI; the moc include is needed because Q_OBJECT is declared in this
// .cpp.
QTEST_GUILESS_MAIN(TestTraverse)
#include "tst_traverse.moc"
