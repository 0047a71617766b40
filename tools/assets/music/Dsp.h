#pragma once
// Small sound-synthesis toolkit for the music's samples: a seeded noise
// source, a state-variable filter, seamlessly looping additive tones and the
// conversion to 16-bit PCM.
#include <cstdint>
#include <vector>

namespace Morvu::assets::music {

constexpr double SampleRate = 44100.0;
constexpr double Pi = 3.14159265358979323846;

using Signal = std::vector<double>;

// xorshift64*: the same sequence on every run and every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next();
    double uniform();  // [0, 1)
    double bipolar();  // [-1, 1)

private:
    uint64_t state;
};

// Topology-preserving state-variable filter; the cutoff may change every
// sample without blowing up.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out process(double x, double cutoffHz, double q);

private:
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
// samples, harmonics above `maxHz` left out, each harmonic weighted by
// 1/n times a gentle low-pass of corner `cornerHz`; odd-only for a square.
void addSawPartials(std::vector<Partial>& out, uint32_t cycles, uint32_t length, double amplitude, double maxHz,
                    double cornerHz, bool oddOnly, Rng& phases);

// Seconds to samples.
inline uint32_t samples(double seconds) { return uint32_t(seconds * SampleRate + 0.5); }

// Linear fades at both ends (in samples), so a sample starts and stops at zero.
void fadeEnds(Signal& s, uint32_t fadeIn, uint32_t fadeOut);

// Scales so the largest magnitude becomes `peak` (of full scale) and rounds.
std::vector<int16_t> toPcm16(const Signal& s, double peak);

} // namespace Morvu::assets::music
