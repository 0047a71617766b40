#pragma once
// The capture's clock: N/D frames a second. Frame n shows the intro at
// n * D / N seconds and owns the sound samples from floor(n * R * D / N) up
// to the next frame's first, R being the sample rate. Everything is computed
// from the frame number, never accumulated, so 60000/1001 stays exact over
// hours. The virtual counter runs at N ticks a second and moves D ticks a
// frame, which makes the intro's own clock and the sound device agree.
#include <cstdint>

namespace Morvu::capture {

struct FrameRate {
    int64_t num = 60; // frames ...
    int64_t den = 1;  // ... per this many seconds
};

inline constexpr int64_t SampleRate = 44100;

class FrameClock {
public:
    explicit FrameClock(FrameRate rate) : rate_(rate) {}

    FrameRate rate() const { return rate_; }
    int64_t ticksPerSecond() const { return rate_.num; }
    int64_t ticksPerFrame() const { return rate_.den; }

    // The intro's time of frame n, milliseconds (exact up to the double).
    double milliseconds(int64_t frame) const;
    // The frame on screen at `ms`: the last one starting at or before it.
    int64_t frameShowing(int64_t ms) const;
    // The first frame starting at or after `ms`.
    int64_t firstFrameFrom(int64_t ms) const;
    // Sound sample frames before frame n: floor(n * R * D / N).
    int64_t samplesBefore(int64_t frame) const;

private:
    FrameRate rate_;
};

} // namespace Morvu::capture
