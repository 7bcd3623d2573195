#include "text.h"

namespace shell {

namespace {

// Windows-1252 from 0x80 to 0x9F, where it differs from Latin-1: the euro
// sign, typographic quotes and dashes, and a few letters such as Š and Ž.
// The unassigned places keep the C1 control of the same number.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t windows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) {
        return kWindows1252High[byte - 0x80];
    }
    return byte;  // ASCII, and from 0xA0 on the same as Latin-1
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at text[at], 0 when there is none.
// The lead byte fixes the length and the range of the second byte, which
// rules out overlong forms (C0, C1, E0 80..9F, F0 80..8F), the surrogates
// (ED A0..BF) and values beyond U+10FFFF (F4 90.., F5..FF).
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!isContinuation(byte(k))) {
            return 0;
        }
    }
    return length;
}

}  // namespace

char32_t nextCharacter(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = sequenceLength(text, at);
    if (length <= 1) {
        ++at;
        return length == 1 ? lead : windows1252(lead);
    }
    // The lead byte keeps 7 - length bits of the value, each following byte 6.
    char32_t c = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
    }
    at += length;
    return c;
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        // Plain ASCII, the bulk of every report, needs no decoding.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
        } else {
            nextCharacter(text, at);
        }
    }
    return count;
}

std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t n)
{
    std::size_t at = 0;
    for (std::size_t k = 0; k < n && at < text.size(); ++k) {
        nextCharacter(text, at);
    }
    return at;
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8FromInput(std::string_view text)
{
    if (isValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t at = 0; at < text.size();) {
        appendUtf8(out, nextCharacter(text, at));
    }
    return out;
}

std::string fitToWidth(std::string_view text, std::size_t width)
{
    const std::size_t cut = byteOffsetOfCharacter(text, width);
    std::string out(text.substr(0, cut));
    const std::size_t count = characterCount(out);
    if (count < width) {
        out.append(width - count, ' ');
    }
    return out;
}

namespace {

void appendEscapedByte(std::string& out, unsigned char byte)
{
    switch (byte) {
    case '\n':
        out += "\\n";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        break;
    }
    const char octal[] = {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)), char('0' + (byte & 7))};
    out.append(octal, sizeof octal);
}

}  // namespace

std::string shownName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    std::size_t at = 0;
    while (at < name.size()) {
        const std::size_t start = at;
        const unsigned char first = static_cast<unsigned char>(name[at]);
        const char32_t c = nextCharacter(name, at);
        const bool valid = at - start > 1 || first < 0x80;  // a whole UTF-8 sequence, or ASCII
        if (c == U'\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F || (valid && c >= 0x80 && c <= 0x9F)) {
            for (std::size_t k = start; k < at; ++k) {
                appendEscapedByte(out, static_cast<unsigned char>(name[k]));
            }
        } else if (!valid) {
            // A byte that is no UTF-8: 0x80 to 0x9F alone are C1 controls to
            // a terminal that reads bytes, and any other is shown safely too.
            appendEscapedByte(out, first);
        } else {
            out.append(name.substr(start, at - start));
        }
    }
    return out;
}

}  // namespace shell
