// The levelling job: points with approximate plane coordinates, bench marks
// of known elevation, and levelled elevation differences between points.
//
// Units: metres throughout, except the error per root kilometre e, which is
// in millimetres per square root of a kilometre (the usual way of stating the
// precision of a levelling instrument and method).
#pragma once

#include "fieldreader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quandel {

// Table limits of the program: the packed normal matrix of the largest
// network holds 400 x 401 / 2 = 80200 reals.
constexpr std::int32_t kMaxPoints = 400;
constexpr std::int32_t kMaxObservations = 1000;
constexpr std::size_t kTitleWidth = 80;
constexpr std::size_t kNameWidth = 20;
constexpr std::size_t kTitleCount = 5;

// The standard error given to the bench marks of a design job.
constexpr double kDesignBenchMarkError = 0.002;

struct Point {
    std::string name;            // always kNameWidth characters (shell::fitToWidth)
    double x = 0.0;              // approximate easting [m]
    double y = 0.0;              // approximate northing [m]
    // E: the known elevation of a bench mark in a processing job, the
    // designed elevation Z of every point in a design job [m].
    double elevation = 0.0;
    // S: the standard error of a bench mark's elevation [m] (0.002 m for the
    // bench marks of a design job); 0 for the other points.
    double elevationError = 0.0;
};

// One levelled course: dh = elevation(to) - elevation(from).
struct Observation {
    std::int32_t from = 0;       // point numbers, 1..n
    std::int32_t to = 0;
    double dh = 0.0;             // observed elevation difference [m]
    double length = 0.0;         // course length: the coordinate distance [m]
    double sigma = 0.0;          // standard error of dh [m]
};

// What the job option says about the rest of the file.
enum class JobKind {
    Design,         // option above 0: points with X, Y, Z; courses without observations
    Length,         // option 0: each observation comes with its course length
    StandardError,  // option below 0: each observation comes with its standard error
};

JobKind jobKindOf(std::int32_t option);

struct Job {
    std::array<std::string, kTitleCount> titles;  // each kTitleWidth characters
    std::int32_t benchMarks = 0;     // b: points 1..b are the bench marks
    std::int32_t option = 0;         // job option: 1 design, 0 length, -1 standard error
    std::int32_t errorPerRootKm = 0; // e [mm / sqrt(km)]
    std::vector<Point> points;       // entry k of the job is points[k - 1]
    std::vector<Observation> observations;
    // What the student may not expect of the reading (lines after the last
    // record, which are not read), for a note; empty as a rule.
    std::vector<std::string> notes;

    std::int32_t pointCount() const { return static_cast<std::int32_t>(points.size()); }
    std::int32_t observationCount() const { return static_cast<std::int32_t>(observations.size()); }
    JobKind kind() const { return jobKindOf(option); }
    bool isBenchMark(std::int32_t pointNumber) const { return pointNumber >= 1 && pointNumber <= benchMarks; }
    const Point& point(std::int32_t pointNumber) const { return points[static_cast<std::size_t>(pointNumber - 1)]; }
};

// Horizontal distance between two points from their approximate
// coordinates [m]: sqrt((X2 - X1)^2 + (Y2 - Y1)^2).
double courseLength(const Point& from, const Point& to);

// Standard error of a levelled difference over a course of L metres with
// e millimetres per root kilometre: sigma = e * sqrt(L / 1000) / 1000 [m].
double courseStandardError(std::int32_t errorPerRootKm, double lengthMetres);

// Reads a job file (field reading: commas, blanks and line ends separate
// fields; quoted texts may hold both).  Order of the fields:
//   five title lines; the parameter header; n, b, m, option, e;
//   processing job (option <= 0): bench-mark header, b lines E S;
//     point header, n lines name X Y; observation header, m lines
//     from to dh L (option 0) or from to dh sigma (option < 0);
//   design job (option > 0): point header, n lines name X Y Z;
//     observation header, m lines from to.
// After reading, every course length is the coordinate distance (a length in
// the file is replaced by it); a length job derives sigma from it and e; a
// design job has S = 0.002 m for its bench marks and no observed dh or sigma
// yet (both 0 until the observations are simulated).
//
// Refused with shell::Error, naming file, line and field: a file that cannot
// be opened, that ends early, a text where a number belongs; counts outside
// 1..400 points, 0..n bench marks, 0..1000 observations; a point code outside
// 1..n; a course from a point to itself.
Job ReadJobFile(const std::string& path);
Job ReadJob(shell::FieldReader& in);

}  // namespace quandel
