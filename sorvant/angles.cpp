#include "angles.h"

#include "error.h"
#include "numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sorvant {

namespace {

// The whole degrees `whole` of `angle` as a 16-bit number.
std::int16_t checkedWholeDegrees(double whole, double angle)
{
    if (!(whole >= -32768.0 && whole <= 32767.0)) {
        throw shell::overflowError("the angle " + shell::displayText(angle) +
                                   " has whole degrees outside -32768 to 32767");
    }
    return static_cast<std::int16_t>(whole);
}

// The packed angle read from its 15-digit decimal form, exactly, in whole
// numbers: the fraction of a degree is `fraction` / 10^places.
struct DecimalAngle {
    std::int64_t degrees = 0;
    std::uint64_t fraction = 0;
    int places = 0;
};

constexpr std::uint64_t pow10(int n)
{
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

// The decimal form split into whole degrees (rounded down, as the steps
// round) and a fraction.  False when the fraction has more places than fit
// a 64-bit count; that only happens below a thousandth of a degree, where
// the steps never refuse a positive angle and a negative one has 99 minutes.
bool decimalAngle(double packed, DecimalAngle& out)
{
    const shell::DecimalForm d = shell::decimalForm(packed, 15);
    if (d.nonFinite) {
        return false;
    }
    std::uint64_t digits = 0;
    for (int i = 0; i < d.count; ++i) {
        digits = digits * 10 + static_cast<std::uint64_t>(d.digits[i] - '0');
    }
    // |packed| = digits x 10^(exponent - count + 1)
    const int places = d.count - 1 - d.exponent;
    if (places > 18 || places < -4) {
        return false;
    }
    std::uint64_t whole = digits;
    std::uint64_t fraction = 0;
    if (places > 0) {
        whole = digits / pow10(places);
        fraction = digits % pow10(places);
    } else {
        whole *= pow10(-places);  // below 10^19: the 16-bit range is checked later
    }
    out.places = std::max(places, 0);
    out.degrees = static_cast<std::int64_t>(whole);
    out.fraction = fraction;
    if (d.negative && d.count > 0) {
        out.degrees = -out.degrees;
        if (fraction != 0) {
            out.degrees -= 1;
            out.fraction = pow10(out.places) - fraction;
        }
    }
    return true;
}

// The fraction of a decimal angle as whole minutes (its first two decimals)
// and the seconds (the rest) in units of 10^-(places - 4) seconds.
struct DecimalMinutes {
    std::uint64_t minutes = 0;
    std::uint64_t secondsUnits = 0;
    int places = 0;

    double seconds() const
    {
        return static_cast<double>(secondsUnits) / static_cast<double>(pow10(places - 4));
    }
};

DecimalMinutes decimalMinutes(const DecimalAngle& a)
{
    // Pad to at least four places, so minutes and whole seconds are digits.
    std::uint64_t fraction = a.fraction;
    int places = a.places;
    while (places < 4) {
        fraction *= 10;
        ++places;
    }
    const std::uint64_t perMinute = pow10(places - 2);
    return {fraction / perMinute, fraction % perMinute, places};
}

// The second reading of a packed angle that the binary steps refused: the
// minutes are the first two decimals of the decimal form, the seconds the
// rest, both taken exactly.
bool decimalPackedToDegrees(double packed, double& degrees)
{
    DecimalAngle a;
    if (!decimalAngle(packed, a)) {
        return false;
    }
    const std::int16_t D = checkedWholeDegrees(static_cast<double>(a.degrees), packed);
    const DecimalMinutes d = decimalMinutes(a);
    if (d.minutes > 59) {
        return false;
    }
    // seconds <= 59.99999999, in whole numbers: units x 10^8 <= 5999999999 x 10^(places - 4).
    __extension__ using Wide = unsigned __int128;
    if (static_cast<Wide>(d.secondsUnits) * pow10(8) > static_cast<Wide>(5999999999ULL) * pow10(d.places - 4)) {
        return false;
    }
    degrees = static_cast<double>(d.minutes) / 60.0 + D + d.seconds() / 3600.0;
    return true;
}

// The conversion frame splits the magnitude of an angle, whose whole degrees
// must then fit 16 bits: at most 32767 either side of 0.
void checkFrameDegrees(double angle)
{
    if (!(std::floor(std::fabs(angle)) <= kFrameDegrees)) {
        throw shell::overflowError("the angle " + shell::displayText(angle) +
                                   " has whole degrees outside -32767 to 32767");
    }
}

}  // namespace

std::int16_t WholeDegrees(double degrees)
{
    return checkedWholeDegrees(std::floor(degrees), degrees);
}

bool PackedToDegrees(double packed, double& degrees)
{
    const std::int16_t D = WholeDegrees(packed);
    const double m = (packed - D) * 100.0;
    const auto M = static_cast<std::int16_t>(std::floor(m));  // 0..100
    if (M > 59) {
        return decimalPackedToDegrees(packed, degrees);
    }
    const double S = (m - M) * 100.0;
    if (S > kMaxSeconds) {
        return decimalPackedToDegrees(packed, degrees);
    }
    degrees = M / 60.0 + D + S / 3600.0;
    return true;
}

double DmsToDegrees(double packed)
{
    double degrees = 0.0;
    if (!PackedToDegrees(packed, degrees)) {
        throw shell::Error(shell::Error::Kind::Read, kAngleRefused);
    }
    return degrees;
}

namespace {

// Decimal degrees split into whole degrees, whole minutes and seconds.
struct DmsSplit {
    std::int16_t degrees;
    std::int16_t minutes;
    double seconds;  // 0 <= seconds < 60
};

DmsSplit splitDegrees(double x)
{
    const std::int16_t D = WholeDegrees(x);
    const double m = (x - D) * 60.0;
    const auto M = static_cast<std::int16_t>(std::floor(m));  // 0..59
    return {D, M, (m - M) * 60.0};
}

}  // namespace

double DegreesToDms(double degrees)
{
    DmsSplit s = splitDegrees(degrees);
    // Binary fractions leave whole minutes a hair short (1 deg 01' becomes
    // 1 deg 00' 59.9999999999998"); seconds that a packed angle could not
    // hold go into the next minute, so the angle reads back.
    if (s.seconds > kMaxSeconds) {
        s.seconds = 0.0;
        if (++s.minutes == 60) {
            s.minutes = 0;
            s.degrees = checkedWholeDegrees(s.degrees + 1.0, degrees);
        }
    }
    return s.seconds / 10000.0 + (s.minutes / 100.0 + s.degrees);
}

PackedParts WrittenParts(double packed)
{
    const double whole = std::floor(packed);
    if (!std::isfinite(packed)) {
        return {packed, 0, 0.0};
    }
    DecimalAngle a;
    if (decimalAngle(packed, a) && static_cast<double>(a.degrees) == whole) {
        const DecimalMinutes d = decimalMinutes(a);
        return {whole, static_cast<int>(d.minutes), d.seconds()};
    }
    const double m = (packed - whole) * 100.0;
    const double M = std::floor(m);
    return {whole, static_cast<int>(M), (m - M) * 100.0};
}

bool ConvertDmsToDegrees(double& value)
{
    checkFrameDegrees(value);
    double degrees = 0.0;
    try {
        if (!PackedToDegrees(std::fabs(value), degrees)) {
            return false;
        }
    } catch (const shell::Error& e) {
        // The whole degrees fit, so this is the decimal form rounding up
        // into 32768 (32767.99999999999): 99 minutes, refused.
        if (e.kind() != shell::Error::Kind::Overflow) {
            throw;
        }
        return false;
    }
    value = value < 0 ? -degrees : degrees;
    return true;
}

std::string DegreesToDmsText(double degrees)
{
    static const shell::Mask kDegreesMask("####");
    checkFrameDegrees(degrees);
    const DmsSplit s = splitDegrees(std::fabs(degrees));
    const double W = std::floor(s.seconds);
    const double F = std::floor((s.seconds - W) * 100000.0);
    char tail[16];
    std::snprintf(tail, sizeof tail, ".%02d%02d%05d", int(s.minutes), int(W), int(F));
    std::string text = kDegreesMask.format(s.degrees) + tail;
    if (degrees < 0 && text.find_first_of("123456789") != std::string::npos) {
        text.insert(0, "-");
    }
    return text;
}

void ConvertDegreesToDms(double& value)
{
    value = shell::leadingNumber(DegreesToDmsText(value));
}

double DegreesToGrads(double degrees)
{
    return shell::finiteReal(degrees / 0.9, "the angle in grads");
}

double GradsToDegrees(double grads)
{
    return shell::finiteReal(grads * 0.9, "the angle in degrees");
}

}  // namespace sorvant
