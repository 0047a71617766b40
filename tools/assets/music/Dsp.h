#pragma once
// Small sound-synthesis toolkit for the music's samples: a seeded noise
// source, a state-variable filter, seamlessly looping additive tones, a
// band-limited pulse, a small room, and the conversion to PCM. Every sample
// is made at the rate its content needs; the player resamples.
#include <cstdint>
#include <vector>

namespace Morvu::assets::music {

constexpr double OutputRate = 44100.0; // the rate the intro plays at
constexpr double Pi = 3.14159265358979323846;

using Signal = std::vector<double>;

// xorshift64*: the same sequence on every run and every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next();
    double uniform(); // [0, 1)
    double bipolar(); // [-1, 1)

private:
    uint64_t state;
};

// Topology-preserving state-variable filter; the cutoff may change every
// sample without blowing up.
class Svf {
public:
    explicit Svf(double rate) : rate(rate) {}
    struct Out {
        double low, band, high;
    };
    Out process(double x, double cutoffHz, double q);

private:
    double rate;
    double ic1 = 0, ic2 = 0;
};

// One sine partial of a periodic block: `cycles` whole periods over the block.
struct Partial {
    uint32_t cycles;
    double amplitude;
    double phase; // 0..1 of a period
};

// The sum of the partials over `length` samples. Every partial has a whole
// number of periods in the block, so the block repeats without a seam.
Signal periodicBlock(uint32_t length, const std::vector<Partial>& partials);

// Band-limited sawtooth partials of `cycles` periods per block of `length`
// samples at `rate`, harmonics above `maxHz` left out, each harmonic weighted
// by 1/n times a gentle low-pass of corner `cornerHz`; odd-only for a square.
struct SawShape {
    double maxHz;
    double cornerHz;
    bool oddOnly = false;
};
void addSawPartials(std::vector<Partial>& out, uint32_t cycles, uint32_t length, double rate, double amplitude,
                    const SawShape& shape, Rng& phases);

// A band-limited pulse of `cycles` periods over `length` samples whose duty
// cycle swings between `minDuty` and `maxDuty` and back `sweeps` times over
// the block; it repeats without a seam.
Signal pulseBlock(uint32_t length, uint32_t cycles, uint32_t sweeps, double minDuty, double maxDuty);

// A small room: the dry sound followed by its diffuse reflections, `tail`
// seconds longer than the dry sound, the reflections `wet` loud against it.
Signal withRoom(const Signal& dry, double rate, double tail, double decaySeconds, double wet);

// Soft saturation of a whole signal: scaled so its largest magnitude is 1,
// then through tanh with `drive`. Rounds off the highest peaks so a sound
// holds its loudness with less headroom; applied to a periodic block it keeps
// the block periodic.
void saturate(Signal& s, double drive);

// Seconds to samples at `rate`.
inline uint32_t samples(double seconds, double rate) { return uint32_t(seconds * rate + 0.5); }

// Linear fades at both ends (in samples), so a sample starts and stops at zero.
void fadeEnds(Signal& s, uint32_t fadeIn, uint32_t fadeOut);

// Scales so the largest magnitude becomes `peak` (of full scale) and rounds.
std::vector<int16_t> toPcm16(const Signal& s, double peak);

} // namespace Morvu::assets::music
