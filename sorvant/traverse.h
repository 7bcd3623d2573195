// Adjustment of a traverse between two known stations by the method of
// conditions.
//
// The traverse leaves the start station P2, with the backsight P1, and
// arrives at the end station P3, with the foresight P4.  Stations 1..n are
// numbered from P2 (station 1) to P3 (station n); angle i is measured at
// station i clockwise from the point behind to the point ahead, distance i
// is the leg from station i to station i + 1.  Angles and distances are all
// observations with standard errors: sigma-angle seconds for every angle,
// d / K feet for a distance d.  The traverse must close in azimuth, in X and
// in Y; these three condition equations are solved by least squares with
// correlates.
//
// Units: X, Y and distances in feet; azimuths in radians inside, counted
// clockwise from +Y towards +X (a leg of length d and azimuth a moves
// d sin a in X and d cos a in Y); angles are packed angles D.MMSSsss in the
// input file and the report.
#pragma once

#include "error.h"
#include "printer.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sorvant {

// The message of a control line without a Y difference.
inline constexpr const char* kAzimuthRefused = "Denominator Dy in azimuth calculation is zero";

// Azimuth of the direction (dx, dy) in radians, in [0, 2 pi):
// t = arctan |dx / dy|, then t (dx >= 0, dy > 0), pi - t (dx >= 0, dy < 0),
// pi + t (dx < 0, dy < 0), 2 pi - t (dx < 0, dy > 0).  Throws shell::Error
// (Arithmetic) with kAzimuthRefused when dy is 0.
double Azimuth(double dx, double dy);

// A square matrix of order `order`, row-major in `a` (order x order reals),
// replaced by its inverse: Gauss-Jordan elimination in place with the pivots
// on the diagonal in order, without pivot search or exchanges
// (shell::invertGaussJordan, which spells out the steps).  A pivot that is 0
// or not a finite number is refused.  The condition matrix is symmetric and
// positive definite when the conditions are independent, so no exchange is
// needed; dependent conditions make a pivot 0, which throws shell::Error
// (Arithmetic) naming the pivot and leaves `a` partly eliminated.
void InvertConditionMatrix(std::vector<double>& a, int order);

// An adjusted station: coordinates in feet and the adjusted azimuth of the
// leg leaving it (for the last station, towards the foresight P4), radians.
struct Station {
    double x = 0.0;
    double y = 0.0;
    double azimuth = 0.0;
};

// What a run computed, as far as it got.  A run that stops keeps the values
// computed before the stop (the later ones empty) and the report file holds
// the sections written before it.
struct TraverseRun {
    int stations = 0;                            // n, the number of observation records
    std::optional<double> backsightAzimuth;      // az0, P1 to P2, radians
    std::optional<double> foresightAzimuth;      // azE, P3 to P4, radians
    std::optional<std::array<double, 3>> misclosures;  // azimuth (radians), X, Y (feet)
    std::vector<double> angleCorrections;        // seconds, angles 1..n
    std::vector<double> distanceCorrections;     // feet, distances 1..n-1
    std::optional<double> sigma0;                // standard error of unit weight
    std::vector<Station> adjusted;               // stations 1..n
    std::optional<shell::Error> error;
    bool ok() const { return !error.has_value(); }
};

// Reads the traverse from `inputPath` and writes the report to `reportPath`.
//
// Input fields: the title (text); sigma-angle in seconds and K; the control
// points X1, Y1 .. X4, Y4; then one record of a packed angle and a distance
// per station, ended by the record 0, 0.  The last station's distance is
// read and not used.
//
// The file is read twice: once to count the records (nothing is written
// when this fails), then, with the report created anew, for the values.
// Refused before the report is touched: a file that cannot be read or ends
// early, no station, more than 32767 stations, K = 0, a distance of 0
// before the last record (its standard error d / K would be 0) or one whose
// d / K passes the range of a real, a control line whose coordinate
// difference does.  Refused with the report left empty: a control line
// without Y difference, an invalid packed angle.  Any other stop leaves an
// earlier report as it was: dependent conditions (one station, all
// distances 0, a standard error of 0), a standard error whose fourth power
// (needed for the standard errors of the corrections) passes the range of
// a real, and any computed figure that does (shell::Error, Overflow, naming
// the file and the figure).
TraverseRun AdjustTraverse(const std::string& inputPath, const std::string& reportPath);

// The help lines: the structure of an input file with the worked example.
// The standard errors are written with a Greek small sigma (shell::kSmallSigma).
void PrintSampleInput(shell::Printer& out);

}  // namespace sorvant
