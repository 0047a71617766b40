/*
 * Composes the cover in layers, each painter drawing over what the earlier ones left in the same
 * image. paintCover() lays down background, dots, emblem and title, then copies the picture before
 * adding the bands, so both results agree outside the top and bottom 40 rows. Text is rendered
 * first, then placed by its mask's width and its baseline.
 */
#include "tools/assets/cover/CoverArt.h"

#include "tools/assets/common/Random.h"
#include "tools/assets/common/Text.h"
#include "tools/assets/common/Theme.h"

#include <cmath>

namespace Morvu::assets {
namespace {

// The painters also write positions as plain numbers, such as 320 for the middle column, so those
// have to change along with this size.
constexpr int W = 640, H = 480;

void paintBackground(Image& img)
{
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float fy = float(y) / float(H);
            // Night at the top turns to slate by about row 298; from row 336 the next line darkens
            // it again, by at most 80 percent at the foot.
            Rgb c = mix(theme::Night, theme::Slate, smoothstep(0.0f, 0.62f, fy));
            c = mix(c, theme::Night, smoothstep(0.70f, 1.0f, fy) * 0.8f);
            const float dx = float(x - 320), dy = float(y - 180);
            // A round falloff centred near the emblem's middle: 150 pixels out it is about 0.61,
            // which leaves a teal share of 0.13.
            const float glow = std::exp(-(dx * dx + dy * dy) / (2.0f * 150.0f * 150.0f));
            c = mix(c, theme::Teal, glow * 0.22f);
            // The same falloff stretched sideways, 260 pixels across against 60 down, makes a flat
            // warm glow around row 400.
            const float low = std::exp(-(dx * dx) / (2.0f * 260.0f * 260.0f) - (float(y - 400) * float(y - 400)) / (2.0f * 60.0f * 60.0f));
            c = mix(c, theme::Ember, low * 0.10f);
            // With 64-pixel cells the width spans exactly one period of 10. Taking off 0.5 lets
            // the grain darken as well as lighten.
            const float grain = fractalNoise(float(x) / 64.0f, float(y) / 64.0f, 10, 7, 4) - 0.5f;
            c = c * (1.0f + grain * 0.10f);
            img.at(x, y) = c * theme::scanline(y, 0.93f);
        }
}

void paintDots(Image& img)
{
    // Dots grow down to row 430 and are gone by row 438. They are smallest behind the title: level
    // 0.10 within 40 pixels of the centre, 0.40 from 300 pixels out.
    const Mask dots = theme::halftone(W, H, 7.0f, [](int x, int y) {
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
    // The padding gives the blur room to spread past the emblem's edge; the paint offset takes the
    // same 24 pixels back so that the glow stays centred.
    const Mask glow = blurred(padded(full, 24), 18);
    img.paint(glow, ox - 24, oy - 24, theme::Teal, 0.55f);
    img.paint(full, ox, oy, theme::Ice);
    // Size and turn must match the full emblem's, so that amber lands exactly on the ice middle
    // arc.
    img.paint(theme::emblemAccent(size, theme::EmblemTurn), ox, oy, theme::Amber);
}

void paintTitle(Image& img)
{
    const Typeface bold(SansBold, 80);
    const TextLine title = bold.line("ULVANE", 10);
    const int tx = 320 - title.mask.width / 2, baseline = 366;
    const Mask shadow = blurred(padded(title.mask, 12), 8);
    // Undoes the padding of 12, then drops the shadow 5 rows below the letters.
    img.paint(shadow, tx - 12, baseline - title.baseline - 12 + 5, theme::Night, 0.75f);
    img.paint(title.mask, tx, baseline - title.baseline, theme::Ice);

    const Typeface light(Sans, 22);
    const TextLine sub = light.line("P A R T Y   I N T R O", 2);
    img.paint(sub.mask, 320 - sub.mask.width / 2, 404 - sub.baseline, theme::Amber);
}

// The strips arrive over the finished loading as one bold event: solid bands
// of the identity's amber (top) and teal (bottom) over the dark cover, with
// halftone dots, the emblem and the group's lines in strong type.
// A band of `base` over the whole width, with halftone dots of `dot` whose
// level (0..1) follows `level` of the fraction of the width.
template <class Level>
void fillBand(Image& img, int y0, Rgb base, Rgb dot, Level level)
{
    // Dividing by W - 1 makes the fraction reach exactly 1 in the last column.
    const Mask dots = theme::halftone(W, CoverStrip, 6.0f, [&](int x, int) { return level(float(x) / float(W - 1)); });
    for (int y = 0; y < CoverStrip; ++y)
        for (int x = 0; x < W; ++x)
            img.at(x, y0 + y) = mix(base, dot, dots.at(x, y));
}

// A rule of `rows` rows across the picture.
void paintRule(Image& img, int y, int rows, Rgb colour)
{
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < W; ++x)
            img.at(x, y + r) = colour;
}

// The dots peak at level 0.55 in mid-width and vanish outside about columns 230 to 409.
void paintTopBand(Image& img)
{
    // Dots between the two lines of type, clear of both.
    fillBand(img, 0, theme::Amber, theme::Ember,
             [](float fx) { return 0.55f * smoothstep(0.36f, 0.5f, fx) * (1.0f - smoothstep(0.5f, 0.64f, fx)); });
    // Has to follow fillBand(), which overwrites all 40 rows of the strip.
    paintRule(img, CoverStrip - 2, 2, theme::Night);
    // The rule's two rows are left out of the centring, which puts the middle at row 19.
    const int mark = 26, middle = (CoverStrip - 2) / 2;
    img.paint(theme::emblem(mark, theme::EmblemTurn), 24, middle - mark / 2, theme::Night);
    const Typeface bold(SansBold, 18);
    const TextLine group = bold.line("K O R V A L D", 2);
    const int baseline = middle + 7;
    img.paint(group.mask, 24 + mark + 12, baseline - group.baseline, theme::Night);
    const TextLine presents = bold.line("P R E S E N T A", 2);
    img.paint(presents.mask, W - 24 - presents.mask.width, baseline - presents.baseline, theme::Night);
}

void paintBottomBand(Image& img)
{
    // The strip starts at row 440. Its dots fade from level 0.45 at either edge to nothing about
    // 141 columns in.
    const int y0 = H - CoverStrip;
    // Dots towards both ends, under the emblems.
    fillBand(img, y0, theme::Teal, theme::Night,
             [](float fx) { return 0.45f * (1.0f - smoothstep(0.0f, 0.22f, std::min(fx, 1.0f - fx))); });
    paintRule(img, y0, 2, theme::Amber);
    const int middle = y0 + 2 + (CoverStrip - 2) / 2;
    const Typeface bold(SansBold, 17);
    const TextLine motto = bold.line("garaje   /   sceners   /   ordenatas", 1);
    img.paint(motto.mask, 320 - motto.mask.width / 2, middle + 6 - motto.baseline, theme::Ice);
    const int mark = 24;
    const Mask emblem = theme::emblem(mark, theme::EmblemTurn);
    img.paint(emblem, 24, middle - mark / 2, theme::Ice);
    img.paint(emblem, W - 24 - mark, middle - mark / 2, theme::Ice);
}

} // namespace

CoverArt paintCover()
{
    CoverArt art;
    art.plain = Image(W, H);
    paintBackground(art.plain);
    paintDots(art.plain);
    paintEmblem(art.plain);
    paintTitle(art.plain);
    // Copied before the bands are painted, which keeps the plain cover free of them.
    art.finished = art.plain;
    paintTopBand(art.finished);
    paintBottomBand(art.finished);
    return art;
}

} // namespace Morvu::assets
