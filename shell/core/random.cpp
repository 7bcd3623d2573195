#include "random.h"

#include <chrono>

namespace shell {

ClockSeededRandom::ClockSeededRandom()
    : engine_(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()))
{
}

double ClockSeededRandom::next()
{
    // The top 53 bits make a double in [0, 1) with every value equally likely;
    // never 1, which std::generate_canonical can return.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

double ScriptedRandom::next()
{
    if (values_.empty()) {
        return 0.0;
    }
    return values_[drawn_++ % values_.size()];
}

}  // namespace shell
