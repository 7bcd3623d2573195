// Uniform random numbers in [0, 1), injectable so that a computation that
// draws can be run with known draws.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace shell {

class UniformRandom {
public:
    virtual ~UniformRandom() = default;
    // The next value in [0, 1).
    virtual double next() = 0;
};

// Seeded from the clock at construction (a new sequence every run), or from
// a given seed.
class ClockSeededRandom : public UniformRandom {
public:
    ClockSeededRandom();
    explicit ClockSeededRandom(std::uint64_t seed) : engine_(seed) {}
    double next() override;

private:
    std::mt19937_64 engine_;
};

// Gives the listed values in turn, starting again at the first after the
// last; an empty list gives 0.
class ScriptedRandom : public UniformRandom {
public:
    explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
    double next() override;
    std::size_t drawn() const { return drawn_; }

private:
    std::vector<double> values_;
    std::size_t drawn_ = 0;
};

}  // namespace shell
