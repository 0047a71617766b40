/*
 * Paints the closing page in layers on one 640 x 480 image: sky, moon, hills, words. Each layer
 * blends over what is already there, so the order of the calls decides what hides what. Noise and
 * star positions come from fixed seeds.
 */
#include "tools/assets/closing/ClosingArt.h"

#include "tools/assets/common/Random.h"
#include "tools/assets/common/Text.h"
#include "tools/assets/common/Theme.h"

#include <cmath>

namespace Morvu::assets {
namespace {

constexpr int W = 640, H = 480;

// Height of a ridge line (rows from the top) at column x.
float ridge(int x, float base, float amplitude, float scale, uint32_t seed)
{
    // Rows count downwards, so subtracting the noise raises the ridge above its base.
    return base - amplitude * fractalNoise(float(x) / scale, 0.5f, 64, seed, 4);
}

void paintSky(Image& img)
{
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float fy = float(y) / float(H);
            Rgb c = mix(theme::Night, theme::Slate, smoothstep(0.0f, 0.68f, fy));
            const float dx = float(x - 420), dy = float(y - 330);
            // A wide, flat Gaussian glow around (420, 330), which mixes in at most 35% amber.
            const float dawn = std::exp(-(dx * dx) / (2.0f * 300.0f * 300.0f) - (dy * dy) / (2.0f * 70.0f * 70.0f));
            c = mix(c, theme::Amber, dawn * 0.35f);
            img.at(x, y) = c;
        }
    Random random(2024);
    for (int i = 0; i < 160; ++i) {
        const float sx = random.range(0.0f, float(W)), sy = random.range(0.0f, 300.0f);
        // Stars fade towards the horizon: at row 300 the factor is 1 - 300/330, about 0.09.
        const float size = random.range(0.4f, 1.3f), bright = random.range(0.25f, 0.9f) * (1.0f - sy / 330.0f);
        // The largest star reaches 1.3 + 0.5 = 1.8 pixels from its centre, so two pixels each way
        // cover it. Pixels off the image are dropped by blend.
        for (int y = int(sy) - 2; y <= int(sy) + 2; ++y)
            for (int x = int(sx) - 2; x <= int(sx) + 2; ++x)
                img.blend(x, y, theme::Ice, bright * coverage(std::hypot(float(x) + 0.5f - sx, float(y) + 0.5f - sy) - size));
    }
}

void paintMoon(Image& img)
{
    const int size = 150, ox = 120, oy = 70;
    const Mask full = theme::emblem(size, 1.2f);
    // The padding gives the glow room to spread past the emblem; the offset takes the same 30 off
    // again to keep the two aligned.
    img.paint(blurred(padded(full, 30), 24), ox - 30, oy - 30, theme::Teal, 0.6f);
    img.paint(full, ox, oy, theme::Ice, 0.95f);
    img.paint(theme::emblemAccent(size, 1.2f), ox, oy, theme::Amber);
}

void paintHills(Image& img)
{
    const Mask dots = theme::halftone(W, H, 5.0f, [](int, int y) { return 0.35f * smoothstep(280.0f, 420.0f, float(y)); });
    for (int x = 0; x < W; ++x) {
        const float far = ridge(x, 352.0f, 70.0f, 90.0f, 11);
        // The near ridge climbs by up to 30 rows towards the right; at x = 470 it is 15 rows
        // higher.
        const float near = ridge(x, 440.0f, 90.0f, 140.0f, 23) + 30.0f * smoothstep(300.0f, 640.0f, float(x)) * -1.0f;
        for (int y = 0; y < H; ++y) {
            const float fy = float(y) + 0.5f;
            // Gives the ridge a one-pixel soft edge: with far at 300.2, row 300 is covered by 0.3
            // and row 301 fully.
            const float farCover = clamp01(fy - far);
            Rgb c = img.at(x, y);
            c = mix(c, mix(theme::Slate, theme::Steel, 0.25f) * 0.8f, farCover);
            c = mix(c, theme::Steel, farCover * dots.at(x, y) * 0.5f);
            c = mix(c, theme::Night * 0.8f, clamp01(fy - near));
            // Darkens sky and moon too, since they are already in the image; the words come later
            // and stay untouched.
            img.at(x, y) = c * theme::scanline(y, 0.94f);
        }
    }
}

void paintWords(Image& img)
{
    const Typeface light(Sans, 30);
    const TextLine thanks = light.line("gracias por venir", 2);
    // The shadow lies 2 rows below the text; the 8s undo the padding.
    img.paint(blurred(padded(thanks.mask, 8), 6), 330 - 8, 120 - thanks.baseline - 8 + 2, theme::Night, 0.8f);
    img.paint(thanks.mask, 330, 120 - thanks.baseline, theme::Ice);
    const Typeface bold(SansBold, 13);
    const TextLine line = bold.line("U L V A N E   P A R T Y", 2);
    img.paint(line.mask, 332, 150 - line.baseline, theme::Amber);
}

} // namespace

Image paintClosing()
{
    Image img(W, H);
    paintSky(img);
    paintMoon(img);
    paintHills(img);
    paintWords(img);
    return img;
}

} // namespace Morvu::assets
