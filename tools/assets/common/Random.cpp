/*
 * Seedable value noise that repeats. A hash turns each lattice point into a number from 0 to 1,
 * valueNoise blends the four around a position, and fractalNoise sums octaves of it. No state is
 * kept, so equal arguments give equal results.
 */
#include "tools/assets/common/Random.h"

#include <cmath>

namespace Morvu::assets {
namespace {

float lattice(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// C++ remainders follow the dividend's sign, so the second step brings negatives into range:
// wrap(-1, 10) is 9.
int wrap(int v, int period) { return ((v % period) + period) % period; }

} // namespace

float valueNoise(float x, float y, int period, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = lattice(wrap(x0, period), wrap(y0, period), seed);
    const float b = lattice(wrap(x0 + 1, period), wrap(y0, period), seed);
    const float c = lattice(wrap(x0, period), wrap(y0 + 1, period), seed);
    const float d = lattice(wrap(x0 + 1, period), wrap(y0 + 1, period), seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fractalNoise(float x, float y, int period, uint32_t seed, int octaves)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(x, y, period, seed + uint32_t(o) * 101u) * amplitude;
        total += amplitude;
        // The period doubles along with the coordinates, so each octave repeats over the same
        // span.
        x *= 2.0f, y *= 2.0f, period *= 2, amplitude *= 0.5f;
    }
    // Four octaves total 0.9375. octaves must be at least 1, or this divides zero by zero.
    return sum / total;
}

} // namespace Morvu::assets
