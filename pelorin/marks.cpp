#include "marks.h"

#include "numtext.h"

namespace pelorin {

std::string ControlPointCaption(const ControlPointMark& mark, int decimals)
{
    std::string caption = std::to_string(mark.number);
    if (mark.residual) {
        // A zero in front of the point, as people write residuals: "0.12".
        const shell::Mask mask("0." + std::string(std::size_t(decimals), '0'));
        caption += ": dX=" + mask.format(mark.residual->dX) + " dY=" + mask.format(mark.residual->dY);
    }
    return caption;
}

}  // namespace pelorin
