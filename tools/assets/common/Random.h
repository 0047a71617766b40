#pragma once
// The generators' own seeded pseudo-random numbers (same sequence on every
// run and every machine).
#include <cstdint>

namespace Morvu::assets {

class Random {
public:
    explicit Random(uint64_t seed) : state(seed) {}
    // splitmix64
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= value < 1
    float uniform() { return float(next() >> 40) / float(1u << 24); }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t state;
};

// Smooth value noise in 0..1 on a lattice of the given cell size, wrapping
// every `period` cells (so textures built from it tile).
float valueNoise(float x, float y, int period, uint32_t seed);
// A few octaves of valueNoise.
float fractalNoise(float x, float y, int period, uint32_t seed, int octaves);

} // namespace Morvu::assets
