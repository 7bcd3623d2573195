#include "traverse.h"

#include "angles.h"
#include "text.h"
#include "fieldreader.h"
#include "gaussjordan.h"
#include "numtext.h"
#include "report.h"
#include "reportfile.h"

#include <cmath>

namespace sorvant {

namespace {

using shell::endl;

// pi as 4 arctan 1; one degree and one arc second in radians.
const double kPi = 4.0 * std::atan(1.0);
const double kTwoPi = 2.0 * kPi;
const double kDegree = kPi / 180.0;
const double kArcSecond = kPi / 180.0 / 3600.0;

// Station numbers are 16-bit whole numbers.
constexpr std::int64_t kMaxStations = 32767;
// The largest input read: 32767 records leave ample room in 64 MiB.
constexpr std::size_t kLargestInput = std::size_t{64} << 20;

// Everything before the records: read alike by both readings of the file.
struct Heading {
    std::string title;
    double sigmaAngle = 0.0;  // seconds
    double K = 0.0;           // distance accuracy: sd = d / K
    int lineOfK = 0;
    std::array<double, 4> X{};  // P1..P4
    std::array<double, 4> Y{};
};

Heading readHeading(shell::FieldReader& in)
{
    Heading h;
    h.title = in.text();
    h.sigmaAngle = in.real();
    h.K = in.real();
    h.lineOfK = in.line();
    for (int p = 0; p < 4; ++p) {
        h.X[p] = in.real();
        h.Y[p] = in.real();
    }
    return h;
}

// A refusal of the file's data, told with the place in the file.
shell::Error dataError(const shell::FieldReader& in, int line, const std::string& what)
{
    return shell::Error(shell::Error::Kind::Arithmetic, in.name() + ": line " + std::to_string(line) + ": " + what);
}

bool isRefusalWithEmptyReport(const shell::Error& e)
{
    const std::string_view what = e.what();
    return what == kAzimuthRefused || what.ends_with(kAngleRefused);
}

// The first reading: the number of records before the terminating 0, 0.
// Everything that would make the adjustment meaningless before it starts is
// refused here, while no report has been touched.
int countStations(shell::FieldReader in)
{
    const Heading h = readHeading(in);
    std::int64_t count = 0;
    std::int64_t zeroDistanceRecord = 0;
    int zeroDistanceLine = 0;
    std::int64_t hugeErrorRecord = 0;  // d / K beyond the reals
    int hugeErrorLine = 0;
    for (;;) {
        const double angle = in.real();
        const int angleLine = in.line();
        const double distance = in.real();
        if (angle == 0.0 && distance == 0.0) {
            break;
        }
        // The whole degrees of a packed angle are a 16-bit number: an angle
        // beyond that is refused here, where its line is known.
        try {
            WholeDegrees(angle);
        } catch (const shell::Error& e) {
            throw shell::Error(e.kind(), in.name() + ": line " + std::to_string(angleLine) + ": " + e.what());
        }
        ++count;
        if (count > kMaxStations) {
            throw shell::overflowError(in.name() + ": more than 32767 observation records; stations are numbered "
                                                   "with 16-bit whole numbers");
        }
        if (distance == 0.0 && zeroDistanceRecord == 0) {
            zeroDistanceRecord = count;
            zeroDistanceLine = in.line();
        }
        if (!std::isfinite(distance / h.K) && hugeErrorRecord == 0) {
            hugeErrorRecord = count;
            hugeErrorLine = in.line();
        }
    }
    if (count == 0) {
        throw shell::Error(shell::Error::Kind::Read,
                           in.name() + ": no observation record before the terminating record 0, 0");
    }
    if (h.K == 0.0) {
        throw dataError(in, h.lineOfK,
                        "the distance accuracy K is 0, but the standard error of a distance d is d / K");
    }
    if (zeroDistanceRecord != 0 && zeroDistanceRecord < count) {
        throw dataError(in, zeroDistanceLine,
                        "distance " + std::to_string(zeroDistanceRecord) +
                            " is 0, so its standard error d / K is 0 and the leg cannot be adjusted; only the "
                            "last record's distance may be 0");
    }
    if (hugeErrorRecord != 0 && hugeErrorRecord < count) {
        throw shell::overflowError(in.name() + ": line " + std::to_string(hugeErrorLine) +
                                   ": the standard error d / K of distance " + std::to_string(hugeErrorRecord) +
                                   " is beyond the range of a real");
    }
    // The azimuths of the control lines start from coordinate differences.
    const std::array<std::pair<int, int>, 2> lines{{{0, 1}, {2, 3}}};
    for (const auto& line : lines) {
        // Named copies, not structured bindings: a lambda may not capture
        // those before clang 16, which builds the fuzz targets.
        const int from = line.first;
        const int to = line.second;
        for (const double d : {h.X[to] - h.X[from], h.Y[to] - h.Y[from]}) {
            shell::finiteReal(d, [&] {
                return in.name() + ": the coordinate difference from P" + std::to_string(from + 1) + " to P" +
                       std::to_string(to + 1);
            });
        }
    }
    return static_cast<int>(count);
}

// An observation row: its coefficients in the three conditions and its
// standard error (radians for an angle, feet for a distance).
struct Observation {
    bool isAngle;
    int index;  // i of angle i or distance i
    std::array<double, 3> r;
    double s;

    std::string name() const { return (isAngle ? "angle " : "distance ") + std::to_string(index); }
};

class Traverse {
public:
    Traverse(const Heading& heading, int n, std::string source, shell::Printer& out, TraverseRun& run)
        : h_(heading), n_(n), source_(std::move(source)), out_(out), run_(run)
    {
        const std::size_t size = static_cast<std::size_t>(n) + 1;  // index 0 unused
        angle_.assign(size, 0.0);
        angleLine_.assign(size, 0);
        dist_.assign(size, 0.0);
        sb_.assign(size, 0.0);
        sd_.assign(size, 0.0);
        az_.assign(size, 0.0);
        vAngle_.assign(size, 0.0);
        vDistance_.assign(size, 0.0);
        xs_.assign(size + 1, 0.0);
        ys_.assign(size + 1, 0.0);
    }

    void readRecords(shell::FieldReader& in);
    void adjust();

private:
    void azimuthsAndCoordinates();
    double angleDegrees(int i) const;
    void misclosures();
    void conditionRows();
    void conditionMatrix();
    void invert();
    void correlatesAndCorrections();
    void unitWeight();
    void observationTable();
    void adjustedStations();
    void statistics();

    // M-inverse times a vector, with the packed lookup of the lower triangle.
    std::array<double, 3> inverseTimes(const std::array<double, 3>& v) const;
    double& packed(int i, int j) { return m_[static_cast<std::size_t>(i * (i + 1) / 2 + j)]; }
    double packed(int i, int j) const { return m_[static_cast<std::size_t>(i * (i + 1) / 2 + j)]; }
    double lookup(int i, int j) const { return i >= j ? packed(i, j) : packed(j, i); }
    double standardError(const Observation& o) const;
    // A computed quantity that must stay a number: an overflow on the way
    // to it (huge distances or standard errors in the file) stops the run
    // with the file and the quantity named, before the value is written.
    // `describe` names the quantity and is called only on refusal, so the
    // checks in the loops over the observations build no text.
    template <typename Describe>
        requires std::invocable<Describe&>
    double finite(double value, Describe&& describe) const
    {
        return shell::finiteReal(value, [&] { return source_ + ": " + describe(); });
    }
    double finite(double value, const char* what) const
    {
        return finite(value, [what] { return std::string(what); });
    }

    const Heading& h_;
    const int n_;
    const std::string source_;  // the input file, for messages
    shell::Printer& out_;
    TraverseRun& run_;

    std::vector<double> angle_, dist_;  // observed, later corrected (packed angles, feet)
    std::vector<int> angleLine_;        // the line of the file each observed angle stands on
    std::vector<double> sb_, sd_;       // standard errors: radians, feet
    std::vector<double> az_;            // azimuth of the leg leaving station i, radians
    std::vector<double> vAngle_;        // corrections: radians, then seconds
    std::vector<double> vDistance_;     // feet
    std::vector<double> xs_, ys_;       // stations 1..n+1
    double az0_ = 0.0;                  // backsight azimuth P1 to P2
    double azE_ = 0.0;                  // foresight azimuth P3 to P4
    std::array<double, 3> w_{};
    std::vector<Observation> rows_;
    // B Q B-transposed, lower triangle packed row by row (0-based:
    // (i, j) with i >= j at i (i + 1) / 2 + j); after the inversion its inverse.
    std::array<double, 6> m_{};
    std::array<double, 3> k_{};
    double vpv_ = 0.0;
    double sigma0_ = 0.0;
    double sumAngles_ = 0.0;
    double sumDistances_ = 0.0;
};

void Traverse::readRecords(shell::FieldReader& in)
{
    const double sb = h_.sigmaAngle * kArcSecond;
    for (int i = 1; i <= n_; ++i) {
        angle_[i] = in.real();
        angleLine_[i] = in.line();
        dist_[i] = in.real();
        sb_[i] = sb;
        sd_[i] = dist_[i] / h_.K;
    }
}

// The angle at station i in decimal degrees.  An observed angle whose
// minutes or seconds reach 60 is refused naming the file, its line and
// field, and the station, so the student finds the typing slip at once.
double Traverse::angleDegrees(int i) const
{
    try {
        return DmsToDegrees(angle_[i]);
    } catch (const shell::Error& e) {
        throw shell::Error(e.kind(), source_ + ": line " + std::to_string(angleLine_[i]) + ", field 1: the angle " +
                                         shell::displayText(angle_[i]) + " at station " + std::to_string(i) + ": " +
                                         e.what());
    }
}

void Traverse::adjust()
{
    azimuthsAndCoordinates();
    misclosures();
    PrintMisclosures(out_, w_);
    conditionRows();
    conditionMatrix();
    invert();
    correlatesAndCorrections();
    unitWeight();
    PrintUnitWeight(out_, h_.title, sigma0_);
    observationTable();
    azimuthsAndCoordinates();
    adjustedStations();
    statistics();
}

// Azimuths and coordinates carried from the start station along the
// observed (first pass) or corrected (second pass) angles and distances.
// Each azimuth is the one behind plus the angle plus pi (turning the back
// direction into the forward one), reduced by at most two full turns.
void Traverse::azimuthsAndCoordinates()
{
    az0_ = Azimuth(h_.X[1] - h_.X[0], h_.Y[1] - h_.Y[0]);
    azE_ = Azimuth(h_.X[3] - h_.X[2], h_.Y[3] - h_.Y[2]);
    run_.backsightAzimuth = az0_;
    run_.foresightAzimuth = azE_;
    xs_[1] = h_.X[1];
    ys_[1] = h_.Y[1];
    double a = az0_;
    for (int i = 1; i <= n_; ++i) {
        const double b = angleDegrees(i) * kDegree;
        a = a + b + kPi;
        if (a > kTwoPi) {
            a = a - kTwoPi;
        }
        if (a > kTwoPi) {
            a = a - kTwoPi;
        }
        az_[i] = a;
        xs_[i + 1] = xs_[i] + std::sin(az_[i]) * dist_[i];
        ys_[i + 1] = ys_[i] + std::cos(az_[i]) * dist_[i];
    }
}

// w = what the traverse misses: the foresight azimuth, and the end station
// P3, against those carried along it.  The azimuth misclosure is taken
// between -pi and pi, so a traverse that closes on a foresight near north
// does not miss by a full turn.
void Traverse::misclosures()
{
    double azimuthMiss = azE_ - az_[n_];
    while (azimuthMiss > kPi) {
        azimuthMiss -= kTwoPi;
    }
    while (azimuthMiss < -kPi) {
        azimuthMiss += kTwoPi;
    }
    w_ = {azimuthMiss, h_.X[2] - xs_[n_], h_.Y[2] - ys_[n_]};
    finite(w_[0], "the azimuth misclosure");
    finite(w_[1], "the X misclosure");
    finite(w_[2], "the Y misclosure");
    run_.misclosures = w_;
}

// The coefficients of every observation in the linearised conditions, in
// the order angle 1, distance 1, .., angle n-1, distance n-1, angle n.
// Angle i turns every leg from station i on, so it moves the end station by
// the sum of those legs turned by 90 degrees, (sum d cos az, -sum d sin az)
// per radian, and turns the closing azimuth by 1.  Distance i moves the end
// station along its leg: (sin az, cos az).  The sums run with j ascending.
void Traverse::conditionRows()
{
    const std::size_t legs = static_cast<std::size_t>(n_);
    std::vector<double> alongX(legs), alongY(legs);  // d cos az, d sin az of legs 1..n-1
    for (int j = 1; j < n_; ++j) {
        alongX[j] = dist_[j] * std::cos(az_[j]);
        alongY[j] = dist_[j] * std::sin(az_[j]);
    }
    rows_.clear();
    rows_.reserve(2 * legs);
    for (int i = 1; i < n_; ++i) {
        double sumCos = 0.0;
        double sumSin = 0.0;
        for (int j = i; j < n_; ++j) {
            sumCos = sumCos + alongX[j];
        }
        for (int j = i; j < n_; ++j) {
            sumSin = sumSin + alongY[j];
        }
        rows_.push_back({true, i, {1.0, sumCos, -sumSin}, sb_[i]});
        rows_.push_back({false, i, {0.0, std::sin(az_[i]), std::cos(az_[i])}, sd_[i]});
    }
    rows_.push_back({true, n_, {1.0, 0.0, 0.0}, sb_[n_]});

    std::vector<ConditionRow> lines;
    lines.reserve(rows_.size());
    for (const Observation& o : rows_) {
        lines.push_back({static_cast<std::int16_t>(o.index), o.r});
    }
    PrintConditionRows(out_, lines);
}

// M = sum over the observations of r r-transposed s^2 (B Q B-transposed).
// The standard errors of the corrections take s^4 of every observation;
// standard errors so large that s^4 overflows (distances of 1e100 feet)
// would leave M-inverse next to nothing and the corrections meaningless, so
// the run stops here, naming the observation.
void Traverse::conditionMatrix()
{
    m_.fill(0.0);
    for (const Observation& o : rows_) {
        const double s2 = o.s * o.s;
        shell::finiteReal(s2 * s2, [&] {
            return source_ + ": the fourth power of the standard error of " + o.name() + " (" +
                   shell::displayText(o.isAngle ? o.s / kArcSecond : o.s) + (o.isAngle ? " seconds)" : " feet)");
        });
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j <= i; ++j) {
                packed(i, j) = packed(i, j) + o.r[i] * o.r[j] * s2;
            }
        }
    }
    for (double value : m_) {
        finite(value, "an element of the M-matrix");
    }
}

void Traverse::invert()
{
    std::vector<double> a(9);
    Matrix3 shown{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            a[static_cast<std::size_t>(i * 3 + j)] = lookup(i, j);
            shown[i][j] = lookup(i, j);
        }
    }
    PrintConditionMatrix(out_, shown);
    InvertConditionMatrix(a, 3);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            shown[i][j] = finite(a[static_cast<std::size_t>(i * 3 + j)], "an element of the M-inverse matrix");
        }
    }
    PrintInverseMatrix(out_, shown);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j <= i; ++j) {
            packed(i, j) = a[static_cast<std::size_t>(i * 3 + j)];
        }
    }
}

std::array<double, 3> Traverse::inverseTimes(const std::array<double, 3>& v) const
{
    std::array<double, 3> t{};
    for (int a = 0; a < 3; ++a) {
        double sum = 0.0;
        for (int j = 0; j < 3; ++j) {
            sum = sum + lookup(a, j) * v[j];
        }
        t[a] = sum;
    }
    return t;
}

// Correlates k = M^-1 w; the correction of an observation is
// v = s^2 (r . k), the least-squares share of the misclosures that the
// observation takes by its variance.
void Traverse::correlatesAndCorrections()
{
    k_ = inverseTimes(w_);
    for (int a = 0; a < 3; ++a) {
        finite(k_[static_cast<std::size_t>(a)], [a] { return "correlate " + std::to_string(a + 1); });
    }
    for (const Observation& o : rows_) {
        const double v = o.s * o.s * (o.r[0] * k_[0] + o.r[1] * k_[1] + o.r[2] * k_[2]);
        (o.isAngle ? vAngle_ : vDistance_)[o.index] = finite(v, [&o] { return "the correction of " + o.name(); });
    }
}

// vPv = sum (v / s)^2 over the observations in their order (angle
// corrections still in radians); sigma0 = sqrt(vPv / 3) with the three
// conditions as degrees of freedom.  Then the angle corrections go to
// seconds and their squares, and those of the distances, are summed.
void Traverse::unitWeight()
{
    vpv_ = 0.0;
    for (const Observation& o : rows_) {
        if (o.s == 0.0) {
            throw shell::arithmeticError("division by zero: " + std::string(o.isAngle ? "angle " : "distance ") +
                                         std::to_string(o.index) + " has a standard error of 0");
        }
        const double v = (o.isAngle ? vAngle_ : vDistance_)[o.index];
        vpv_ = vpv_ + (v / o.s) * (v / o.s);
    }
    for (int i = 1; i <= n_; ++i) {
        vAngle_[i] = finite(vAngle_[i] * 3600.0 / kDegree,
                            [i] { return "the correction of angle " + std::to_string(i) + " in seconds"; });
    }
    sumAngles_ = 0.0;
    for (int i = 1; i <= n_; ++i) {
        sumAngles_ = sumAngles_ + vAngle_[i] * vAngle_[i];
    }
    finite(sumAngles_, "the sum of the squared angle corrections");
    sumDistances_ = 0.0;
    for (int i = 1; i < n_; ++i) {
        sumDistances_ = sumDistances_ + vDistance_[i] * vDistance_[i];
    }
    finite(sumDistances_, "the sum of the squared distance corrections");
    sigma0_ = finite(std::sqrt(vpv_ / 3.0), "the standard error of unit weight");
    run_.sigma0 = sigma0_;
    run_.angleCorrections.assign(vAngle_.begin() + 1, vAngle_.end());
    run_.distanceCorrections.assign(vDistance_.begin() + 1, vDistance_.end() - 1);
}

// Standard error of a correction: sigma0 sqrt(r . M^-1 r s^4), the
// diagonal of Q B-transposed M^-1 B Q; for an angle in seconds.
double Traverse::standardError(const Observation& o) const
{
    const std::array<double, 3> t = inverseTimes(o.r);
    const double q = o.r[0] * t[0] + o.r[1] * t[1] + o.r[2] * t[2];
    const double s2 = o.s * o.s;
    const double error = std::sqrt(q * (s2 * s2)) * sigma0_;
    return finite(o.isAngle ? error * 3600.0 / kDegree : error,
                  [&o] { return "the standard error of the correction of " + o.name(); });
}

// The table of observations; each angle and distance is then replaced by
// its corrected value for the second pass.
void Traverse::observationTable()
{
    std::vector<ObservationLine> lines;
    lines.reserve(static_cast<std::size_t>(n_));
    for (int i = 1; i < n_; ++i) {
        const Observation& angleRow = rows_[static_cast<std::size_t>(2 * (i - 1))];
        const Observation& distanceRow = rows_[static_cast<std::size_t>(2 * (i - 1) + 1)];
        const double correctedAngle = DegreesToDms(DmsToDegrees(angle_[i]) + vAngle_[i] / 3600.0);
        const double correctedDistance =
            finite(dist_[i] + vDistance_[i], [i] { return "the corrected distance " + std::to_string(i); });
        lines.push_back({static_cast<std::int16_t>(i), angle_[i], vAngle_[i], dist_[i], vDistance_[i],
                         standardError(angleRow), standardError(distanceRow), correctedAngle, correctedDistance});
        angle_[i] = correctedAngle;
        dist_[i] = correctedDistance;
    }
    const double closingAngle = DegreesToDms(DmsToDegrees(angle_[n_]) + vAngle_[n_] / 3600.0);
    const ClosingAngleLine closing{n_, angle_[n_], vAngle_[n_], standardError(rows_.back()), closingAngle};
    angle_[n_] = closingAngle;
    PrintObservationTable(out_, lines, closing);
}

void Traverse::adjustedStations()
{
    std::vector<StationLine> lines;
    lines.reserve(static_cast<std::size_t>(n_));
    for (int i = 1; i <= n_; ++i) {
        finite(xs_[i], [i] { return "the adjusted X of station " + std::to_string(i); });
        finite(ys_[i], [i] { return "the adjusted Y of station " + std::to_string(i); });
        lines.push_back({static_cast<std::int16_t>(i), xs_[i], ys_[i], DegreesToDms(az_[i] / kDegree)});
        run_.adjusted.push_back({xs_[i], ys_[i], az_[i]});
    }
    PrintAdjustedStations(out_, lines);
}

void Traverse::statistics()
{
    PrintStatistics(out_, finite(sigma0_ * sigma0_, "the variance factor"), std::sqrt(sumAngles_ / n_),
                    std::sqrt(sumDistances_ / (n_ - 1)));
}

}  // namespace

double Azimuth(double dx, double dy)
{
    if (dy == 0.0) {
        throw shell::Error(shell::Error::Kind::Arithmetic, kAzimuthRefused);
    }
    const double t = std::atan(std::fabs(dx / dy));
    if (dx >= 0.0) {
        return dy > 0.0 ? t : kPi - t;
    }
    return dy < 0.0 ? kPi + t : kTwoPi - t;
}

void InvertConditionMatrix(std::vector<double>& a, int order)
{
    const auto size = static_cast<std::size_t>(order);
    const auto refused = shell::invertGaussJordan(
        a.data(), size, size, [](std::size_t, double pivot) { return pivot != 0.0 && std::isfinite(pivot); });
    if (refused) {
        const double pivot = a[*refused * size + *refused];
        throw shell::arithmeticError(
            "the condition equations are dependent: pivot " + std::to_string(*refused + 1) + " of the M-matrix is " +
            shell::displayText(pivot) +
            " (a traverse needs at least two stations, legs of nonzero length and nonzero standard errors)");
    }
}

TraverseRun AdjustTraverse(const std::string& inputPath, const std::string& reportPath)
{
    TraverseRun run;
    try {
        // Read once, counted and then read again from memory, so that a pipe
        // serves as well as a file.
        const shell::FieldReader input = shell::FieldReader::openInMemory(inputPath, kLargestInput);
        const int n = countStations(input);
        run.stations = n;
        shell::FieldReader in = input;
        shell::refuseReportOverInput(inputPath, reportPath);
        shell::ReportFile report(reportPath);
        shell::Printer out(report);
        try {
            const Heading heading = readHeading(in);
            Traverse traverse(heading, n, in.name(), out, run);
            traverse.readRecords(in);
            traverse.adjust();
        } catch (const shell::Error& e) {
            // The two refusals of the data that stop the run before any
            // section leave the report created and empty; after any other
            // stop an earlier report stays as it was.
            if (isRefusalWithEmptyReport(e)) {
                try {
                    report.close();
                } catch (const shell::Error&) {
                }
            }
            throw;
        }
        report.close();
    } catch (const shell::Error& e) {
        run.error = e;
    }
    return run;
}

void PrintSampleInput(shell::Printer& out)
{
    const std::string sigma = shell::kSmallSigma;
    out << "  " << endl;
    out << "  " << endl;
    out << "  " << endl;
    out << " The structure of the input file is:" << endl;
    out << "  Traverse adjustment by the condition method --> Title up to 80 characters" << endl;
    out << "  20, 8000 --> Standard errors " << sigma << "b [sec], " << sigma << "d [d/8000]" << endl;
    out << "  1005.68,2419.11,2263.51,1297.64,2978.62,2383.66,1005.68,2419.11 ' Control points" << endl;
    out << "  35.2837, 521.70 --> Observed angles [D-M-S], distances [feet]" << endl;
    out << "  136.2454, 598.32" << endl;
    out << "  336.3419, 770.77" << endl;
    out << "  135.5750, 686.48" << endl;
    out << "  34.5150, 0" << endl;
    out << "  0, 0 --> Last record with zeros" << endl;
}

}  // namespace sorvant
