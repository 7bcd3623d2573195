// Where the digitizing window puts the map, the commands and the message
// panel: fixed fractions of the screen, so the map gets the left three
// quarters below a top margin and the right column holds the commands above
// and the message panel level with the lower half of the map.
#pragma once

#include <cstdint>

namespace pelorin {

// All values in twips.  They are whole numbers; 32-bit, since a screen wider
// than 2184 pixels at 96 DPI is more than the 32767 twips of a 16-bit count.
struct DigitizerLayout {
    std::int32_t H = 0;   // screen height
    std::int32_t W = 0;   // screen width
    std::int32_t L = 0;   // left margin
    std::int32_t T = 0;   // top margin
    std::int32_t IW = 0;  // map box width
    std::int32_t IH = 0;  // map box height
    std::int32_t PW = 0;  // message panel width
    std::int32_t PH = 0;  // message panel height; prompts stand at PH / 3

    // Map box: left L, top T, IW x IH.
    // Message panel: left 2 L + IW, top T + PH, PW x PH.
    // Command frame: left 2 L + IW, top T.
    std::int32_t panelLeft() const { return 2 * L + IW; }
    std::int32_t panelTop() const { return T + PH; }
};

// From the screen size W x H in twips, every rounding to the nearest whole
// number with ties to even:
//   h8 = 0.8 H, w8 = 0.8 W, L = 0.04 w8, T = 0.04 h8, PW = 0.2 w8,
//   IW = w8 - 0.3 PW, IH = h8 - T, PH = IH / 2.
// Throws shell::Error (Overflow) for sizes beyond 32 bits.
DigitizerLayout LayoutDigitizer(std::int32_t screenWidth, std::int32_t screenHeight);

}  // namespace pelorin
