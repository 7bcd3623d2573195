#include "job.h"

#include "error.h"
#include "text.h"

#include <cmath>
#include <optional>

namespace quandel {

JobKind jobKindOf(std::int32_t option)
{
    if (option > 0) {
        return JobKind::Design;
    }
    return option == 0 ? JobKind::Length : JobKind::StandardError;
}

double courseLength(const Point& from, const Point& to)
{
    return std::hypot(to.x - from.x, to.y - from.y);
}

double courseStandardError(std::int32_t errorPerRootKm, double lengthMetres)
{
    return errorPerRootKm * std::sqrt(lengthMetres / 1000.0) / 1000.0;
}

namespace {

// A refusal at the field just read.
[[noreturn]] void refuse(const shell::FieldReader& in, const std::string& what)
{
    throw shell::fieldError(shell::Error::Kind::Read, in.name(), in.line(), in.field(), what);
}

// A count of the job parameters, refused outside low..high.
std::int32_t readCount(shell::FieldReader& in, const std::string& noun, std::int32_t low, std::int32_t high)
{
    const std::int32_t value = in.count32();
    if (value < low || value > high) {
        refuse(in, "the job gives " + std::to_string(value) + " " + noun + "; a job has " + std::to_string(low) +
                       " to " + std::to_string(high) + " " + noun);
    }
    return value;
}

std::int32_t readPointCode(shell::FieldReader& in, std::int32_t observation, const char* end, std::int32_t n)
{
    const std::int32_t code = in.count32();
    if (code < 1 || code > n) {
        refuse(in, "observation " + std::to_string(observation) + " has the " + end + " point " +
                       std::to_string(code) + ", but the points are numbered 1 to " + std::to_string(n));
    }
    return code;
}

void readObservationCodes(shell::FieldReader& in, Observation& o, std::int32_t number, std::int32_t n)
{
    o.from = readPointCode(in, number, "from", n);
    o.to = readPointCode(in, number, "to", n);
    if (o.from == o.to) {
        refuse(in, "observation " + std::to_string(number) + " goes from point " + std::to_string(o.from) +
                       " to the same point; a levelled course joins two different points");
    }
}

}  // namespace

Job ReadJob(shell::FieldReader& in)
{
    Job job;
    for (std::string& title : job.titles) {
        title = shell::fitToWidth(in.text(), kTitleWidth);
    }
    in.text();  // parameter header

    const std::int32_t n = readCount(in, "points", 1, kMaxPoints);
    job.benchMarks = readCount(in, "bench marks", 0, kMaxPoints);
    if (job.benchMarks > n) {
        refuse(in, "the job gives " + std::to_string(job.benchMarks) + " bench marks but only " + std::to_string(n) +
                       " points; the bench marks are the first points of the point table, so there are at most " +
                       std::to_string(n));
    }
    const std::int32_t m = readCount(in, "observations", 0, kMaxObservations);
    job.option = in.count32();
    job.errorPerRootKm = in.count32();
    job.points.resize(static_cast<std::size_t>(n));
    job.observations.resize(static_cast<std::size_t>(m));

    if (job.kind() == JobKind::Design) {
        in.text();  // point header
        for (Point& p : job.points) {
            p.name = shell::fitToWidth(in.text(), kNameWidth);
            p.x = in.real();
            p.y = in.real();
            p.elevation = in.real();
        }
        for (std::int32_t k = 1; k <= job.benchMarks; ++k) {
            job.points[static_cast<std::size_t>(k - 1)].elevationError = kDesignBenchMarkError;
        }
        in.text();  // observation header
        for (std::int32_t i = 1; i <= m; ++i) {
            readObservationCodes(in, job.observations[static_cast<std::size_t>(i - 1)], i, n);
        }
    } else {
        in.text();  // bench-mark header
        for (std::int32_t k = 1; k <= job.benchMarks; ++k) {
            Point& p = job.points[static_cast<std::size_t>(k - 1)];
            p.elevation = in.real();
            p.elevationError = in.real();
        }
        in.text();  // point header
        for (Point& p : job.points) {
            p.name = shell::fitToWidth(in.text(), kNameWidth);
            p.x = in.real();
            p.y = in.real();
        }
        in.text();  // observation header
        for (std::int32_t i = 1; i <= m; ++i) {
            Observation& o = job.observations[static_cast<std::size_t>(i - 1)];
            readObservationCodes(in, o, i, n);
            o.dh = in.real();
            const double fourth = in.real();  // the course length or the standard error
            if (job.kind() == JobKind::StandardError) {
                o.sigma = fourth;
            }
        }
    }
    // A job ends with its last record; what follows is not read, and the
    // student is told, since an observation there is left out.
    if (const std::optional<int> line = in.lineOfNextField()) {
        job.notes.push_back(in.name() + ": line " + std::to_string(*line) +
                            ": the lines from here on are not read (the job ends with its last record)");
    }

    // The course lengths come from the coordinates, whatever the file says;
    // in a length job they give the standard errors.
    for (Observation& o : job.observations) {
        o.length = courseLength(job.point(o.from), job.point(o.to));
        if (job.kind() == JobKind::Length) {
            o.sigma = courseStandardError(job.errorPerRootKm, o.length);
        }
    }
    return job;
}

Job ReadJobFile(const std::string& path)
{
    shell::FieldReader in = shell::FieldReader::open(path);
    return ReadJob(in);
}

}  // namespace quandel
