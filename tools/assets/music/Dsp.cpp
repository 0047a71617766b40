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
    const double g = std::tan(Pi * std::min(cutoffHz, rate * 0.45) / rate);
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

void addSawPartials(std::vector<Partial>& out, uint32_t cycles, uint32_t length, double rate, double amplitude,
                    const SawShape& shape, Rng& phases)
{
    const double fundamental = rate * double(cycles) / double(length);
    for (uint32_t n = 1; fundamental * n < shape.maxHz && uint64_t(cycles) * n < length / 2; ++n) {
        if (shape.oddOnly && n % 2 == 0)
            continue;
        const double f = fundamental * n;
        const double lowPass = 1.0 / std::sqrt(1.0 + std::pow(f / shape.cornerHz, 4.0));
        out.push_back({cycles * n, amplitude * lowPass / double(n), phases.uniform()});
    }
}

namespace {

// The correction that rounds off a unit step at phase 0 over one sample
// on either side (`dt` is the phase advance per sample): the step's aliasing
// falls to that of a second-order spline.
double stepCorrection(double phase, double dt)
{
    if (phase < dt) {
        const double t = phase / dt;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - dt) {
        const double t = (phase - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

Signal pulseBlock(uint32_t length, uint32_t cycles, uint32_t sweeps, double minDuty, double maxDuty)
{
    Signal out(length);
    const double dt = double(cycles) / double(length);
    for (uint32_t i = 0; i < length; ++i) {
        // Whole cycles and whole sweeps over the block: phase and duty
        // are back at their start after the last sample.
        const double phase = double(uint64_t(i) * cycles % length) / double(length);
        const double swing = 0.5 - 0.5 * std::cos(2.0 * Pi * double(sweeps) * double(i) / double(length));
        const double duty = minDuty + (maxDuty - minDuty) * swing;
        double y = phase < duty ? 1.0 : -1.0;
        y += stepCorrection(phase, dt);
        y -= stepCorrection(std::fmod(phase - duty + 1.0, 1.0), dt);
        out[i] = y - (2.0 * duty - 1.0); // without the duty's own offset
    }
    return out;
}

Signal withRoom(const Signal& dry, double rate, double tail, double decaySeconds, double wet)
{
    // Four damped feedback delays in parallel, then two all-passes that
    // spread each echo into a cloud; delays of unrelated lengths so the
    // echoes do not ring at one pitch.
    static constexpr double combMs[] = {29.7, 37.1, 41.1, 43.7};
    static constexpr double allpassMs[] = {5.0, 1.7};
    const size_t length = dry.size() + samples(tail, rate);
    const size_t predelay = samples(0.012, rate);
    Signal cloud(length, 0.0);
    for (double ms : combMs) {
        const size_t delay = samples(ms / 1000.0, rate);
        const double feedback = std::pow(10.0, -3.0 * (ms / 1000.0) / decaySeconds); // -60 dB after decaySeconds
        Signal line(length, 0.0);
        double damped = 0;
        for (size_t i = 0; i < length; ++i) {
            const double in = i >= predelay && i - predelay < dry.size() ? dry[i - predelay] : 0.0;
            const double back = i >= delay ? line[i - delay] : 0.0;
            damped = 0.6 * back + 0.4 * damped; // darker with every pass
            line[i] = in + feedback * damped;
            cloud[i] += back * 0.25;
        }
    }
    for (double ms : allpassMs) {
        const size_t delay = samples(ms / 1000.0, rate);
        Signal out(length, 0.0);
        for (size_t i = 0; i < length; ++i) {
            const double delayed = i >= delay ? out[i - delay] : 0.0;
            const double input = i >= delay ? cloud[i - delay] : 0.0;
            out[i] = -0.7 * cloud[i] + input + 0.7 * delayed;
        }
        cloud = std::move(out);
    }
    Signal out(length, 0.0);
    for (size_t i = 0; i < length; ++i)
        out[i] = (i < dry.size() ? dry[i] : 0.0) + wet * cloud[i];
    return out;
}

void fadeEnds(Signal& s, uint32_t fadeIn, uint32_t fadeOut)
{
    const size_t n = s.size();
    for (size_t i = 0; i < fadeIn && i < n; ++i)
        s[i] *= double(i) / double(fadeIn);
    for (size_t i = 0; i < fadeOut && i < n; ++i)
        s[n - 1 - i] *= double(i) / double(fadeOut);
}

void saturate(Signal& s, double drive)
{
    double largest = 1e-12;
    for (double v : s)
        largest = std::max(largest, std::fabs(v));
    for (double& v : s)
        v = std::tanh(drive * v / largest);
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
