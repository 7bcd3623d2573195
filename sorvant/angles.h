// Angle units of the traverse program: packed angles, decimal degrees and
// grads.
//
// A packed angle writes degrees, minutes and seconds as one decimal number
// D.MMSSsss: the whole part is the degrees, the first two decimals the
// minutes, the next two the whole seconds and any further decimals
// fractions of a second (136.2454 is 136 deg 24' 54", 12.595950 is
// 12 deg 59' 59.50").  It is valid with minutes 0 to 59 and seconds up to
// 59.99999999.  The whole degrees are 16-bit whole numbers, so the routines
// of the traverse take angles from -32768 up to (not including) 32768
// degrees and refuse others with an overflow error.  Grads: 400 to the full
// circle, one grad = 0.9 degree.
//
// The traverse splits a negative angle as the whole degrees below it plus
// positive minutes and seconds, and its reports depend on that.  The
// conversion frame of the window instead converts a negative angle by its
// sign, as a surveyor writes it: -10.2030 is minus 10 deg 20' 30", that is
// -10.341667 degrees.  It splits the magnitude and puts the sign back, so
// it takes angles whose whole degrees are at most 32767 either side.
#pragma once

#include <cstdint>
#include <string>

namespace sorvant {

// The message of the traverse adjustment for a refused packed angle.
inline constexpr const char* kAngleRefused = "Minutes or seconds larger than 59.99999999";

// The largest seconds of a valid packed angle (itself accepted).
inline constexpr double kMaxSeconds = 59.99999999;

// Whole degrees of an angle: the largest whole number not above it, as a
// 16-bit number.  Throws shell::Error (Overflow) outside -32768..32767.
std::int16_t WholeDegrees(double degrees);

// Packed angle to decimal degrees, or false when the minutes are 60 or more
// or the seconds above 59.99999999 (`degrees` is then left alone):
//   D = whole part of x, m = (x - D) 100, M = whole part of m,
//   S = (m - M) 100, degrees = M / 60 + D + S / 3600 (added in that order).
// A negative packed angle is read as the degrees below it plus positive
// minutes and seconds, so -10.3 is D = -11 with 70 minutes and refused.
//
// Tolerance: many packed angles have no exact binary value and some fall
// just short of it (1.15 is 1.1499999999999999...), so m lands just below the
// whole minutes and the steps above see 14 minutes and 99.99999999999
// seconds.  An angle that the steps refuse is therefore read once more from
// its decimal form, the 15 significant digits by which every real of the
// programs is written (1.15 -> "1.15" -> 1 deg 15' 0"), and accepted when
// those digits make a valid angle.  The tolerance is thus half a unit of the
// 15th significant digit, and an angle the steps accept keeps their result
// to the last bit.
// Throws shell::Error (Overflow) for whole degrees outside the 16-bit range.
bool PackedToDegrees(double packed, double& degrees);

// The traverse's reading of an observed angle: decimal degrees, or
// shell::Error (Read) with the message kAngleRefused.
double DmsToDegrees(double packed);

// Decimal degrees to a packed angle by arithmetic (the seconds keep all
// their decimals):
//   D = whole part of x, m = (x - D) 60, M = whole part of m,
//   S = (m - M) 60, packed = S / 10000 + (M / 100 + D).
// Seconds above 59.99999999, which binary leaves just short of a whole
// minute, count as the next minute, so that every result reads back through
// DmsToDegrees.  Throws shell::Error (Overflow) outside the 16-bit range.
double DegreesToDms(double degrees);

// The parts of a packed angle as it is written, for a refusal to name the
// one out of range: the whole degrees, the minutes (0 to 99) and the seconds
// (0 up to 100).  They are read from the decimal form, the 15 significant
// digits by which the programs write every real, so 35.6 has 60 minutes and
// 10.206 has 20 minutes and 60 seconds, exactly.  When the decimal form
// rounds up into the next whole degree (32767.99999999999), the binary split
// of PackedToDegrees gives the parts instead: 32767 deg 99'.
// `packed` is not below 0.
struct PackedParts {
    double degrees = 0;
    int minutes = 0;
    double seconds = 0;
};
PackedParts WrittenParts(double packed);

// The largest whole degrees of the conversion frame, either side of 0.
inline constexpr double kFrameDegrees = 32767;

// The frame's packed angle to degrees, by its sign: the magnitude is read
// as PackedToDegrees reads it and the sign put back (-10.2030 gives
// -10.341666...).  `value` changes in place; when the magnitude is refused it
// stays as it was and the result is false.  Throws shell::Error (Overflow)
// when the whole degrees of the magnitude are above 32767.
bool ConvertDmsToDegrees(double& value);

// The text of a packed angle built digit by digit from the magnitude: D with
// the mask "####" (no digit for 0), ".", the minutes and whole seconds as two
// digits each, then the first five decimals of the seconds, cut, not
// rounded; a '-' in front for a negative angle whose text is not all zeros.
// Since nothing is rounded up, no carry into 60 seconds or minutes can
// arise.  30.0041666666667 gives "30.001500000", 0.5 gives ".300000000",
// -0.5 gives "-.300000000".  Throws shell::Error (Overflow) when the whole
// degrees of the magnitude are above 32767.
std::string DegreesToDmsText(double degrees);

// The frame's degrees to packed angle: the text above read back as a number
// (leading-number reading of a text this routine built), `value` changed in
// place.  A result of zero has no sign.
void ConvertDegreesToDms(double& value);

// Grads and degrees: grads = degrees / 0.9, degrees = grads x 0.9.  Throws
// shell::Error (Overflow) when the result leaves the range of a real.
double DegreesToGrads(double degrees);
double GradsToDegrees(double grads);

}  // namespace sorvant
