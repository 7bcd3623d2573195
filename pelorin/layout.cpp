#include "layout.h"

#include "numtext.h"

namespace pelorin {

DigitizerLayout LayoutDigitizer(std::int32_t screenWidth, std::int32_t screenHeight)
{
    DigitizerLayout d;
    d.H = screenHeight;
    d.W = screenWidth;
    const std::int32_t h8 = shell::roundToInt32(0.8 * d.H, "the layout height");
    const std::int32_t w8 = shell::roundToInt32(0.8 * d.W, "the layout width");
    d.L = shell::roundToInt32(0.04 * w8, "the left margin");
    d.T = shell::roundToInt32(0.04 * h8, "the top margin");
    d.PW = shell::roundToInt32(0.2 * w8, "the panel width");
    d.IW = shell::roundToInt32(w8 - 0.3 * d.PW, "the map width");
    d.IH = shell::checkedInt32(std::int64_t(h8) - d.T, "the map height");
    d.PH = shell::roundToInt32(d.IH / 2.0, "the panel height");
    return d;
}

}  // namespace pelorin
