/*
 * Computes screen contents as functions of (u, v), with v running down, instead of storing images.
 * The switch picks a function once, and each later call works out a single colour from its
 * captured values. Variation comes from hashing the seed, so the same arguments give the same
 * colour and neighbouring pixels agree on where a line or window lies. averageColour reduces such
 * a picture to one colour.
 */
#include "tools/assets/photos/Screens.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets {

using namespace paint;

namespace {

// Runs once round the colour circle as h goes from 0 to 1: 0 is red, 1/3 green, 2/3 blue. The
// floor wraps other values too, so -0.25 acts as 0.75; the Demo picture can pass negative ones.
Rgb hue(float h)
{
    h -= std::floor(h);
    const float r = std::clamp(std::abs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
    const float g = std::clamp(2.0f - std::abs(h * 6.0f - 2.0f), 0.0f, 1.0f);
    const float b = std::clamp(2.0f - std::abs(h * 6.0f - 4.0f), 0.0f, 1.0f);
    return {r, g, b};
}

// Lines of text as blocks of "letters": true where ink is.
bool textInk(float u, float v, uint32_t seed, int lines, int columns, float margin)
{
    // Splits v into rows and keeps ink to the middle of each. With 22 lines, v = 0.52 gives 11.44,
    // row 11 at 0.44, inside the band; v = 0.5 gives exactly 11.0, in the gap.
    const float line = v * float(lines);
    const int row = int(line);
    const float inRow = line - float(row);
    if (inRow < 0.25f || inRow > 0.8f)
        return false;
    // One hash per row, independent of u, so all pixels of a line share its indent and length.
    // Separate bits choose the indent (0 to 3 steps), the length (0.15 to 0.744) and whether the
    // line is left blank.
    const uint32_t h = hash32(seed * 7919u + uint32_t(row));
    const float indent = margin + float(h % 4) * 0.04f;
    const float end = indent + 0.15f + float((h >> 8) % 100) * 0.006f;
    if ((h >> 20) % 6 == 0 || u < indent || u > end)
        return false;
    const int column = int(u * float(columns));
    const float inColumn = u * float(columns) - float(column);
    // The rest of the cell is the gap between letters; the hash below also blanks whole cells,
    // which breaks the line into words.
    if (inColumn > 0.78f)
        return false;
    return hash32(h + uint32_t(column) * 31u) % 6 != 0;
}

} // namespace

Picture monitorPicture(MonitorShow show, uint32_t seed, float brightness)
{
    const float b = brightness;
    switch (show) {
    case MonitorShow::Code:
        return [seed, b](float u, float v) {
            const Rgb background = hex(0x0a1670);
            if (!textInk(u, v, seed, 22, 60, 0.04f))
                return background * b;
            // Uses the same 22 rows as the textInk call, so a line keeps one colour; the two
            // counts have to change together.
            const uint32_t kind = hash32(seed + uint32_t(v * 22.0f)) % 4;
            const Rgb ink = kind == 0 ? hex(0xf7e35a) : kind == 1 ? hex(0x7ee0f0) : hex(0xd8d8d8);
            return ink * b;
        };
    case MonitorShow::Terminal:
        return [seed, b](float u, float v) {
            // The seed offset gives a terminal other line lengths than a Code screen with the same
            // seed.
            return (textInk(u, v, seed + 77u, 24, 70, 0.03f) ? hex(0x58f07a) : hex(0x041006)) * b;
        };
    case MonitorShow::Desktop:
        return [seed, b](float u, float v) {
            if (v > 0.93f)
                return hex(0xbfbfbf) * b;
            // While hashUnit stays within 0..1, the window ends at u = 0.97 and v = 0.85 at most,
            // clear of the screen edge and the bottom bar.
            const float wx = 0.12f + hashUnit(seed) * 0.3f, wy = 0.1f + hashUnit(seed + 1) * 0.25f;
            if (u > wx && u < wx + 0.55f && v > wy && v < wy + 0.5f) {
                if (v < wy + 0.06f)
                    return hex(0x1030a0) * b;
                // textInk gets whole-screen coordinates, so its margin has to include the window's
                // left edge.
                return (textInk(u, v, seed, 30, 80, wx + 0.02f) ? hex(0x202020) : hex(0xe8e8e8)) * b;
            }
            return hex(0x1a8a8a) * b;
        };
    case MonitorShow::Tracker:
        return [seed, b](float u, float v) {
            if (std::abs(v - 0.5f) < 0.025f)
                return hex(0x3a4a9a) * b;
            const int channel = int(u * 4.0f);
            const Rgb ink = hue(0.1f + float(channel) * 0.22f) * 0.8f + Rgb{0.2f, 0.2f, 0.2f};
            const float cu = u * 4.0f - float(channel);
            if (cu < 0.05f)
                return hex(0x303040) * b;
            // Each channel passes its own 0..1 position and seed, so the four columns hold
            // different text. At u = 1 the channel is 4 but cu is 0, which falls in the separator.
            return (textInk(cu, v, seed + uint32_t(channel), 30, 14, 0.1f) ? ink : hex(0x080810)) * b;
        };
    case MonitorShow::Demo:
        return [seed, b](float u, float v) {
            // The seed picks a fixed phase from 0 to 9.9, so this is one frozen moment of the
            // effect.
            const float t = float(seed % 100) * 0.1f;
            const float p = std::sin(u * 9.0f + t) + std::sin(v * 7.0f - t) + std::sin((u + v) * 6.0f + t * 2.0f);
            return hue(p * 0.12f + float(seed % 7) * 0.1f) * (0.55f * b) + Rgb{0.05f, 0.05f, 0.1f};
        };
    case MonitorShow::PaintProgram:
    default:
        return [seed, b](float u, float v) {
            if (u < 0.1f || v < 0.06f)
                return hex(0xb8b8b8) * b;
            const float dx = u - 0.55f, dy = v - 0.55f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < 0.22f)
                return mix(hex(0xf0a040), hex(0xc02060), r / 0.22f) * b;
            return mix(hex(0x2040a0), hex(0x102040), v) * b * (0.8f + 0.2f * hashUnit(seed));
        };
    }
}

Picture bigScreenPicture(BigShow show, float brightness)
{
    const float b = brightness;
    switch (show) {
    case BigShow::Plasma:
        return [b](float u, float v) {
            const float p = std::sin(u * 11.0f) + std::sin(v * 8.0f + 1.0f) +
                            std::sin(std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.4f) * (v - 0.4f)) * 24.0f);
            // The sum p stays within -3..3, so the hue stays between 0.13 and 0.97 and doesn't
            // wrap.
            return hue(0.55f + p * 0.14f) * b;
        };
    case BigShow::Tunnel:
        return [b](float u, float v) {
            // The factor 1.78 stretches u so that circles look round on a screen that much wider
            // than high.
            const float dx = (u - 0.5f) * 1.78f, dy = v - 0.5f;
            // The small offset keeps the division for depth finite at the centre.
            const float r = std::sqrt(dx * dx + dy * dy) + 1e-3f;
            const float a = std::atan2(dy, dx);
            const float depth = 0.35f / r;
            // Adds a ring number and one of 16 sectors; odd sums take one colour, even the other.
            // Floor, unlike a plain cast, keeps the cells on both sides of angle zero apart.
            const bool check = (int(std::floor(depth * 4.0f)) + int(std::floor(a * 8.0f / 3.14159f))) & 1;
            const Rgb base = check ? hex(0xff6a20) : hex(0x4a1a80);
            const float fog = std::clamp(r * 2.2f, 0.0f, 1.0f);
            return base * (fog * b);
        };
    case BigShow::Landscape:
        return [b](float u, float v) {
            // The graphics entry: a sunset over hills.
            const float hill1 = 0.62f + 0.06f * std::sin(u * 7.0f + 1.0f);
            const float hill2 = 0.72f + 0.05f * std::sin(u * 11.0f + 3.0f);
            // Tests run from front to back: near hill, far hill, sun, sky. The sun reaches down to
            // about v = 0.61, while the far hill starts near 0.57 at u = 0.6, so its lower part is
            // hidden.
            if (v > hill2)
                return mix(hex(0x1a2a40), hex(0x0a1020), (v - hill2) * 3.0f) * b;
            if (v > hill1)
                return mix(hex(0x3a3060), hex(0x2a2040), (v - hill1) * 5.0f) * b;
            const float dx = (u - 0.6f) * 1.78f, dy = v - 0.5f;
            if (dx * dx + dy * dy < 0.012f)
                return hex(0xfff0b0) * b;
            return mix(hex(0x402080), hex(0xff9040), std::clamp(v / 0.62f, 0.0f, 1.0f)) * b;
        };
    case BigShow::Emblem:
        return [b](float u, float v) {
            const float dx = (u - 0.5f) * 1.78f, dy = v - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            if (std::abs(r - 0.28f) < 0.02f || std::abs(r - 0.2f) < 0.008f)
                return hex(0xf0f0ff) * b;
            // The cosine makes five points, reaching 0.15 at the tips and 0.03 between them,
            // inside the inner ring.
            const float star = 0.15f * (0.6f + 0.4f * std::cos(a * 5.0f));
            if (r < star)
                return hex(0xffc040) * b;
            return mix(hex(0x101848), hex(0x040818), r) * b;
        };
    case BigShow::Results:
        return [b](float u, float v) {
            // Rescales the title box to about 0..1 both ways, so textInk fills it with a single
            // line.
            if (v < 0.16f && v > 0.05f && u > 0.3f && u < 0.7f)
                return (textInk((u - 0.3f) * 2.5f, (v - 0.05f) * 9.0f, 5u, 1, 26, 0.0f) ? hex(0xffe070) : hex(0x0c1850)) * b;
            if (v > 0.22f && v < 0.92f && u > 0.12f && u < 0.88f)
                return (textInk(u, v, 99u, 24, 110, 0.14f) ? hex(0xe0e8ff) : hex(0x0c1850)) * b;
            return hex(0x0c1850) * b;
        };
    case BigShow::Idle:
    default:
        return [b](float u, float v) {
            const float dx = (u - 0.5f) * 1.78f, dy = v - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            return mix(hex(0x30386a), hex(0x0c1028), std::min(1.0f, r * 1.6f)) * b;
        };
    }
}

Rgb averageColour(const Picture& picture)
{
    // Samples the centres of an 8 by 8 grid, from 0.0625 to 0.9375, so thin details between
    // samples can be missed.
    Rgb sum;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            sum += picture((float(x) + 0.5f) / 8.0f, (float(y) + 0.5f) / 8.0f);
    return sum * (1.0f / 64.0f);
}

} // namespace Morvu::assets
