/*
 * Reduces interleaved stereo samples to loudness, peak, spectral and envelope figures. Integrated
 * loudness and loudness range share one chain: each channel is filtered, its energy averaged over
 * 100 ms steps, windows slid over those steps and the quiet ones gated out; they differ in window
 * width, gate depth and final statistic. Averages are taken over energies, and decibels come in
 * for comparing and reporting. The peak, spectrum and envelope measures read the samples directly.
 * Nothing is kept between calls, since filters and tables are built anew in each.
 */
#include "tests/tools/SoundMeasures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

namespace Morvu::test {
namespace {

constexpr double Pi = 3.14159265358979323846;

// A second-order filter in transposed direct form II, with coefficients scaled so that a0 is 1. z1
// and z2 carry the past of one signal, so each channel needs its own instance, fed in sample
// order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;

    double run(double x)
    {
        const double y = b0 * x + z1;
        // z1 takes the old z2, so it must be updated first.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting at any sample rate, from the analogue
// corner frequencies and Q of the loudness standard: a shelf of about +4 dB
// above 1.7 kHz (the head), then a high-pass at 38 Hz.
Biquad headShelf(int rate)
{
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent prewarps the corner frequency for the bilinear transform, so it lands in the
    // right place at any rate above twice f0. The resulting shelf has a gain of 1 at zero
    // frequency and of vh, about 1.585, at the top of the band.
    const double k = std::tan(Pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad lowCut(int rate)
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(Pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, so a constant offset is removed entirely. It is not
    // divided by a0, which leaves a gain slightly above 1 in the pass band, about 1.005 at 48 kHz.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// K-weighted energy (both channels summed) of every 100 ms step.
std::vector<double> weightedSteps(const std::vector<float>& stereo, int rate)
{
    // Whole frames per step, 4410 at 44100 Hz; the rate must be at least 10 or the division below
    // is by zero. Frames after the last full step are dropped.
    const size_t step = size_t(rate / 10);
    const size_t frames = stereo.size() / 2;
    Biquad shelf[2] = {headShelf(rate), headShelf(rate)};
    Biquad cut[2] = {lowCut(rate), lowCut(rate)};
    std::vector<double> steps(frames / step, 0.0);
    for (size_t i = 0; i < steps.size() * step; ++i)
        for (int c = 0; c < 2; ++c) {
            const double y = cut[c].run(shelf[c].run(stereo[2 * i + size_t(c)]));
            // The channels' energies are added, not averaged: the same signal in both reads about
            // 3 dB louder than in one.
            steps[i / step] += y * y;
        }
    for (double& e : steps)
        e /= double(step);
    return steps;
}

// The offset compensates for the gain of the K-weighting near 1 kHz. The floor keeps silence
// finite, at about -300.7.
double lufs(double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-30)); }

// Mean square of every window of `width` steps, advancing one step at a time.
std::vector<double> windows(const std::vector<double>& steps, size_t width)
{
    std::vector<double> out;
    // Adding width to i, rather than subtracting it from the size, avoids unsigned wrap-around
    // when there are too few steps; the result is then empty. Ten steps with a width of 4 give 7
    // windows.
    for (size_t i = 0; i + width <= steps.size(); ++i)
        out.push_back(std::accumulate(steps.begin() + long(i), steps.begin() + long(i + width), 0.0) / double(width));
    return out;
}

// The windows above -70 LUFS and above (their mean, in LUFS) - `relative`.
std::vector<double> gated(const std::vector<double>& meanSquares, double relative)
{
    std::vector<double> loud;
    for (double m : meanSquares)
        if (lufs(m) > -70.0)
            loud.push_back(m);
    if (loud.empty())
        return loud;
    // The mean is taken over energies that passed the absolute gate, then turned into LUFS: with a
    // mean of -20 and a `relative` of 10, windows must exceed -30.
    const double threshold = lufs(std::accumulate(loud.begin(), loud.end(), 0.0) / double(loud.size())) - relative;
    std::vector<double> out;
    for (double m : loud)
        if (lufs(m) > threshold)
            out.push_back(m);
    return out;
}

// In-place radix-2 transform without scaling; the size must be a power of two.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // Puts the input in bit-reversed order, which the butterflies below need: of 8 elements, 1
    // (001) trades places with 4 (100). Testing i < j swaps each pair once, not back again.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * Pi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

} // namespace

double integratedLoudness(const std::vector<float>& stereo, int rate)
{
    // Four steps make a 400 ms window.
    const std::vector<double> blocks = gated(windows(weightedSteps(stereo, rate), 4), 10.0);
    if (blocks.empty())
        return -70.0;
    return lufs(std::accumulate(blocks.begin(), blocks.end(), 0.0) / double(blocks.size()));
}

double loudnessRange(const std::vector<float>& stereo, int rate)
{
    // Thirty steps make a 3 s window.
    std::vector<double> shortTerm = gated(windows(weightedSteps(stereo, rate), 30), 20.0);
    if (shortTerm.size() < 2)
        return 0.0;
    std::sort(shortTerm.begin(), shortTerm.end());
    // Picks the nearest rank without interpolating: of 21 sorted windows, 0.95 picks index 19 and
    // 0.10 index 2.
    const auto percentile = [&](double p) { return lufs(shortTerm[size_t(p * double(shortTerm.size() - 1) + 0.5)]); };
    return percentile(0.95) - percentile(0.10);
}

double truePeakDb(const std::vector<float>& stereo, int rate)
{
    (void)rate; // the interpolation is relative to the sample rate
    // A windowed-sinc interpolator: 4 phases of 16 taps, each phase scaled
    // so that a constant passes unchanged.
    constexpr int Factor = 4, Taps = 16, Centre = Factor * Taps / 2;
    double phase[Factor][Taps];
    for (int p = 0; p < Factor; ++p) {
        double sum = 0;
        for (int j = 0; j < Taps; ++j) {
            // m runs from -8 to 7.75. In phase 0 it is a whole number, where the sinc vanishes
            // except at j = 8, so that phase returns an input sample unchanged; the others fall a
            // quarter, half and three quarters between samples.
            const double m = double(Factor * j + p - Centre) / Factor; // in input samples
            const double sinc = m == 0 ? 1.0 : std::sin(Pi * m) / (Pi * m);
            const double x = (m + Taps / 2.0) / Taps; // 0..1 over the filter
            const double window = 0.42 - 0.5 * std::cos(2 * Pi * x) + 0.08 * std::cos(4 * Pi * x);
            phase[p][j] = sinc * window;
            sum += phase[p][j];
        }
        for (double& h : phase[p])
            h /= sum;
    }
    const size_t frames = stereo.size() / 2;
    double peak = 0;
    for (int c = 0; c < 2; ++c)
        for (size_t k = 0; k + Taps <= frames; ++k)
            for (int p = 0; p < Factor; ++p) {
                double y = 0;
                for (int j = 0; j < Taps; ++j)
                    y += phase[p][j] * stereo[2 * (k + size_t(Taps - 1 - j)) + size_t(c)];
                peak = std::max(peak, std::fabs(y));
            }
    // The filter needs 16 whole frames and is centred on frame k + 7, so the first 7 and last 8
    // frames, or all of a shorter sound, are measured here.
    for (float v : stereo)
        peak = std::max(peak, double(std::fabs(v)));
    return 20.0 * std::log10(std::max(peak, 1e-12));
}

double energyAboveDb(const std::vector<float>& stereo, int rate, double hz)
{
    constexpr size_t N = 4096;
    std::vector<double> hann(N);
    for (size_t i = 0; i < N; ++i)
        hann[i] = 0.5 - 0.5 * std::cos(2 * Pi * double(i) / double(N));
    const size_t frames = stereo.size() / 2;
    // Rounded up so that no bin below `hz` counts: 16000 Hz at 48000 gives 1365.33, hence bin
    // 1366.
    const size_t firstBin = size_t(std::ceil(hz * double(N) / rate));
    double above = 0, all = 0;
    std::vector<std::complex<double>> a(N);
    // Half-overlapping Hann windows add up to a constant, so sound faded at the edge of one block
    // counts fully in the next.
    for (size_t start = 0; start + N <= frames; start += N / 2)
        for (int c = 0; c < 2; ++c) {
            for (size_t i = 0; i < N; ++i)
                a[i] = stereo[2 * (start + i) + size_t(c)] * hann[i];
            fft(a);
            // Bin 0 is skipped to keep a constant offset out of the total; bins past N / 2 mirror
            // the lower ones for real input.
            for (size_t k = 1; k <= N / 2; ++k) {
                const double e = std::norm(a[k]);
                all += e;
                if (k >= firstBin)
                    above += e;
            }
        }
    // With fewer than N frames, or silence, both sums sit at the floor and the result is 0 dB.
    return 10.0 * std::log10(std::max(above, 1e-30) / std::max(all, 1e-30));
}

std::vector<double> rmsEnvelope(const std::vector<float>& stereo, int rate, double blockSeconds)
{
    // At least one frame, so that the division below is never by zero. An incomplete last block is
    // dropped.
    const size_t block = std::max<size_t>(1, size_t(std::lround(blockSeconds * rate)));
    std::vector<double> out(stereo.size() / 2 / block);
    for (size_t b = 0; b < out.size(); ++b) {
        double sum = 0;
        for (size_t i = 2 * b * block; i < 2 * (b + 1) * block; ++i)
            sum += double(stereo[i]) * stereo[i];
        out[b] = std::sqrt(sum / double(2 * block));
    }
    return out;
}

double envelopeCorrelation(const std::vector<double>& envelope, size_t from, size_t length, size_t lag)
{
    // Read through raw pointers without a bounds check: from + lag + length must not exceed the
    // envelope's size.
    const double* a = envelope.data() + from;
    const double* b = a + lag;
    double meanA = 0, meanB = 0;
    for (size_t i = 0; i < length; ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= double(length);
    meanB /= double(length);
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < length; ++i) {
        ab += (a[i] - meanA) * (b[i] - meanB);
        aa += (a[i] - meanA) * (a[i] - meanA);
        bb += (b[i] - meanB) * (b[i] - meanB);
    }
    // A flat span has no variance to divide by and counts as uncorrelated.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

} // namespace Morvu::test
