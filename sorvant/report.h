// The eight sections of the traverse report, one function each, in the
// order in which the adjustment writes them.  They print on any
// shell::Printer (a report file or a window); every number goes through
// the format mask of its column.
#pragma once

#include "printer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvant {

using Matrix3 = std::array<std::array<double, 3>, 3>;

// Coefficients of one observation in the azimuth, X and Y conditions.
struct ConditionRow {
    std::int16_t number;          // the angle's or distance's number i
    std::array<double, 3> r;
};

// One line of the observation table for i = 1..n-1: angles packed,
// corrections and standard errors of angles in seconds, distances in feet.
struct ObservationLine {
    std::int16_t number;
    double observedAngle;
    double angleCorrection;
    double observedDistance;
    double distanceCorrection;
    double angleError;
    double distanceError;
    double correctedAngle;
    double correctedDistance;
};

// The last line, for the closing angle n at the end station.
struct ClosingAngleLine {
    std::int32_t number;
    double observedAngle;
    double angleCorrection;
    double angleError;
    double correctedAngle;
};

// An adjusted station with its azimuth as a packed angle.
struct StationLine {
    std::int16_t number;
    double x;
    double y;
    double packedAzimuth;
};

// 1. The misclosures w (azimuth in radians, X and Y in feet).
void PrintMisclosures(shell::Printer& out, const std::array<double, 3>& w);
// 2. The condition coefficients of the observations, in observation order.
void PrintConditionRows(shell::Printer& out, const std::vector<ConditionRow>& rows);
// 3. The matrix M = B Q B-transposed of the conditions.
void PrintConditionMatrix(shell::Printer& out, const Matrix3& m);
// 4. Its inverse.
void PrintInverseMatrix(shell::Printer& out, const Matrix3& inverse);
// 5. The title and the standard error of unit weight.
void PrintUnitWeight(shell::Printer& out, const std::string& title, double sigma0);
// 6. The observations with their corrections, standard errors and adjusted values.
void PrintObservationTable(shell::Printer& out, const std::vector<ObservationLine>& lines,
                           const ClosingAngleLine& closing);
// 7. The adjusted coordinates and azimuths.
void PrintAdjustedStations(shell::Printer& out, const std::vector<StationLine>& stations);
// 8. Variance factor and RMS of the angle (seconds) and distance (feet) corrections.
void PrintStatistics(shell::Printer& out, double varianceFactor, double rmsAngles, double rmsDistances);

}  // namespace sorvant
