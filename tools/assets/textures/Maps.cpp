#include "tools/assets/textures/Maps.h"

#include "gfx/Bitmap.h"
#include "tools/assets/common/Random.h"
#include "tools/assets/common/Text.h"
#include "tools/assets/common/Theme.h"
#include "tools/assets/scenes/Geometry.h"
#include "tools/assets/scenes/TextureNames.h"

#include <cmath>

namespace Morvu::assets {
namespace {

// A sphere map: texel (s, t) holds what a mirror facing the viewer reflects
// in direction r (eye space: x right, y up, z towards the viewer), as the
// renderer looks it up from the reflected view vector. Texels outside the
// disc repeat the rim so that no seam shows.
Image sphereMap(const std::function<Rgb(Vec3)>& environment)
{
    constexpr int Size = 256;
    Image img(Size, Size);
    for (int j = 0; j < Size; ++j)
        for (int i = 0; i < Size; ++i) {
            float x = (float(i) / float(Size - 1) - 0.5f) * 2.0f;
            float y = (0.5f - float(j) / float(Size - 1)) * 2.0f;
            const float rr = x * x + y * y;
            if (rr > 0.995f) {
                const float k = std::sqrt(0.995f / rr);
                x *= k, y *= k;
            }
            const float nz = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
            const Vec3 r{2.0f * nz * x, 2.0f * nz * y, 2.0f * nz * nz - 1.0f};
            img.at(i, j) = environment(r);
        }
    return img;
}

// A soft round light in direction `dir`.
float softbox(Vec3 r, Vec3 dir, float size)
{
    return smoothstep(std::cos(size * 1.4f), std::cos(size), dot(r, normalise(dir)));
}

Rgb darkStudio(Vec3 r)
{
    const float y = r.y;
    Rgb c = y > 0.0f ? mix(theme::Mist * 0.85f, theme::Steel * 0.6f, smoothstep(0.0f, 0.9f, y))
                     : mix(theme::Slate * 0.9f, theme::Night * 0.7f, smoothstep(0.0f, 0.7f, -y));
    c = mix(c, theme::Ice, std::exp(-(y * y) / 0.006f) * 0.85f);                   // horizon line
    c = mix(c, theme::Amber, std::exp(-(y + 0.08f) * (y + 0.08f) / 0.02f) * 0.45f * smoothstep(0.2f, -0.6f, r.z));
    c = mix(c, theme::Ice, softbox(r, {-0.5f, 0.7f, 0.5f}, 0.28f));
    c = mix(c, theme::Teal * 1.3f, softbox(r, {0.8f, 0.1f, -0.3f}, 0.35f) * 0.8f);
    return c;
}

Rgb lightStudio(Vec3 r)
{
    const float y = r.y;
    Rgb c = y > 0.0f ? mix(theme::Mist, theme::Ice, smoothstep(0.0f, 0.7f, y))
                     : mix(theme::Steel, theme::Slate, smoothstep(0.0f, 0.7f, -y));
    c = mix(c, theme::Slate * 0.7f, std::exp(-(y + 0.03f) * (y + 0.03f) / 0.004f) * 0.8f); // horizon line
    c = mix(c, Rgb{1, 1, 1}, softbox(r, {-0.5f, 0.75f, 0.45f}, 0.3f));
    c = mix(c, theme::Amber, softbox(r, {0.85f, -0.2f, -0.2f}, 0.3f) * 0.9f);
    return c;
}

// What the gem's facets reflect: bright all round, so no side of the stone
// goes dark. Around the view axis the map runs through sectors of amber,
// ice and teal light with thin dark gaps between them, so neighbouring
// facets catch different colours and the stone sparkles as it turns.
Rgb jewel(Vec3 r)
{
    const float around = std::atan2(r.x, r.y) / (2.0f * Pi) + 0.5f; // 0..1 around the view axis
    const float sector = around * 10.0f;
    const int which = int(std::floor(sector)) % 5;
    const float inSector = sector - std::floor(sector);
    const Rgb lights[5] = {theme::Amber, mix(theme::Ice, theme::Amber, 0.45f), theme::Teal * 1.3f,
                           mix(theme::Amber, theme::Ember, 0.45f), mix(theme::Ice, theme::Teal, 0.3f)};
    Rgb c = lights[which];
    // Brighter towards the rim of the map (light grazing the facets).
    const float rim = smoothstep(-0.6f, 0.9f, -r.z);
    c = mix(c, mix(c, theme::Ice, 0.35f), rim);
    // Thin dark gaps between the sectors.
    const float gap = std::min(inSector, 1.0f - inSector);
    c = mix(theme::Night, c, 0.35f + 0.65f * smoothstep(0.0f, 0.08f, gap));
    c = mix(c, Rgb{1, 1, 1}, softbox(r, {-0.4f, 0.8f, 0.4f}, 0.25f));
    c = mix(c, Rgb{1, 1, 1}, softbox(r, {0.7f, -0.5f, 0.5f}, 0.2f) * 0.8f);
    return c;
}

// Shading of a tube lit from above: t runs once around the tube.
float tubeLight(float t) { return 0.35f + 0.65f * std::pow(0.5f + 0.5f * std::sin(2.0f * Pi * t), 1.5f); }

// The gyroscope rings: ice bands with amber ticks, lit as tubes. Indexed:
// entries 1..160 ice ramp, 161..255 amber ramp (0 is never used).
void paintGyro(Bitmap& out)
{
    IndexedImage img(256, 32);
    for (int i = 0; i < 256; ++i)
        img.palette[i] = i <= 160 ? mix(theme::Night, theme::Ice, float(i) / 160.0f)
                                  : mix(theme::Ember * 0.5f, theme::Amber * 1.1f, float(i - 161) / 94.0f);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x) {
            const float light = tubeLight(float(y) / 32.0f);
            const bool tick = (x % 16) < 2 || ((x % 64) < 6 && (x % 64) >= 2 && ((y + 8) % 32) < 16);
            img.at(x, y) = tick ? uint8_t(161 + std::lround(light * 94.0f)) : uint8_t(1 + std::lround(light * 159.0f));
        }
    toBitmap(img, out);
}

void paintAmberArc(Bitmap& out)
{
    IndexedImage img(64, 16);
    rampPalette(img.palette, {theme::Night, theme::Ember, theme::Amber, mix(theme::Amber, theme::Ice, 0.7f)});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            img.at(x, y) = rampIndex(tubeLight(float(y) / 16.0f) * (0.94f + 0.06f * float((x / 4) % 2)));
    toBitmap(img, out);
}

// The sign's board: the title in ice and amber on dark teal, halftone dots
// rising from below, an amber rim.
void paintSignFace(Bitmap& out)
{
    constexpr int W = 256, H = 64;
    Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float fy = float(y) / float(H - 1);
            Rgb c = mix(theme::Slate, theme::Night, smoothstep(0.0f, 1.0f, fy));
            const int edge = std::min({x, y, W - 1 - x, H - 1 - y});
            if (edge < 3)
                c = theme::Amber;
            else if (edge < 4)
                c = theme::Ember;
            img.at(x, y) = c;
        }
    const Mask dots = theme::halftone(W, H, 4.0f, [](int, int y) { return 0.35f * smoothstep(24.0f, 62.0f, float(y)); });
    img.paint(dots, 0, 0, theme::Teal, 0.8f);
    const Typeface bold(SansBold, 36);
    const TextLine title = bold.line("ULVANE", 5);
    // Big enough that its strokes survive the board being drawn a little
    // smaller than the picture.
    const Typeface small(SansBold, 12);
    const TextLine party = small.line("P A R T Y   I N T R O", 1);
    const int tx = (W - title.mask.width) / 2, baseline = 42;
    img.paint(blurred(padded(title.mask, 4), 3), tx - 4, baseline - title.baseline - 4 + 2, theme::Night, 0.8f);
    img.paint(title.mask, tx, baseline - title.baseline, theme::Ice);
    img.paint(party.mask, (W - party.mask.width) / 2, 57 - party.baseline, theme::Amber);
    // The emblem either side of the title.
    const Mask mark = theme::emblem(18, theme::EmblemTurn);
    const Mask accent = theme::emblemAccent(18, theme::EmblemTurn);
    for (int side : {14, W - 14 - 18}) {
        img.paint(mark, side, 23, theme::Ice);
        img.paint(accent, side, 23, theme::Amber);
    }
    toBitmap(img, out);
}

// The disc behind the sign: dark teal with halftone dots that grow towards
// its rim, an amber ring and a thin ice line inside it.
void paintMedallion(Bitmap& out)
{
    constexpr int S = 128;
    Image img(S, S);
    const float c = float(S) * 0.5f;
    const Mask dots = theme::halftone(S, S, 5.0f, [c](int x, int y) {
        const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c;
        return 0.1f + 0.45f * smoothstep(0.2f, 0.85f, r);
    });
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c;
            Rgb p = mix(theme::Slate, theme::Night, smoothstep(0.0f, 1.0f, r));
            p = mix(p, theme::Teal, dots.at(x, y) * 0.7f);
            p = mix(p, theme::Ice, coverage((std::fabs(r - 0.80f) - 0.008f) * c) * 0.8f);
            p = mix(p, theme::Amber, coverage((std::fabs(r - 0.93f) - 0.045f) * c));
            img.at(x, y) = p;
        }
    toBitmap(img, out);
}

// The room's palette: 1..200 a ramp from night through teal to ice,
// 201..255 an ember to amber ramp.
void tealPalette(IndexedImage& img)
{
    Rgb ramp[256];
    rampPalette(ramp, {theme::Night, theme::Slate, theme::Teal, theme::Ice});
    for (int i = 0; i < 256; ++i)
        img.palette[i] = i <= 200 ? ramp[std::lround(float(i) / 200.0f * 255.0f)]
                                  : mix(theme::Ember, theme::Amber, float(i - 201) / 54.0f);
}

uint8_t tealIndex(float v) { return uint8_t(1 + std::lround(clamp01(v) * 199.0f)); }
uint8_t amberIndex(float v) { return uint8_t(201 + std::lround(clamp01(v) * 54.0f)); }

// The room: dark teal walls with a fine grid, halftone dots thickening
// towards the floor, the emblem high on every wall, an amber band at eye
// height, and rims top (cornice) and bottom (skirting).
void paintWall(Bitmap& out)
{
    constexpr int S = 256;
    IndexedImage img(S, S);
    tealPalette(img);
    const Mask dots = theme::halftone(S, S, 6.0f, [](int, int y) { return 0.12f + 0.4f * smoothstep(120.0f, 250.0f, float(y)); });
    constexpr int Mark = 84;
    const Mask mark = theme::emblem(Mark, theme::EmblemTurn);
    const Mask accent = theme::emblemAccent(Mark, theme::EmblemTurn);
    const int mx0 = (S - Mark) / 2, my0 = 34;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float v = mix(0.30f, 0.20f, float(y) / float(S - 1));
            if (x % 32 == 0 || y % 32 == 0)
                v += 0.06f;
            v += 0.22f * dots.at(x, y);
            const bool inMark = x >= mx0 && y >= my0 && x < mx0 + Mark && y < my0 + Mark;
            if (inMark)
                v = mix(v, 0.62f, mark.at(x - mx0, y - my0));
            uint8_t index = tealIndex(v);
            if (inMark && accent.at(x - mx0, y - my0) > 0.5f)
                index = amberIndex(accent.at(x - mx0, y - my0));
            if (y >= 150 && y < 162)
                index = amberIndex(mix(1.0f, 0.6f, float(y - 150) / 11.0f));
            if (y < 10 || y >= S - 14)
                index = tealIndex(y < 10 ? 0.08f : 0.14f);
            img.at(x, y) = index;
        }
    toBitmap(img, out);
}

// The room's floor: dark, with rings of halftone dots around the column
// like the light a spot throws, and a fine amber grid.
void paintFloor(Bitmap& out)
{
    constexpr int S = 256;
    IndexedImage img(S, S);
    tealPalette(img);
    const float c = float(S) * 0.5f;
    const Mask dots = theme::halftone(S, S, 5.0f, [c](int x, int y) {
        const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c;
        return 0.55f * (1.0f - smoothstep(0.15f, 0.9f, r)) * (0.6f + 0.4f * std::cos(r * 28.0f));
    });
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            img.at(x, y) = (x % 64 == 0 || y % 64 == 0) ? amberIndex(0.3f) : tealIndex(0.10f + 0.40f * dots.at(x, y));
    toBitmap(img, out);
}

// The cubes: an ice tile with bevelled edges and the emblem.
void paintCrate(Bitmap& out)
{
    constexpr int S = 128;
    IndexedImage img(S, S);
    for (int i = 0; i < 256; ++i)
        img.palette[i] = i <= 200 ? mix(theme::Night, theme::Ice, float(i) / 200.0f)
                                  : mix(theme::Ember, theme::Amber, float(i - 201) / 54.0f);
    const Mask mark = theme::emblem(76, theme::EmblemTurn);
    const Mask accent = theme::emblemAccent(76, theme::EmblemTurn);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const int edge = std::min({x, y, S - 1 - x, S - 1 - y});
            float v = 0.86f - 0.12f * float(y) / float(S);
            if (edge < 8) // bevel lit from the upper left
                v = (x < y && x < S - 1 - y) || (y < x && y < S - 1 - x) ? 0.98f : 0.55f;
            if (edge < 2)
                v = 0.35f;
            const int mx = x - 26, my = y - 26;
            const float ink = (mx >= 0 && my >= 0 && mx < 76 && my < 76) ? mark.at(mx, my) : 0.0f;
            const float amber = (mx >= 0 && my >= 0 && mx < 76 && my < 76) ? accent.at(mx, my) : 0.0f;
            v = mix(v, 0.30f, ink);
            img.at(x, y) = amber > 0.5f ? uint8_t(201 + std::lround(amber * 54.0f)) : uint8_t(1 + std::lround(clamp01(v) * 199.0f));
        }
    toBitmap(img, out);
}

// The column: lit from one side as it turns (u runs around it), with grooves.
void paintPedestal(Bitmap& out)
{
    constexpr int S = 128;
    Image img(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float a = 2.0f * Pi * float(x) / float(S);
            const float light = 0.45f + 0.55f * std::pow(0.5f + 0.5f * std::cos(a - 0.8f), 1.3f);
            Rgb c = mix(theme::Slate, theme::Ice, light);
            if (y % 32 < 3)
                c = c * 0.75f;
            if (y < 6)
                c = theme::Amber * (0.6f + 0.4f * light);
            img.at(x, y) = c;
        }
    toBitmap(img, out);
}

void paintEnv(Bitmap& out, Rgb (*environment)(Vec3)) { toBitmap(sphereMap(environment), out); }

// The same with an opaque alpha channel (a 32-bit picture).
void paintEnv32(Bitmap& out, Rgb (*environment)(Vec3))
{
    const Image img = sphereMap(environment);
    toBitmap(img, Mask(img.width, img.height, 1.0f), out);
}

} // namespace

const std::vector<TextureSpec>& textureSpecs()
{
    static const std::vector<TextureSpec> specs = {
        {maps::ChromeDark, PictureFormat::BmpRaw, true, [](Bitmap& b) { paintEnv(b, darkStudio); }},
        {maps::ChromeLight, PictureFormat::TgaRle, true, [](Bitmap& b) { paintEnv(b, lightStudio); }},
        {maps::GemEnv, PictureFormat::TgaRaw, true, [](Bitmap& b) { paintEnv32(b, jewel); }},
        {maps::Gyro, PictureFormat::TgaRle, false, paintGyro},
        {maps::SignFace, PictureFormat::Pcx, false, paintSignFace},
        {maps::AmberArc, PictureFormat::BmpRaw, false, paintAmberArc},
        {maps::Wall, PictureFormat::BmpRle, false, paintWall},
        {maps::Floor, PictureFormat::BmpRle, false, paintFloor},
        {maps::Medallion, PictureFormat::TgaRle, false, paintMedallion},
        {maps::Crate, PictureFormat::Pcx, false, paintCrate},
        {maps::Pedestal, PictureFormat::TgaRaw, false, paintPedestal},
    };
    return specs;
}

} // namespace Morvu::assets
