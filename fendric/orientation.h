// The calculations of the orientation-matrix program: angles to matrix and
// matrix to angles, numbered runs in a report, an input file read one data
// set at a time, and the help text.
#pragma once

#include "boxreader.h"
#include "fieldreader.h"
#include "printer.h"
#include "rotation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fendric {

// Calculations are numbered from 1 in a 16-bit count that is never reset.
class RunCounter {
public:
    // The number of the calculation that starts now.  Throws shell::Error
    // (Overflow) past 32767 calculations, leaving the count as it was.
    std::int16_t next();
    std::int16_t current() const { return runs_; }

private:
    std::int16_t runs_ = 0;
};

// The names of the boxes as the window labels them: the angles omega, phi,
// kappa, and the matrix elements row by row.
inline constexpr std::array<const char*, 3> kAngleNames = {"OMEGA", "PHI", "KAPPA"};
inline constexpr std::array<const char*, 9> kMatrixNames = {"m-11", "m-12", "m-13", "m-21", "m-22",
                                                            "m-23", "m-31", "m-32", "m-33"};

// The texts of the angle boxes (omega, phi, kappa) and of the matrix boxes
// (m-11 ... m-33, row by row), with the boxes' names.
using AngleTexts = std::array<shell::TypedText, 3>;
using MatrixTexts = std::array<shell::TypedText, 9>;

// The angles the boxes hold, read in the order of the screen.  Each box must
// hold one number, and one small enough in magnitude to be turned into
// radians (the largest reals overflow when multiplied by pi); the first box
// that does not is refused with a shell::Error (Typed) that names it, before
// anything is computed.
Angles ReadAngles(const AngleTexts& typed, const std::array<shell::BoxValue, 3>& kept);
// The matrix the boxes hold, read in the order of the screen; each box must
// hold one number (any real: the angles come from quotients of elements, so
// a matrix need not be orthogonal to give angles).
Matrix3 ReadMatrix(const MatrixTexts& typed, const std::array<shell::BoxValue, 9>& kept);

// "Calculate O-Matrix": the matrix of the angles (decimal degrees).  Throws
// shell::Error (Overflow) when an angle is too large to be turned into
// radians and back into a matrix.
Matrix3 MatrixFromAngles(const Angles& degrees);

// The report blocks of one calculation, eight lines each: the run number,
// the input, a blank line, the result heading (for angles to matrix) or a
// blank line and the result heading (for matrix to angles), the result, a
// blank line.  Numbers are unmasked.
void PrintAnglesToMatrix(shell::Printer& out, std::int16_t run, const Angles& angles, const Matrix3& m);
void PrintMatrixToAngles(shell::Printer& out, std::int16_t run, const Matrix3& m, const Angles& angles);

// The input file: rows of three reals, read on demand as an angle row
// (omega, phi, kappa in decimal degrees) or as a matrix block (three rows,
// the matrix row by row), in whatever order the user asks.
class OrientationInput {
public:
    // Reads the file at once; throws shell::Error (File) when it cannot be read.
    static OrientationInput open(const std::string& path);
    explicit OrientationInput(shell::FieldReader reader) : in_(std::move(reader)) {}

    // The next angle row; nullopt at the end row (three zeros) or at the end
    // of the file.  Throws shell::Error (Read) for a malformed or cut-off row.
    std::optional<Angles> nextAngles();
    // The next matrix block; nullopt when one of its first three values has
    // a magnitude of 1 or more (the end row, "2,2,2" say) or at the end of
    // the file.  Throws shell::Error (Read) for a malformed or cut-off block.
    std::optional<Matrix3> nextMatrix();

    // File name and line where the last data set read began, for messages.
    const std::string& name() const { return in_.name(); }
    int setLine() const { return setLine_; }

private:
    shell::FieldReader in_;
    int setLine_ = 0;
};

// Without a window: every row of `inputPath` an angle row (or, with
// `matrices`, every three rows a matrix block), each turned into a numbered
// report block as the window's "Enter" and "Calculate" commands would,
// until the end row.  The report is created anew.  Throws shell::Error when
// a file cannot be read or written, a row is malformed or a matrix has no
// angles; the report then keeps the blocks written before.
void RunInputFile(const std::string& inputPath, const std::string& reportPath, bool matrices);

// The lines of the help window.
void PrintHelp(shell::Printer& out);

}  // namespace fendric
