#include "report.h"

namespace sorvant {

namespace {

using shell::endl;
using shell::Masked;
using shell::Tab;

const shell::Mask kMisclosureMask("000000.0000000");
const shell::Mask kCoefficientMask("000000.0000000");
const shell::Mask kMatrixMask("0000.000000000");
const shell::Mask kInverseMask("00000000.0000000");
const shell::Mask kSigma0Mask("###.######");
const shell::Mask kAngleMask("####.000000");
const shell::Mask kSecondsMask("###.00");
const shell::Mask kDistanceMask("#####.0000");
const shell::Mask kDistanceCorrectionMask("#0.0000");
const shell::Mask kCoordinateMask("######.0000");
const shell::Mask kVarianceFactorMask("#0.########");
const shell::Mask kRmsAnglesMask("##0.###");
const shell::Mask kRmsDistancesMask("#0.#####");

void heading(shell::Printer& out, const char* title, const char* rule)
{
    out << "  " << endl;
    out << title << endl;
    out << rule << endl;
}

void printThree(shell::Printer& out, const std::array<double, 3>& values, const shell::Mask& mask)
{
    out << Masked{values[0], mask} << ", " << Masked{values[1], mask} << ", " << Masked{values[2], mask};
}

void printMatrix(shell::Printer& out, const Matrix3& m, const shell::Mask& mask)
{
    for (const auto& row : m) {
        for (double element : row) {
            out << Masked{element, mask} << ", ";
        }
        out << endl;
    }
}

}  // namespace

void PrintMisclosures(shell::Printer& out, const std::array<double, 3>& w)
{
    heading(out, " The f-matrix ", " -------------------- ");
    printThree(out, w, kMisclosureMask);
    out << endl;
}

void PrintConditionRows(shell::Printer& out, const std::vector<ConditionRow>& rows)
{
    heading(out, " The A-matrix ", " -------------------- ");
    for (const ConditionRow& row : rows) {
        out << row.number << Tab{7};
        printThree(out, row.r, kCoefficientMask);
        out << endl;
    }
}

void PrintConditionMatrix(shell::Printer& out, const Matrix3& m)
{
    heading(out, " The M-matrix ", " -------------------- ");
    printMatrix(out, m, kMatrixMask);
}

void PrintInverseMatrix(shell::Printer& out, const Matrix3& inverse)
{
    heading(out, " The M-Inverse matrix ", " ---------------------------- ");
    printMatrix(out, inverse, kInverseMask);
}

void PrintUnitWeight(shell::Printer& out, const std::string& title, double sigma0)
{
    out << title << endl;
    out << "  " << endl;
    out << "The standard error of unit weight is:  " << Masked{sigma0, kSigma0Mask} << endl;
}

void PrintObservationTable(shell::Printer& out, const std::vector<ObservationLine>& lines,
                           const ClosingAngleLine& closing)
{
    out << "  " << endl;
    out << "  Angles and azimuths are in [DDD.MMSSSS], corrections and std errors to angles are in [sec]" << endl;
    out << "  " << endl;
    out << " No.  Obs.Angle         Vb     Obs.Dist       Vd           StdErr-b   StdErr-d    Corr-b         Corr-d"
        << endl;
    for (const ObservationLine& line : lines) {
        out << line.number << Tab{7} << Masked{line.observedAngle, kAngleMask}            //
            << Tab{22} << Masked{line.angleCorrection, kSecondsMask}                      //
            << Tab{30} << Masked{line.observedDistance, kDistanceMask}                    //
            << Tab{44} << Masked{line.distanceCorrection, kDistanceCorrectionMask}        //
            << Tab{54} << Masked{line.angleError, kSecondsMask}                           //
            << Tab{63} << Masked{line.distanceError, kDistanceCorrectionMask}             //
            << Tab{73} << Masked{line.correctedAngle, kAngleMask}                         //
            << Tab{87} << Masked{line.correctedDistance, kDistanceMask} << endl;
    }
    // The closing angle has no distance: its values stand further right,
    // under "Vb", "StdErr-d" and "Corr-d".
    out << closing.number << Tab{7} << Masked{closing.observedAngle, kAngleMask}  //
        << Tab{25} << Masked{closing.angleCorrection, kSecondsMask}               //
        << Tab{71} << Masked{closing.angleError, kSecondsMask}                    //
        << Tab{98} << Masked{closing.correctedAngle, kAngleMask} << endl;
}

void PrintAdjustedStations(shell::Printer& out, const std::vector<StationLine>& stations)
{
    heading(out, " Adjusted coordinates and azimuths DDD.MMSSSS ",
            " ----------------------------------------------------------------- ");
    out << " No.        X                   Y                     Az  " << endl;
    for (const StationLine& s : stations) {
        out << s.number << Tab{7} << Masked{s.x, kCoordinateMask} << Tab{20} << Masked{s.y, kCoordinateMask}
            << Tab{35} << Masked{s.packedAzimuth, kAngleMask} << endl;
    }
}

void PrintStatistics(shell::Printer& out, double varianceFactor, double rmsAngles, double rmsDistances)
{
    out << "  " << endl;
    out << "  Statistics" << endl;
    out << "  -----------------" << endl;
    out << "  Variance factor: " << Masked{varianceFactor, kVarianceFactorMask} << endl;
    out << "  R.M.S. Error of angles in [sec]: " << Masked{rmsAngles, kRmsAnglesMask} << endl;
    out << "  R.M.S. Error of distances [feet]: " << Masked{rmsDistances, kRmsDistancesMask} << endl;
}

}  // namespace sorvant
