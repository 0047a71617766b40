/*
 * Turns console output and bitmaps into `Frame` copies that tests can compare pixel by pixel, and
 * builds the step function that paces a run. Copies own their pixels, so they outlive the buffers
 * they came from. `landingOn` returns a closure that picks the next step from each frame's music
 * clock.
 */
#include "tests/app/IntroRun.h"

#include <algorithm>
#include <cstring>

namespace Morvu::test {


bool Frame::uniform(int x, int y, int w, int h, uint16_t value) const
{
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            if (at(col, row) != value)
                return false;
    return true;
}

int Frame::differences(const Frame& other, int x, int y, int w, int h) const
{
    int count = 0;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            count += at(col, row) != other.at(col, row);
    return count;
}

Frame frameOf(const platform::ConsoleFrame& pixels)
{
    Frame frame;
    frame.pixels.resize(size_t(pixels.width) * size_t(pixels.height));
    // Copied row by row because source rows lie `pitch` bytes apart. The copy is packed at the
    // source's width, while `Frame::at` assumes 640 per row.
    for (int32_t y = 0; y < pixels.height; ++y)
        std::memcpy(frame.pixels.data() + size_t(y) * size_t(pixels.width), pixels.pixels + size_t(y) * size_t(pixels.pitch),
                    size_t(pixels.width) * 2);
    return frame;
}

Frame frameOfBitmap(Bitmap& bitmap)
{
    Bitmap screen;
    screen.create(640, 480, RGB565);
    bitmap.blit(screen);
    Frame frame;
    frame.pixels.resize(640 * 480);
    std::memcpy(frame.pixels.data(), screen.pixels, frame.pixels.size() * 2);
    return frame;
}

std::function<int64_t(const IntroFrame&)> landingOn(std::vector<int64_t> checkpoints, int64_t coarse,
                                                    int64_t beforeMusic)
{
    std::sort(checkpoints.begin(), checkpoints.end());
    return [checkpoints, coarse, beforeMusic](const IntroFrame& frame) -> int64_t {
        if (frame.musicMs < 0)
            return beforeMusic;
        const int64_t now = int64_t(frame.musicMs);
        // Strictly later than `now`, so standing on a checkpoint never gives a zero step: with
        // 16499 and 16500 listed, the step at 16499 is 1.
        const auto next = std::upper_bound(checkpoints.begin(), checkpoints.end(), now);
        const int64_t target = next == checkpoints.end() ? now + coarse : std::min(now + coarse, *next);
        return target - now;
    };
}

} // namespace Morvu::test
