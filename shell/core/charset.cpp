#include "charset.h"

namespace shell {

namespace {

// ISO 8859-7 from 0xA0 to 0xBF: signs, accents and the accented capitals.
constexpr char16_t kGreekA0[32] = {
    0x00A0, 0x2018, 0x2019, 0x00A3, 0x20AC, 0x20AF, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x037A, 0x00AB, 0x00AC, 0x00AD, 0x0000, 0x2015,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x0385, 0x0386, 0x00B7,
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,
};

}  // namespace

char16_t charsetChar(Charset charset, unsigned char byte)
{
    if (charset == Charset::Latin1 || byte < 0xA0) {
        return byte;
    }
    if (byte < 0xC0) {
        return kGreekA0[byte - 0xA0];
    }
    // 0xC0..0xFE follow the Unicode Greek block from U+0390, with 0xD2 (the
    // place of a final capital sigma, which does not exist) and 0xFF unused.
    if (byte == 0xD2 || byte == 0xFF) {
        return 0;
    }
    return static_cast<char16_t>(0x0390 + (byte - 0xC0));
}

}  // namespace shell
