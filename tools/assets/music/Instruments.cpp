#include "tools/assets/music/Instruments.h"

#include "tools/assets/music/Dsp.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Morvu::assets::music {
namespace {

using writers::ITEnvelope;
using writers::ITInstrument;
using writers::ITLoop;
using writers::ITNewNote;
using writers::ITSample;

constexpr double MiddleC = 261.6255653;

// Rates by content: low drums and the bass need little, cymbals and leads
// keep their top octave up to where the mix wants it.
constexpr double LowRate = 11025.0;
constexpr double MidRate = 22050.0;
constexpr double HighRate = 32000.0;

// C5 speed that makes note 60 sound middle C for a sample whose pitch is
// `pitchHz` when played at its own `rate`.
uint32_t tunedSpeed(double pitchHz, double rate) { return uint32_t(std::lround(rate * MiddleC / pitchHz)); }

ITSample oneShot(const char* name, const Signal& s, double rate, double peak = 0.95)
{
    ITSample out;
    out.name = name;
    out.c5Speed = uint32_t(rate);
    out.data16 = toPcm16(s, peak);
    return out;
}

// A periodic block behind a short fade-in: the fade is played once, then the
// block loops. The fade is complete on the sample before the loop start, so
// the loop's last sample equals it and continues into the loop start
// without a seam.
ITSample loopedTone(const char* name, const Signal& block, uint32_t attack, double rate, double pitchHz)
{
    const uint32_t length = uint32_t(block.size());
    Signal s(attack + length);
    for (uint32_t i = 0; i < s.size(); ++i) {
        const double gain = i + 1 < attack ? double(i) / double(attack - 1) : 1.0;
        s[i] = block[i % length] * gain;
    }
    ITSample out = oneShot(name, s, rate);
    out.c5Speed = tunedSpeed(pitchHz, rate);
    out.loop = ITLoop::Forward;
    out.loopBegin = attack;
    out.loopEnd = attack + length;
    return out;
}

// The same sample in 8 bits, rounded.
ITSample inEightBits(ITSample s)
{
    for (int16_t v : s.data16)
        s.data8.push_back(int8_t(std::clamp<long>(std::lround(v / 256.0), -128, 127)));
    s.data16.clear();
    s.sixteenBit = false;
    return s;
}

// --- drums ------------------------------------------------------------------

Signal kick()
{
    const double rate = MidRate;
    Signal s(samples(0.40, rate));
    Svf click(rate);
    double phase = 0;
    Rng rng(0x4B49434Bull);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        const double hz = 46.0 + 120.0 * std::exp(-t / 0.032) + 300.0 * std::exp(-t / 0.004);
        phase += 2.0 * Pi * hz / rate;
        const double body = std::sin(phase) * std::exp(-t / 0.26);
        const double beater = click.process(rng.bipolar(), 3000.0, 0.8).band * std::exp(-t / 0.004);
        s[i] = std::tanh(1.7 * body + 0.5 * beater);
    }
    fadeEnds(s, samples(0.0005, rate), samples(0.03, rate));
    return s;
}

// A snare in a small room: the drum's two body modes and its wires, the
// wires' top rolled off above 9 kHz, then a short reflection cloud.
Signal snare(Rng& rng)
{
    const double rate = HighRate;
    Signal s(samples(0.26, rate));
    Svf wires(rate), soften(rate);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        phase += 2.0 * Pi * (180.0 + 60.0 * std::exp(-t / 0.01)) / rate;
        const double body = (std::sin(phase) + 0.4 * std::sin(2.3 * phase)) * std::exp(-t / 0.05);
        const double buzz = wires.process(rng.bipolar(), 4200.0, 0.5).band;
        const double noise = soften.process(buzz, 9000.0, 0.6).low * 1.9 * std::exp(-t / 0.085);
        s[i] = std::tanh(2.2 * (0.75 * body + noise));
    }
    fadeEnds(s, samples(0.0005, rate), samples(0.05, rate));
    Signal room = withRoom(s, rate, 0.5, 0.55, 0.35);
    fadeEnds(room, 0, samples(0.08, rate));
    return room;
}

// Metallic noise for hats and cymbals: a cluster of detuned square waves at
// unrelated pitches plus noise, kept to a band: high-passed twice at `low`,
// low-passed at `high`, each part of it dying away at its own rate.
struct MetalShape {
    double seconds;
    double low, high;   // the band, in Hz
    double decay;       // seconds to 1/e of the body of the sound
    double sizzleDecay; // and of its top, above the band's middle
    double tone;        // the square cluster's share against the noise
};

Signal metal(Rng& rng, const MetalShape& shape)
{
    static constexpr double pitches[] = {263.0, 400.0, 421.0, 474.0, 587.0, 845.0};
    const double rate = HighRate;
    Signal s(samples(shape.seconds, rate));
    Svf firstCut(rate), secondCut(rate), top(rate), split(rate);
    double phases[6] = {};
    const double middle = std::sqrt(shape.low * shape.high);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        double cluster = 0;
        for (int k = 0; k < 6; ++k) {
            phases[k] = std::fmod(phases[k] + pitches[k] * 2.7 / rate, 1.0);
            cluster += phases[k] < 0.5 ? 1.0 : -1.0;
        }
        const double x = cluster * shape.tone / 6.0 + rng.bipolar() * (1.0 - shape.tone);
        const double band =
            top.process(secondCut.process(firstCut.process(x, shape.low, 0.7).high, shape.low, 0.7).high, shape.high,
                        0.6)
                .low;
        const Svf::Out parts = split.process(band, middle, 0.7);
        const double body = (parts.low + parts.band) * std::exp(-t / shape.decay);
        const double sizzle = parts.high * std::exp(-t / shape.sizzleDecay);
        s[i] = body + sizzle;
    }
    fadeEnds(s, samples(0.0004, rate), samples(std::min(0.06, shape.seconds / 4), rate));
    return s;
}

constexpr MetalShape ClosedHatShape{0.10, 7000.0, 13000.0, 0.020, 0.012, 0.35};
constexpr MetalShape OpenHatShape{0.50, 6500.0, 12500.0, 0.16, 0.09, 0.35};
constexpr MetalShape CrashShape{2.0, 2500.0, 9500.0, 0.80, 0.30, 0.2};
constexpr MetalShape SwellShape{SwellSeconds, 2500.0, 9000.0, 0.70, 0.30, 0.2};

// A cymbal played backwards: it swells into the beat it leads to.
Signal reversedCymbal(Rng& rng)
{
    const Signal forward = metal(rng, SwellShape);
    Signal s(forward.rbegin(), forward.rend());
    fadeEnds(s, samples(0.05, HighRate), samples(0.01, HighRate));
    return s;
}

Signal boom(Rng& rng)
{
    const double rate = LowRate;
    Signal s(samples(1.6, rate));
    Svf low(rate);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        phase += 2.0 * Pi * (38.0 + 60.0 * std::exp(-t / 0.09)) / rate;
        const double thump = std::sin(phase) * std::exp(-t / 0.55);
        const double grit = low.process(rng.bipolar(), 900.0, 0.7).low * std::exp(-t / 0.06);
        s[i] = std::tanh(1.4 * thump + 0.8 * grit);
    }
    fadeEnds(s, samples(0.001, rate), samples(0.1, rate));
    return s;
}

// Half a second of noise that loops; the riser's filter and pitch shape it.
ITSample noiseLoop(Rng& rng)
{
    const double rate = MidRate;
    Signal block(samples(0.5, rate));
    for (double& v : block)
        v = rng.bipolar();
    // Noise in 8 bits is still noise: half the bytes, nothing to hear.
    return inEightBits(loopedTone("noise", block, samples(0.01, rate), rate, MiddleC));
}

// --- tones ------------------------------------------------------------------

ITSample bass(Rng& rng)
{
    // Two saws one period apart over the block beat slowly against each
    // other; a sine carries the sub.
    const double rate = LowRate;
    const uint32_t cycles = 100; // 55 Hz, the A of the lowest octave used
    const uint32_t length = uint32_t(std::lround(rate * cycles / 55.0));
    const SawShape shape{4000.0, 900.0};
    std::vector<Partial> partials;
    addSawPartials(partials, cycles, length, rate, 1.0, shape, rng);
    addSawPartials(partials, cycles + 1, length, rate, 0.7, shape, rng);
    partials.push_back({cycles, 1.1, 0.0});
    return loopedTone("bass", periodicBlock(length, partials), samples(0.004, rate), rate, rate * cycles / length);
}

ITSample pad(Rng& rng)
{
    const double rate = MidRate;
    const uint32_t length = samples(2.0, rate);
    static constexpr struct {
        uint32_t cycles;
        double amplitude;
    } voices[] = {{520, 0.6}, {522, 0.85}, {523, 1.0}, {524, 0.85}, {526, 0.6}};
    std::vector<Partial> partials;
    for (const auto& v : voices)
        addSawPartials(partials, v.cycles, length, rate, v.amplitude, {9000.0, 3000.0}, rng);
    return loopedTone("pad", periodicBlock(length, partials), samples(0.12, rate), rate, rate * 523 / length);
}

// The lead sits an octave above middle C, near where it plays.
ITSample lead(Rng& rng)
{
    const double rate = HighRate;
    const uint32_t length = samples(1.0, rate);
    std::vector<Partial> partials;
    addSawPartials(partials, 523, length, rate, 1.0, {10000.0, 5000.0}, rng);
    addSawPartials(partials, 525, length, rate, 0.7, {10000.0, 5000.0}, rng);
    addSawPartials(partials, 521, length, rate, 0.6, {10000.0, 5000.0, true}, rng);
    Signal block = periodicBlock(length, partials);
    saturate(block, 1.5);
    return loopedTone("lead", block, samples(0.004, rate), rate, rate * 523 / length);
}

ITSample pulse()
{
    // Width swinging between a narrow and a square pulse twice a second,
    // through a gentle low-pass run over the block twice so its state at
    // the loop point is the one the block ends with.
    const double rate = HighRate;
    const uint32_t length = samples(0.5, rate);
    const uint32_t cycles = 262; // 524 Hz
    const Signal raw = pulseBlock(length, cycles, 1, 0.12, 0.5);
    Svf soft(rate);
    Signal block(length);
    for (int pass = 0; pass < 2; ++pass)
        for (uint32_t i = 0; i < length; ++i)
            block[i] = soft.process(raw[i], 6500.0, 0.6).low;
    return loopedTone("pulse", block, samples(0.003, rate), rate, rate * cycles / length);
}

ITSample pluck()
{
    const double rate = MidRate;
    const double f = 2.0 * MiddleC;
    Signal s(samples(0.6, rate));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        double v = 0;
        for (int n = 1; n * f < 9000.0; ++n) {
            const double decay = 0.4 / (1.0 + 0.7 * (n - 1));
            v += std::sin(2.0 * Pi * f * n * t) * std::exp(-t / decay) / n;
        }
        s[i] = v;
    }
    saturate(s, 1.8);
    fadeEnds(s, samples(0.002, rate), samples(0.05, rate));
    Signal room = withRoom(s, rate, 0.6, 0.8, 0.3);
    fadeEnds(room, 0, samples(0.1, rate));
    ITSample out = oneShot("pluck", room, rate);
    out.c5Speed = tunedSpeed(f, rate);
    return out;
}

// --- instruments --------------------------------------------------------------

// Sample numbers, 1-based, in the order makeSounds writes them.
enum SampleNumber : uint8_t {
    KickSample = 1,
    SnareSample,
    ClosedHatSample,
    OpenHatSample,
    CrashSample,
    ReverseCrashSample,
    NoiseSample,
    BoomSample,
    BassSample,
    PadSample,
    LeadSample,
    PluckSample,
    PulseSample,
};

// `level` is the instrument's place in the mix, 0..128: the notes' own
// volumes shape the parts, the levels balance them.
ITInstrument plain(const char* name, uint8_t sample, uint8_t level, ITNewNote newNote = ITNewNote::Cut)
{
    ITInstrument in;
    in.name = name;
    in.sample = sample;
    in.globalVolume = level;
    in.newNote = newNote;
    return in;
}

// A volume envelope held at its last node while the note is on; the note-off
// lets it end and fade out at `fadeOut`/1024 a tick.
ITEnvelope held(std::vector<writers::ITEnvelopeNode> nodes)
{
    ITEnvelope e;
    e.nodes = std::move(nodes);
    e.sustainBegin = e.sustainEnd = int(e.nodes.size()) - 1;
    return e;
}

// A tone whose filter opens to `cutoff` (0..127) on the envelope's +32 and
// closes towards its -32; resonance 0..127.
ITInstrument filtered(const char* name, uint8_t sample, uint8_t level, int cutoff, int resonance, ITEnvelope filter)
{
    ITInstrument in = plain(name, sample, level, ITNewNote::NoteOff);
    in.filterCutoff = cutoff;
    in.filterResonance = resonance;
    in.pitch = std::move(filter);
    in.pitchIsFilter = true;
    return in;
}

ITEnvelope shape(std::vector<writers::ITEnvelopeNode> nodes, int loopBegin = -1, int loopEnd = -1)
{
    ITEnvelope e;
    e.nodes = std::move(nodes);
    e.loopBegin = loopBegin;
    e.loopEnd = loopEnd;
    return e;
}

// A voice's echo: the same sound behind a lower cutoff, at its own level,
// letting go sooner so the repeats do not pile up.
ITInstrument echoOf(const ITInstrument& voice, const char* name, int cutoff, uint8_t level)
{
    ITInstrument echo = voice;
    echo.name = name;
    echo.filterCutoff = cutoff;
    echo.globalVolume = level;
    echo.fadeOut = 24;
    return echo;
}

// Ticks last 14.4 ms at the song's usual tempo: 6 to a row, 96 to a bar.
std::vector<ITInstrument> instruments()
{
    std::vector<ITInstrument> out;
    out.push_back(plain("kick", KickSample, 121));
    out.push_back(plain("snare", SnareSample, 90));
    out.push_back(plain("closed hat", ClosedHatSample, 80));
    out.push_back(plain("open hat", OpenHatSample, 80)); // the next hat chokes it
    out.push_back(plain("crash", CrashSample, 72, ITNewNote::Continue));
    out.push_back(plain("reverse crash", ReverseCrashSample, 64));

    // Noise through a resonant filter that opens over four seconds, swelling.
    ITInstrument riser = filtered("riser", NoiseSample, 64, 118, 48, shape({{-30, 0}, {-6, 160}, {32, 300}}));
    riser.volume = held({{10, 0}, {40, 150}, {64, 290}});
    riser.newNote = ITNewNote::Cut;
    out.push_back(riser);
    out.push_back(plain("boom", BoomSample, 72, ITNewNote::Continue));

    // The bass opens bright on each note and settles darker, a little
    // resonant.
    ITInstrument bass = filtered("bass", BassSample, 108, 100, 48, shape({{32, 0}, {8, 10}, {0, 30}}));
    bass.volume = held({{64, 0}, {54, 14}, {50, 40}});
    bass.fadeOut = 96;
    bass.newNote = ITNewNote::Cut;
    out.push_back(bass);

    // Pads swell in, open slowly over two bars and then breathe over
    // another two; released, they fade over a second and a half, under the
    // next chord.
    ITInstrument pad =
        filtered("pad", PadSample, 64, 112, 24, shape({{-14, 0}, {4, 48}, {18, 192}, {6, 288}, {18, 384}}, 2, 4));
    pad.volume = held({{0, 0}, {64, 20}});
    pad.fadeOut = 10;
    out.push_back(pad);

    // The lead: a bright bite on each note settling to a warmer sustain.
    ITInstrument lead = filtered("lead", LeadSample, 61, 116, 28, shape({{32, 0}, {18, 10}, {12, 40}}));
    lead.volume = held({{64, 0}, {56, 8}, {50, 36}});
    lead.fadeOut = 40;
    out.push_back(lead);
    out.push_back(echoOf(lead, "lead echo", 96, 51));

    out.push_back(plain("pluck", PluckSample, 45, ITNewNote::Continue));

    // The second lead: hollow, with a wah that opens after the attack.
    ITInstrument pulse = filtered("pulse", PulseSample, 53, 108, 44, shape({{10, 0}, {32, 8}, {16, 36}, {12, 90}}));
    pulse.volume = held({{64, 0}, {58, 10}, {52, 40}});
    pulse.fadeOut = 40;
    out.push_back(pulse);
    out.push_back(echoOf(pulse, "pulse echo", 90, 44));

    // A chord struck short: the pad's sample, bright at once and dying in
    // half a second.
    ITInstrument stab = filtered("stab", PadSample, 60, 124, 16, shape({{32, 0}, {14, 20}}));
    stab.volume = shape({{64, 0}, {36, 8}, {0, 40}});
    stab.newNote = ITNewNote::Continue;
    out.push_back(stab);
    return out;
}

} // namespace

Sounds makeSounds()
{
    Rng rng(0x554C56414E45ull);
    Sounds out;
    std::vector<ITSample>& s = out.samples;
    s.push_back(oneShot("kick", kick(), MidRate));
    s.push_back(oneShot("snare", snare(rng), HighRate));
    s.push_back(oneShot("closed hat", metal(rng, ClosedHatShape), HighRate, 0.9));
    s.push_back(oneShot("open hat", metal(rng, OpenHatShape), HighRate, 0.9));
    s.push_back(oneShot("crash", metal(rng, CrashShape), HighRate, 0.9));
    s.push_back(oneShot("reverse crash", reversedCymbal(rng), HighRate, 0.9));
    s.push_back(noiseLoop(rng));
    s.push_back(oneShot("boom", boom(rng), LowRate));
    s.push_back(bass(rng));
    s.push_back(pad(rng));
    s.push_back(lead(rng));
    s.push_back(pluck());
    s.push_back(pulse());
    for (size_t i = 0; i < s.size(); ++i)
        s[i].fileName = "ulvane" + std::to_string(i + 1) + ".raw";
    out.instruments = instruments();
    return out;
}

} // namespace Morvu::assets::music
