#pragma once
// Helpers for the end-to-end tests: the intro played in process through
// OffscreenIntro on the generated data set, with clocks that land exactly on
// chosen times and frames kept for checking.
#include "app/IntroTimeline.h"
#include "app/harness/OffscreenIntro.h"
#include "gfx/Bitmap.h"
#include "tests/support/DataFolder.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Morvu::test {

// A kept frame: 640 x 480 RGB565 values, rows top first.
struct Frame {
    std::vector<uint16_t> pixels;
    uint16_t at(int x, int y) const { return pixels[size_t(y) * 640 + size_t(x)]; }
    // True when every pixel of the rectangle equals `value`.
    bool uniform(int x, int y, int w, int h, uint16_t value) const;
    // Pixels of the rectangle that differ from `other`.
    int differences(const Frame& other, int x, int y, int w, int h) const;
};

Frame frameOf(const platform::ConsoleFrame& pixels);
// The bitmap drawn onto a 640 x 480 RGB565 frame through the blit (whole target).
Frame frameOfBitmap(Bitmap& bitmap);

inline constexpr uint16_t White = 0xFFFF;

// Steps of `coarse` milliseconds that land exactly on every checkpoint of
// the music's clock; `beforeMusic` milliseconds a frame until the music starts.
std::function<int64_t(const IntroFrame&)> landingOn(std::vector<int64_t> checkpoints, int64_t coarse,
                                                    int64_t beforeMusic);

// The music-clock frames of a run at the given times.
struct KeptFrames {
    std::map<int64_t, Frame> byMusicMs;
    std::vector<IntroStage> stages;
    std::map<IntroStage, int64_t> firstMusicMs; // of the first frame drawn in each stage
};

} // namespace Morvu::test
