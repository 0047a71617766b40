// Full-screen (640 x 480) blits onto an RGB565 and a 32-bit target, each next
// to a plain memcpy of the same number of destination bytes.
#include "gfx/Bitmap.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace Morvu;

constexpr uint32_t Width = 640;
constexpr uint32_t Height = 480;

// Pixels that are mostly opaque colours, with some zero (keyed) ones and a
// spread of alphas, so that no mode takes a shortcut the intro would not.
uint32_t patternPixel(uint32_t x, uint32_t y)
{
    // The products wrap at 32 bits. Pixel (1, 0) gets 0x9E3779B1, while (0, 0), (7, 0) and (6, 1)
    // lie on the zero diagonals.
    const uint32_t v = (x * 2654435761u) ^ (y * 40503u);
    return (x + y) % 7 == 0 ? 0 : v;
}

void fill(Texture& t)
{
    const uint32_t bytes = uint32_t(t.format.bytesPerPixel);
    for (uint32_t y = 0; y < t.height; ++y)
        for (uint32_t x = 0; x < t.width; ++x) {
            const uint32_t v = patternPixel(x, y);
            // Copies only as many bytes as the format's pixel has; on a little-endian machine
            // these are the low ones, so a one-byte index is v & 0xFF.
            std::memcpy(t.pixels + size_t(y) * t.pitch + size_t(x) * bytes, &v, bytes);
        }
    // Palette bytes wrap at 256: byte 7 is 7 * 37 + 11 = 270, stored as 14.
    if (t.palette)
        for (uint32_t i = 0; i < 256 * uint32_t(t.format.paletteBytes); ++i)
            t.palette[i] = uint8_t(i * 37 + 11);
}

// sourceScale divides the source's size: 2 makes a 320 x 240 source for the 640 x 480 target.
// Creating and filling both bitmaps stays outside the timed loop.
void runDraw(benchmark::State& state, int32_t sourceCode, uint32_t sourceScale, int32_t mode, int32_t targetCode)
{
    Texture source;
    source.create(Width / sourceScale, Height / sourceScale, sourceCode);
    fill(source);
    source.drawMode = mode;
    Bitmap target;
    target.create(Width, Height, targetCode);
    // Cleared once and not between iterations, so a mode that blends with the target starts from
    // the previous iteration's output.
    target.clear(0x5A5A5A5Au);
    for (auto _ : state) {
        source.draw(target);
        // Together with ClobberMemory this makes the compiler treat the pixels as used, so it
        // cannot drop the writes.
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    // Counts destination bytes even when the source is smaller or indexed, which keeps the rate
    // comparable with runMemcpy.
    state.SetBytesProcessed(int64_t(state.iterations()) * target.size);
}

void runMemcpy(benchmark::State& state, uint32_t bytesPerPixel)
{
    const size_t bytes = size_t(Width) * Height * bytesPerPixel;
    // Both buffers are written here, so the first touch of their memory is not timed.
    std::vector<uint8_t> from(bytes, 0x33), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// --- RGB565 target -------------------------------------------------------------------
BENCHMARK_CAPTURE(runMemcpy, To565_Memcpy, 2);
// The arguments after the name are source format, size divisor, draw mode and target format.
BENCHMARK_CAPTURE(runDraw, To565_Copy, RGB565, 1, DrawCopy, RGB565);
BENCHMARK_CAPTURE(runDraw, To565_CopyScaled2x, RGB565, 2, DrawCopy, RGB565);
BENCHMARK_CAPTURE(runDraw, To565_CopyIndexed, Indexed8_565, 1, DrawCopy, RGB565);
BENCHMARK_CAPTURE(runDraw, To565_ColorKey, RGB565, 1, DrawColorKey, RGB565);
BENCHMARK_CAPTURE(runDraw, To565_Add, RGB565, 1, DrawAdd, RGB565);
BENCHMARK_CAPTURE(runDraw, To565_Subtract, RGB565, 1, DrawSubtract, RGB565);
BENCHMARK_CAPTURE(runDraw, To565_AlphaFrom19, Indexed8_8888, 1, DrawAlpha, RGB565);
BENCHMARK_CAPTURE(runDraw, To565_AlphaFrom385, ARGB8888, 1, DrawAlpha, RGB565);

// --- 32-bit target -------------------------------------------------------------------
BENCHMARK_CAPTURE(runMemcpy, To8888_Memcpy, 4);
// The 32-bit baseline above moves 640 * 480 * 4 = 1228800 bytes per iteration, twice the 614400 of
// the RGB565 one.
BENCHMARK_CAPTURE(runDraw, To8888_Copy, ARGB8888, 1, DrawCopy, ARGB8888);
BENCHMARK_CAPTURE(runDraw, To8888_CopyScaled2x, ARGB8888, 2, DrawCopy, ARGB8888);
BENCHMARK_CAPTURE(runDraw, To8888_CopyIndexed, Indexed8_8888, 1, DrawCopy, ARGB8888);
BENCHMARK_CAPTURE(runDraw, To8888_ColorKey, ARGB8888, 1, DrawColorKey, ARGB8888);
BENCHMARK_CAPTURE(runDraw, To8888_Add, ARGB8888, 1, DrawAdd, ARGB8888);
BENCHMARK_CAPTURE(runDraw, To8888_Subtract, ARGB8888, 1, DrawSubtract, ARGB8888);
BENCHMARK_CAPTURE(runDraw, To8888_AlphaFrom19, Indexed8_8888, 1, DrawAlpha, ARGB8888);
BENCHMARK_CAPTURE(runDraw, To8888_AlphaFrom385, ARGB8888, 1, DrawAlpha, ARGB8888);

} // namespace
