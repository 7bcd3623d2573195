// Control-point tables compared bit for bit, for the tests that save and
// load them: -0.0 is not 0.0 and no digit may be lost on the way.
#pragma once

#include "affine.h"

#include <QList>

#include <bit>
#include <cstdint>

namespace pelorin::testing {

// n, then X, Y, x, y of points 1..n, each as the bits of its double.
inline QList<std::uint64_t> bitsOf(const ControlPointTable& t)
{
    QList<std::uint64_t> bits;
    bits << std::uint64_t(t.n);
    for (int i = 1; i <= t.n; ++i) {
        const ControlPoint& p = t.points[std::size_t(i)];
        for (const double v : {p.X, p.Y, p.x, p.y}) {
            bits << std::bit_cast<std::uint64_t>(v);
        }
    }
    return bits;
}

}  // namespace pelorin::testing
