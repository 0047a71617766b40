/*
 * Paints the 640 x 480 cover in layers, back to front: background, dots, emblem, title. The
 * finished version starts as a copy of that picture and changes nothing outside its top and bottom
 * CoverStrip rows, so strips cut from it join the plain cover without a seam.
 */
#include "tools/assets/cover/CoverArt.h"

#include "tools/assets/common/Random.h"
#include "tools/assets/common/Text.h"
#include "tools/assets/common/Theme.h"

#include <cmath>

namespace Morvu::assets {
namespace {

constexpr int W = 640, H = 480;

void paintBackground(Image& img)
{
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float fy = float(y) / float(H);
            // Night at the top turns to Slate by about row 298; from row 336 it darkens again
            // towards the bottom edge.
            Rgb c = mix(theme::Night, theme::Slate, smoothstep(0.0f, 0.62f, fy));
            c = mix(c, theme::Night, smoothstep(0.70f, 1.0f, fy) * 0.8f);
            const float dx = float(x - 320), dy = float(y - 180);
            // A round glow centred close behind the emblem; 150 pixels out its strength has
            // dropped from 0.22 to about 0.13.
            const float glow = std::exp(-(dx * dx + dy * dy) / (2.0f * 150.0f * 150.0f));
            c = mix(c, theme::Teal, glow * 0.22f);
            const float low = std::exp(-(dx * dx) / (2.0f * 260.0f * 260.0f) - (float(y - 400) * float(y - 400)) / (2.0f * 60.0f * 60.0f));
            c = mix(c, theme::Ember, low * 0.10f);
            // Ten cells of 64 pixels span the width. Centred on zero, the grain changes brightness
            // by at most 5 percent either way.
            const float grain = fractalNoise(float(x) / 64.0f, float(y) / 64.0f, 10, 7, 4) - 0.5f;
            c = c * (1.0f + grain * 0.10f);
            img.at(x, y) = c * theme::scanline(y, 0.93f);
        }
}

void paintDots(Image& img)
{
    const Mask dots = theme::halftone(W, H, 7.0f, [](int x, int y) {
        // The dots grow from row 230 down to 430, then vanish within 8 rows. Their level is 0.10
        // in the middle and 0.40 near the sides.
        const float band = smoothstep(230.0f, 430.0f, float(y)) * (1.0f - smoothstep(430.0f, 438.0f, float(y)));
        const float side = smoothstep(40.0f, 300.0f, std::fabs(float(x) - 320.0f));
        return band * (0.10f + 0.30f * side);
    });
    img.paint(dots, 0, 0, theme::Steel, 0.55f);
}

void paintEmblem(Image& img)
{
    const int size = 210, ox = 320 - size / 2, oy = 72;
    const Mask full = theme::emblem(size, theme::EmblemTurn);
    // The padding gives the blur room to spread past the emblem's edges; the paint position moves
    // back by the same 24 pixels to stay aligned.
    const Mask glow = blurred(padded(full, 24), 18);
    img.paint(glow, ox - 24, oy - 24, theme::Teal, 0.55f);
    img.paint(full, ox, oy, theme::Ice);
    img.paint(theme::emblemAccent(size, theme::EmblemTurn), ox, oy, theme::Amber);
}

void paintTitle(Image& img)
{
    const Typeface bold(SansBold, 80);
    const TextLine title = bold.line("ULVANE", 10);
    const int tx = 320 - title.mask.width / 2, baseline = 366;
    const Mask shadow = blurred(padded(title.mask, 12), 8);
    // Minus 12 undoes the padding, and plus 5 drops the shadow below the letters.
    img.paint(shadow, tx - 12, baseline - title.baseline - 12 + 5, theme::Night, 0.75f);
    img.paint(title.mask, tx, baseline - title.baseline, theme::Ice);

    const Typeface light(Sans, 22);
    const TextLine sub = light.line("P A R T Y   I N T R O", 2);
    img.paint(sub.mask, 320 - sub.mask.width / 2, 404 - sub.baseline, theme::Amber);
}

// A thin amber rule that fades out towards both ends.
void paintRule(Image& img, int y)
{
    for (int x = 24; x < W - 24; ++x) {
        const float fade = smoothstep(24.0f, 140.0f, float(x)) * smoothstep(24.0f, 140.0f, float(W - x));
        img.blend(x, y, theme::Amber, 0.95f * fade);
        img.blend(x, y + 1, theme::Amber, 0.35f * fade);
    }
}

// The finished bands: darker towards the picture's edge, a rule, and a line
// of small type.
void finishBands(Image& img)
{
    // Darkening comes before the rules and lettering, which would otherwise be dimmed too. The
    // factor runs from 0.55 at the outer edge to 0.92 at row 39, mirrored at the bottom.
    for (int y = 0; y < CoverStrip; ++y) {
        const float k = mix(0.55f, 0.92f, float(y) / float(CoverStrip - 1));
        for (int x = 0; x < W; ++x) {
            img.at(x, y) = img.at(x, y) * k;
            img.at(x, H - 1 - y) = img.at(x, H - 1 - y) * k;
        }
    }
    // Each rule is two rows high: 37 and 38 here, 441 and 442 below. Both must stay inside the
    // strips, or the part outside would be missing once the strips are drawn.
    paintRule(img, CoverStrip - 3);
    paintRule(img, H - CoverStrip + 1);

    const Typeface small(SansBold, 12);
    const TextLine group = small.line("K O R V A L D", 3);
    img.paint(group.mask, 28, 24 - group.baseline, theme::Mist);
    const TextLine presents = small.line("P R E S E N T A", 3);
    img.paint(presents.mask, W - 28 - presents.mask.width, 24 - presents.baseline, theme::Mist);

    const Typeface caption(Sans, 13);
    const TextLine motto = caption.line("garaje   /   sceners   /   ordenatas", 1);
    img.paint(motto.mask, 320 - motto.mask.width / 2, H - 15 - motto.baseline, theme::Mist);
    const Mask mark = theme::emblem(16, theme::EmblemTurn);
    img.paint(mark, 28, H - 28, theme::Amber);
    img.paint(mark, W - 28 - 16, H - 28, theme::Amber);
}

} // namespace

CoverArt paintCover()
{
    CoverArt art;
    art.plain = Image(W, H);
    // Must run first, since it overwrites every pixel instead of blending.
    paintBackground(art.plain);
    paintDots(art.plain);
    paintEmblem(art.plain);
    paintTitle(art.plain);
    // Copied after the last shared layer; anything painted later on one image alone would make the
    // strips mismatch.
    art.finished = art.plain;
    finishBands(art.finished);
    return art;
}

} // namespace Morvu::assets
