/*
 * Turns noise, filtering and sums of sines into double signals, then into 16-bit samples. The
 * noise source and the filter carry state between calls, so each stream needs its own filter
 * object, fed in sample order. addSawPartials only appends to a list, which periodicBlock later
 * sums into a block. Fades belong before toPcm16, which scales to the largest value it finds.
 */
#include "tools/assets/music/Dsp.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets::music {

uint64_t Rng::next()
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}

double Rng::uniform()
{
    // The top 53 bits fill a double's mantissa exactly; dividing by 2^53 keeps the result below 1.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::bipolar()
{
    return uniform() * 2.0 - 1.0;
}

Svf::Out Svf::process(double x, double cutoffHz, double q)
{
    // The tangent has a pole at half the sample rate, so the cutoff is held to 19845 Hz.
    const double g = std::tan(Pi * std::min(cutoffHz, SampleRate * 0.45) / SampleRate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    return {v2, v1, x - k * v1 - v2};
}

Signal periodicBlock(uint32_t length, const std::vector<Partial>& partials)
{
    // One period of a sine over the block; partial m reads every m-th entry,
    // so all partials stay exactly periodic in the block.
    Signal table(length);
    for (uint32_t i = 0; i < length; ++i)
        table[i] = std::sin(2.0 * Pi * double(i) / double(length));
    Signal out(length, 0.0);
    for (const Partial& p : partials) {
        // The modulo wraps a phase of 1.0 back to entry 0.
        const uint64_t offset = uint64_t(p.phase * double(length)) % length;
        uint64_t index = offset;
        for (uint32_t i = 0; i < length; ++i) {
            out[i] += p.amplitude * table[index];
            index = (index + p.cycles) % length;
        }
    }
    return out;
}

void addSawPartials(std::vector<Partial>& out, uint32_t cycles, uint32_t length, double amplitude, double maxHz,
                    double cornerHz, bool oddOnly, Rng& phases)
{
    const double fundamental = SampleRate * double(cycles) / double(length);
    // Stops below both maxHz and half the sample rate, which would alias. With 523 cycles in 44100
    // samples and a 12000 Hz limit, the last harmonic is 22, at 11506 Hz.
    for (uint32_t n = 1; fundamental * n < maxHz && uint64_t(cycles) * n < length / 2; ++n) {
        if (oddOnly && n % 2 == 0)
            continue;
        const double f = fundamental * n;
        const double lowPass = 1.0 / std::sqrt(1.0 + std::pow(f / cornerHz, 4.0));
        out.push_back({cycles * n, amplitude * lowPass / double(n), phases.uniform()});
    }
}

void fadeEnds(Signal& s, uint32_t fadeIn, uint32_t fadeOut)
{
    const size_t n = s.size();
    for (size_t i = 0; i < fadeIn && i < n; ++i)
        s[i] *= double(i) / double(fadeIn);
    for (size_t i = 0; i < fadeOut && i < n; ++i)
        s[n - 1 - i] *= double(i) / double(fadeOut);
}

std::vector<int16_t> toPcm16(const Signal& s, double peak)
{
    // The tiny floor avoids dividing by zero, so a silent signal stays silent.
    double largest = 1e-12;
    for (double v : s)
        largest = std::max(largest, std::fabs(v));
    const double scale = peak * 32767.0 / largest;
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(s[i] * scale, -32767.0, 32767.0)));
    return out;
}

} // namespace Morvu::assets::music
