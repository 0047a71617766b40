#include "tools/assets/main/PlateBox.h"

#include "tools/assets/common/Theme.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets {
namespace {

// The plate as it shows on white. Its teal is a mid tone that white text and
// black text can both be read on: its luminance stays between about 0.15 and
// 0.21 (a contrast of at least 4:1 against either), the halftone's dots
// included. The amber band along the top edge carries no text.
const Rgb Top = theme::Teal * 0.92f;
const Rgb Bottom = mix(theme::Teal, theme::Night, 0.14f);
const Rgb Dot = mix(theme::Teal, theme::Night, 0.21f);
const Rgb Band = theme::Amber;

constexpr int BandRows = 4;
constexpr float Radius = 4.0f; // corners, in picture pixels
constexpr float Soft = 1.2f;   // width of the anti-aliased edge

// Palette: 0 leaves the target as it is; then the edge's coverage of the
// plate colour, the plate's tones from the dots to the top, and the band.
constexpr int EdgeFirst = 1, EdgeLast = 31;
constexpr int ToneFirst = 32, ToneLast = 223;
constexpr int BandFirst = 224, BandLast = 255;

// What is subtracted from white to leave `shown`.
Rgb subtracting(Rgb shown) { return Rgb{1.0f, 1.0f, 1.0f} - shown; }

// The plate colour for a tone: 0 the dots, 1 the top of the plate.
Rgb toneColour(float tone)
{
    return tone < 0.5f ? mix(Dot, Bottom, tone * 2.0f) : mix(Bottom, Top, (tone - 0.5f) * 2.0f);
}

void fillPalette(Rgb (&palette)[256])
{
    palette[0] = {};
    for (int i = EdgeFirst; i <= EdgeLast; ++i)
        palette[i] = subtracting(Bottom) * (float(i) / float(EdgeLast + 1));
    for (int i = ToneFirst; i <= ToneLast; ++i)
        palette[i] = subtracting(toneColour(float(i - ToneFirst) / float(ToneLast - ToneFirst)));
    for (int i = BandFirst; i <= BandLast; ++i)
        palette[i] = subtracting(mix(Top, Band, float(i - BandFirst) / float(BandLast - BandFirst)));
}

int rampIndex(int first, int last, float t) { return first + int(std::lround(clamp01(t) * float(last - first))); }

// Coverage of a picture pixel by the rounded box that fills the picture.
float boxCoverage(int x, int y)
{
    const float hx = float(PlateWidth) * 0.5f - Radius, hy = float(PlateHeight) * 0.5f - Radius;
    const float px = std::fabs(float(x) + 0.5f - float(PlateWidth) * 0.5f) - hx;
    const float py = std::fabs(float(y) + 0.5f - float(PlateHeight) * 0.5f) - hy;
    const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f) - Radius;
    // The straight edges are solid up to the last row and column: squeezed
    // into a strip of 15 rows the picture keeps its first and last rows.
    return clamp01(0.5f - (outside - 0.5f) / Soft);
}

} // namespace

IndexedImage paintPlateBox()
{
    IndexedImage box(PlateWidth, PlateHeight);
    fillPalette(box.palette);
    // Halftone dots gather towards the lower right, sparse where text starts.
    const Mask dots = theme::halftone(PlateWidth, PlateHeight, 7.0f, [](int x, int y) {
        return 0.5f * smoothstep(0.35f, 1.0f, float(y) / float(PlateHeight)) *
               smoothstep(0.4f, 1.0f, float(x) / float(PlateWidth));
    });
    for (int y = 0; y < PlateHeight; ++y)
        for (int x = 0; x < PlateWidth; ++x) {
            const float cover = boxCoverage(x, y);
            int index;
            if (cover < 1.0f)
                index = cover <= 0.0f ? 0 : rampIndex(EdgeFirst, EdgeLast, cover);
            else if (y < BandRows)
                index = BandLast;
            else {
                const float fall = 0.5f + 0.5f * (1.0f - smoothstep(0.0f, 1.0f, float(y) / float(PlateHeight)));
                index = rampIndex(ToneFirst, ToneLast, fall * (1.0f - dots.at(x, y)));
            }
            box.at(x, y) = uint8_t(index);
        }
    return box;
}

} // namespace Morvu::assets
