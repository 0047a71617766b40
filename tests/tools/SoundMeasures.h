#pragma once
// Figures of rendered stereo sound as a listener's meters give them:
// loudness (K-weighted, gated), loudness range, true peak, the share of the
// energy above a frequency, and a loudness envelope with its self-similarity.
// The sound is interleaved stereo float, full scale at 1.
#include <cstddef>
#include <vector>

namespace Morvu::test {

// Integrated loudness in LUFS: 400 ms blocks every 100 ms, gated at -70 LUFS
// and 10 LU below the mean of the blocks above that.
double integratedLoudness(const std::vector<float>& stereo, int rate);

// Loudness range in LU: the spread between the 10th and the 95th percentile
// of the 3 s short-term loudness taken every 100 ms, the quietest windows
// (below -70 LUFS, or 20 LU under the mean) left out.
double loudnessRange(const std::vector<float>& stereo, int rate);

// The largest magnitude between the samples as well as on them, found by
// oversampling four times; in dB of full scale.
double truePeakDb(const std::vector<float>& stereo, int rate);

// The energy above `hz` relative to the whole signal's, in dB (negative:
// -25 means the band holds 1/316 of the energy).
double energyAboveDb(const std::vector<float>& stereo, int rate, double hz);

// RMS of both channels in consecutive blocks of `blockSeconds`.
std::vector<double> rmsEnvelope(const std::vector<float>& stereo, int rate, double blockSeconds);

// Pearson correlation of envelope[from, from + length) with the same span
// `lag` blocks later. The span and its shifted copy must lie in the envelope.
double envelopeCorrelation(const std::vector<double>& envelope, size_t from, size_t length, size_t lag);

} // namespace Morvu::test
