#include "conversions.h"

#include "angles.h"
#include "error.h"
#include "numtext.h"

#include <cmath>

namespace sorvant {

namespace {

const shell::Mask kBoxMask("####.000000000");

std::string masked(double value)
{
    return kBoxMask.format(value);
}

// The whole degrees of a typed angle as the student wrote them: the whole
// part of the magnitude, with the sign ("-40000.5" has -40000).
double signedWholeDegrees(double angle)
{
    const double whole = std::floor(std::fabs(angle));
    return angle < 0 ? -whole : whole;
}

// The frame splits the magnitude, whose whole degrees must fit 16 bits.
// `part` is how the refusal calls them.
void checkWholeDegrees(const shell::TypedText& typed, double angle, const char* part)
{
    if (!(std::floor(std::fabs(angle)) <= kFrameDegrees)) {
        throw shell::typedRefusal(typed, shell::quotedTyped(typed.text) + ": " + part + " (" +
                                             shell::displayText(signedWholeDegrees(angle)) +
                                             ") must be between -32767 and 32767");
    }
}

// Why the frame refused the typed packed angle `packed`: the first part out
// of range, as the angle is written.
shell::Error packedRefusal(const shell::TypedText& typed, double packed)
{
    const PackedParts parts = WrittenParts(std::fabs(packed));
    const std::string quoted = shell::quotedTyped(typed.text);
    // The whole degrees were checked before the split.
    if (parts.minutes > 59) {
        return shell::typedRefusal(typed,
                                   quoted + ": the minutes (" + std::to_string(parts.minutes) + ") must be below 60");
    }
    if (parts.seconds > kMaxSeconds) {
        return shell::typedRefusal(typed, quoted + ": the seconds (" + shell::displayText(parts.seconds) +
                                              ") must be at most 59.99999999");
    }
    // Not reached: every refusal of the split has a part out of range.
    return shell::typedRefusal(typed, quoted + " is not a packed angle D.MMSS with minutes below 60 and seconds "
                                               "at most 59.99999999");
}

}  // namespace

double TypedPackedToDegrees(const shell::TypedText& packed)
{
    const double angle = shell::typedReal(packed);
    checkWholeDegrees(packed, angle, "the degrees");
    double degrees = angle;
    if (!ConvertDmsToDegrees(degrees)) {
        throw packedRefusal(packed, angle);
    }
    return degrees;
}

double TypedDegreesToPacked(const shell::TypedText& degrees)
{
    double angle = shell::typedReal(degrees);
    checkWholeDegrees(degrees, angle, "the whole degrees");
    ConvertDegreesToDms(angle);
    return angle;
}

std::string ConvertTyped(FrameConversion conversion, const shell::TypedText& source)
{
    switch (conversion) {
    case FrameConversion::PackedToDegrees:
        return masked(TypedPackedToDegrees(source));
    case FrameConversion::DegreesToPacked:
        return shell::signedText(TypedDegreesToPacked(source));
    case FrameConversion::PackedToGrads:
        // Whole degrees of 16 bits stay far inside the range of a real.
        return masked(DegreesToGrads(TypedPackedToDegrees(source)));
    case FrameConversion::DegreesToGrads: {
        const double degrees = shell::typedReal(source);
        const double grads = degrees / 0.9;
        if (!std::isfinite(grads)) {
            throw shell::typedRefusal(source,
                                      shell::quotedTyped(source.text) + " in grads is beyond the range of a real");
        }
        return masked(grads);
    }
    case FrameConversion::GradsToDegrees:
        // x 0.9 only shrinks a real: no typed number leaves the range.
        return masked(GradsToDegrees(shell::typedReal(source)));
    }
    return {};
}

}  // namespace sorvant
