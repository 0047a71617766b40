#pragma once
// Seeded pseudo-random numbers for the painters: the same seed gives the same
// picture on every machine and every run (no time, no std:: distributions,
// whose results differ between standard libraries).
#include <cmath>
#include <cstdint>

namespace Morvu::paint {

class Random {
public:
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    // splitmix64
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    float unit() { return float(next() >> 40) * (1.0f / 16777216.0f); }
    float range(float low, float high) { return low + (high - low) * unit(); }
    // [0, count)
    int below(int count) { return int(next() % uint64_t(count)); }
    bool chance(float probability) { return unit() < probability; }
    // Sum of four uniforms: a cheap bell curve with mean 0 and deviation 1.
    float bell() { return (unit() + unit() + unit() + unit() - 2.0f) * 1.7320508f; }

private:
    uint64_t state;
};

} // namespace Morvu::paint
