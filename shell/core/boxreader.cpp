#include "boxreader.h"

#include "fieldrules.h"
#include "numtext.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace shell {

namespace {

constexpr std::size_t kQuotedCharacters = 24;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool readsAsNumber(std::string_view token)
{
    double value = 0;
    return !token.empty() && !fieldrules::parseNumber(token, "a number", value).has_value();
}

[[noreturn]] void refuse(const TypedText& typed, std::string_view why)
{
    throw typedRefusal(typed, why);
}

// Why a text that does not read as a number was refused: the slips a
// student makes most are named, so the message says how to mend them.
std::string whyNotANumber(std::string_view token)
{
    const std::string quoted = quotedTyped(token);
    // "1,96": a decimal comma, as many desktops type it.
    if (std::count(token.begin(), token.end(), ',') == 1 && token.find('.') == std::string_view::npos) {
        std::string pointed(token);
        pointed[pointed.find(',')] = '.';
        if (readsAsNumber(pointed)) {
            return quoted + ": use a point as the decimal separator";
        }
    }
    // "1 96": digits split by a blank, which the old reading glued together.
    if (std::any_of(token.begin(), token.end(), isBlank)) {
        std::string joined;
        std::copy_if(token.begin(), token.end(), std::back_inserter(joined), [](char c) { return !isBlank(c); });
        if (readsAsNumber(joined)) {
            return quoted + " has a blank inside the number";
        }
    }
    return quoted + " is not a number";
}

std::string shownLimit(double value)
{
    return displayText(value);
}

}  // namespace

std::string quotedTyped(std::string_view text)
{
    const std::string_view token = trimmed(text);
    const std::size_t cut = byteOffsetOfCharacter(token, kQuotedCharacters);
    std::string out = "\"" + std::string(token.substr(0, cut));
    if (cut < token.size()) {
        out += "...";
    }
    return out + "\"";
}

std::string BoxValue::show(double value)
{
    value_ = value;
    text_ = displayText(value);
    kept_ = true;
    return text_;
}

double BoxValue::read(const TypedText& box) const
{
    if (kept_ && box.text == text_) {
        return value_;
    }
    return typedReal(box);
}

Error typedRefusal(const TypedText& typed, std::string_view why)
{
    return Error(typed.box, typed.box + ": " + std::string(why));
}

double typedReal(const TypedText& typed)
{
    const std::string_view token = trimmed(typed.text);
    if (token.empty()) {
        refuse(typed, "the box is empty");
    }
    double value = 0;
    if (const auto fault = fieldrules::parseNumber(token, "a number", value)) {
        if (fault->kind == Error::Kind::Overflow) {
            refuse(typed, quotedTyped(token) + " is beyond the range of a real");
        }
        refuse(typed, whyNotANumber(token));
    }
    return value;
}

double typedPositive(const TypedText& typed)
{
    const double value = typedReal(typed);
    if (!(value > 0)) {
        refuse(typed, quotedTyped(typed.text) + " must be above 0");
    }
    return value;
}

double typedBetween(const TypedText& typed, double low, double high)
{
    const double value = typedReal(typed);
    if (!(value >= low && value <= high)) {
        refuse(typed, quotedTyped(typed.text) + " must be between " + shownLimit(low) + " and " + shownLimit(high));
    }
    return value;
}

namespace {

double typedWhole(const TypedText& typed)
{
    const double value = typedReal(typed);
    if (value != std::floor(value)) {
        refuse(typed, quotedTyped(typed.text) + " is not a whole number");
    }
    return value;
}

template <typename Count>
Count typedCount(const TypedText& typed, const char* range)
{
    const double value = typedWhole(typed);
    if (value < double(std::numeric_limits<Count>::min()) || value > double(std::numeric_limits<Count>::max())) {
        refuse(typed, quotedTyped(typed.text) + " is outside the " + range);
    }
    return static_cast<Count>(value);
}

}  // namespace

std::int16_t typedCount16(const TypedText& typed)
{
    return typedCount<std::int16_t>(typed, "16-bit range -32768 to 32767");
}

std::int32_t typedCount32(const TypedText& typed)
{
    return typedCount<std::int32_t>(typed, "32-bit range -2147483648 to 2147483647");
}

std::int32_t typedWholeBetween(const TypedText& typed, std::int32_t low, std::int32_t high)
{
    const double value = typedWhole(typed);
    if (value < low || value > high) {
        refuse(typed, quotedTyped(typed.text) + " must be between " + std::to_string(low) + " and " +
                          std::to_string(high));
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace shell
