/*
 * Synthesises the song's twelve samples from formulas, with no recorded input. Each drum, effect
 * or pluck is rendered as a double signal and wrapped by oneShot; bass, pad and lead are built as
 * periodic blocks and go through loopedTone, which adds the attack and the loop points. One random
 * generator, seeded in makeSamples, is passed through the noise and saw voices in turn. Adding,
 * removing or reordering its draws therefore changes the sound of the voices made after that
 * point.
 */
#include "tools/assets/music/Instruments.h"

#include "tools/assets/music/Dsp.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets::music {
namespace {

using writers::ITLoop;
using writers::ITSample;

constexpr double MiddleC = 261.6255653;

// C5 speed that makes note 60 sound middle C for a sample whose pitch is
// `pitchHz` when played at 44.1 kHz.
uint32_t tunedSpeed(double pitchHz)
{
    // A sample sounding an octave above middle C gets 22050, half the normal rate, which brings
    // note 60 back down to middle C.
    return uint32_t(std::lround(SampleRate * MiddleC / pitchHz));
}

ITSample oneShot(const char* name, const Signal& s, double peak, uint32_t c5Speed = uint32_t(SampleRate))
{
    ITSample out;
    out.name = name;
    out.c5Speed = c5Speed;
    out.data16 = toPcm16(s, peak);
    return out;
}

// A periodic block behind a short fade-in: the fade is played once, then the
// block loops. The sample before the loop end continues into the loop start,
// so the loop has no seam.
ITSample loopedTone(const char* name, const Signal& block, uint32_t attack, double peak, uint32_t c5Speed)
{
    const uint32_t length = uint32_t(block.size());
    Signal s(attack + length);
    for (uint32_t i = 0; i < s.size(); ++i) {
        const double gain = i < attack ? double(i) / double(attack) : 1.0;
        // The block is read from its start during the attack and wraps by the modulo. For the
        // bass, the attack is 176 samples and the block 80180, so the loop runs from 176 to 80356.
        // Sample 80356 would be block entry 176 again, the same value that the loop start holds at
        // full gain.
        s[i] = block[i % length] * gain;
    }
    ITSample out = oneShot(name, s, peak, c5Speed);
    out.loop = ITLoop::Forward;
    out.loopBegin = attack;
    out.loopEnd = attack + length;
    return out;
}

Signal kick()
{
    Signal s(samples(0.42));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / SampleRate;
        // The pitch starts at 566 Hz and drops to about 46 Hz: the 3 ms term makes the click, the
        // 32 ms term the punch.
        const double hz = 46.0 + 120.0 * std::exp(-t / 0.032) + 400.0 * std::exp(-t / 0.003);
        // Phase is accumulated because the frequency changes at every sample; multiplying the
        // current frequency by the elapsed time would bend the sweep.
        phase += 2.0 * Pi * hz / SampleRate;
        const double body = std::sin(phase) * std::exp(-t / 0.28);
        s[i] = std::tanh(1.8 * body);
    }
    // At 0.42 s the body still has about a fifth of its level, so without the fade-out the sample
    // would end in a click.
    fadeEnds(s, samples(0.0005), samples(0.03));
    return s;
}

Signal snare(Rng& rng)
{
    Signal s(samples(0.34));
    // Two filters, because each holds the history of its own cutoff, even though both are fed the
    // same noise.
    Svf band, high;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / SampleRate;
        phase += 2.0 * Pi * (175.0 + 60.0 * std::exp(-t / 0.01)) / SampleRate;
        // The phase is left unwrapped: the overtone at 2.3 times the pitch would jump if it were
        // folded at each full turn.
        const double body = (std::sin(phase) + 0.4 * std::sin(2.3 * phase)) * std::exp(-t / 0.055);
        const double n = rng.bipolar();
        const double bright = band.process(n, 3500.0, 0.6).band;
        const double air = high.process(n, 6000.0, 0.7).high;
        const double noise = (bright * 1.6 + air * 0.5) * std::exp(-t / 0.11);
        s[i] = std::tanh(1.3 * (0.75 * body + noise));
    }
    fadeEnds(s, samples(0.0005), samples(0.04));
    return s;
}

// Metallic noise for hats and cymbals: detuned square partials plus white
// noise, high-passed twice.
Signal metal(Rng& rng, double seconds, double decay, double cutoff)
{
    static constexpr double ratios[] = {2.0, 3.0, 4.16, 5.43, 6.79, 8.21};
    Signal s(samples(seconds));
    Svf first, second;
    double phases[6] = {};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / SampleRate;
        double tone = 0;
        for (int k = 0; k < 6; ++k) {
            // Phases here count periods from 0 to 1, not radians, so the first half of each period
            // gives +1 and the second half -1. The six tones lie between 562 and about 2307 Hz,
            // below the cutoffs used, so mainly their upper harmonics pass.
            phases[k] = std::fmod(phases[k] + 281.0 * ratios[k] / SampleRate, 1.0);
            tone += phases[k] < 0.5 ? 1.0 : -1.0;
        }
        const double x = tone * 0.15 + rng.bipolar() * 0.8;
        const double y = second.process(first.process(x, cutoff, 0.7).high, cutoff, 0.7).high;
        s[i] = y * std::exp(-t / decay);
    }
    // The quarter-length limit keeps the fade from swallowing a short hit: the 0.09 s closed hat
    // fades over 22.5 ms, the longer sounds over 50 ms.
    fadeEnds(s, samples(0.0003), samples(std::min(0.05, seconds / 4)));
    return s;
}

Signal riser(Rng& rng)
{
    const double seconds = 4.0;
    Signal s(samples(seconds));
    Svf filter;
    for (size_t i = 0; i < s.size(); ++i) {
        const double u = double(i) / double(s.size());
        // The cutoff climbs exponentially, so it rises by equal musical intervals in equal times:
        // 250 Hz at the start, 1500 Hz halfway, close to 9000 Hz at the end.
        const double cutoff = 250.0 * std::pow(36.0, u);
        const double y = filter.process(rng.bipolar(), cutoff, 3.0).band;
        s[i] = y * (0.05 + u * u) * (1.0 + 0.6 * u);
    }
    fadeEnds(s, samples(0.05), samples(0.015));
    return s;
}

Signal boom(Rng& rng)
{
    Signal s(samples(1.6));
    Svf low;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / SampleRate;
        // The thump falls from 98 Hz towards 38 Hz, while the filtered noise below dies away
        // within the first fraction of a second.
        phase += 2.0 * Pi * (38.0 + 60.0 * std::exp(-t / 0.09)) / SampleRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.55);
        const double grit = low.process(rng.bipolar(), 900.0, 0.7).low * std::exp(-t / 0.06);
        s[i] = std::tanh(1.4 * thump + 0.8 * grit);
    }
    fadeEnds(s, samples(0.001), samples(0.1));
    return s;
}

ITSample bass(Rng& rng)
{
    // Two saws one period apart over the block beat slowly against each
    // other; a sine carries the sub.
    const uint32_t length = 80180;
    const uint32_t cycles = 100; // 55.0 Hz, the A of the lowest octave used
    std::vector<Partial> partials;
    addSawPartials(partials, cycles, length, 1.0, 3200.0, 650.0, false, rng);
    // One extra period over a block of about 1.8 s gives one slow beat per loop, and whole period
    // counts keep the loop seamless.
    addSawPartials(partials, cycles + 1, length, 0.7, 3200.0, 650.0, false, rng);
    partials.push_back({cycles, 1.1, 0.0});
    const double pitch = SampleRate * cycles / length;
    return loopedTone("bass", periodicBlock(length, partials), samples(0.004), 0.95, tunedSpeed(pitch));
}

ITSample pad(Rng& rng)
{
    const uint32_t length = 88200;
    static constexpr struct {
        uint32_t cycles;
        double amplitude;
    } voices[] = {{520, 0.6}, {522, 0.85}, {523, 1.0}, {524, 0.85}, {526, 0.6}};
    // The block is two seconds long, so a cycle count is half a hertz: the voices spread from 260
    // to 263 Hz around 261.5 Hz, and tuning follows the loudest, central one.
    std::vector<Partial> partials;
    for (const auto& v : voices)
        addSawPartials(partials, v.cycles, length, v.amplitude, 9000.0, 2200.0, false, rng);
    const double pitch = SampleRate * 523 / length;
    return loopedTone("pad", periodicBlock(length, partials), samples(0.12), 0.95, tunedSpeed(pitch));
}

ITSample lead(Rng& rng)
{
    const uint32_t length = 44100;
    std::vector<Partial> partials;
    addSawPartials(partials, 523, length, 1.0, 12000.0, 4500.0, false, rng);
    addSawPartials(partials, 525, length, 0.7, 12000.0, 4500.0, false, rng);
    // In a one-second block the cycle counts are hertz. This third voice has odd harmonics only,
    // adding a square wave slightly below the two saws.
    addSawPartials(partials, 522, length, 0.6, 12000.0, 4500.0, true, rng);
    const double pitch = SampleRate * 523 / length;
    return loopedTone("lead", periodicBlock(length, partials), samples(0.005), 0.95, tunedSpeed(pitch));
}

Signal pluck()
{
    const double f = 2.0 * MiddleC;
    Signal s(samples(0.7));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / SampleRate;
        double v = 0;
        for (int n = 1; n * f < 12000.0; ++n) {
            // Higher harmonics fade sooner, so the tone darkens as it rings: the first decays over
            // 0.45 s, the second over about 0.26 s.
            const double decay = 0.45 / (1.0 + 0.7 * (n - 1));
            v += std::sin(2.0 * Pi * f * n * t) * std::exp(-t / decay) / n;
        }
        s[i] = v;
    }
    fadeEnds(s, samples(0.002), samples(0.05));
    return s;
}

} // namespace

std::vector<ITSample> makeSamples()
{
    Rng rng(0x554C56414E45ull);
    std::vector<ITSample> out;
    out.push_back(oneShot("kick", kick(), 0.95));
    out.push_back(oneShot("snare", snare(rng), 0.95));
    out.push_back(oneShot("closed hat", metal(rng, 0.09, 0.022, 7000.0), 0.9));
    out.push_back(oneShot("open hat", metal(rng, 0.45, 0.16, 6500.0), 0.9));
    // Kept as a signal so that the reversed crash is the same cymbal backwards, without further
    // random draws.
    const Signal crash = metal(rng, 2.2, 0.65, 3500.0);
    out.push_back(oneShot("crash", crash, 0.9));
    Signal reversed(crash.rbegin(), crash.rend());
    // Reversal puts the loud strike at the very end, so the ends need fading again.
    fadeEnds(reversed, samples(0.05), samples(0.01));
    out.push_back(oneShot("reverse crash", reversed, 0.9));
    out.push_back(oneShot("riser", riser(rng), 0.9));
    out.push_back(oneShot("boom", boom(rng), 0.95));
    out.push_back(bass(rng));
    out.push_back(pad(rng));
    out.push_back(lead(rng));
    const double pluckPitch = 2.0 * MiddleC;
    out.push_back(oneShot("pluck", pluck(), 0.95, tunedSpeed(pluckPitch)));
    // File names follow the position in the list, from ulvane1.raw to ulvane12.raw, so inserting a
    // sample renames those after it.
    for (size_t i = 0; i < out.size(); ++i)
        out[i].fileName = "ulvane" + std::to_string(i + 1) + ".raw";
    return out;
}

} // namespace Morvu::assets::music
