#include "tools/assets/opening/OpeningArt.h"

#include "tools/assets/common/Text.h"
#include "tools/assets/common/Theme.h"

#include <cmath>

namespace Morvu::assets {

IndexedImage paintBand(bool darkTop)
{
    IndexedImage band(BandWidth, BandHeight);
    for (int i = 0; i < 256; ++i)
        band.palette[i] = rgb8(i, i, i);
    // Fine halftone near the outer edge, scanlines all the way in.
    const Mask dots = theme::halftone(BandWidth, BandHeight, 3.0f, [&](int, int y) {
        const int fromEdge = darkTop ? y : BandHeight - 1 - y;
        return 0.6f * (1.0f - smoothstep(0.0f, 20.0f, float(fromEdge)));
    });
    for (int y = 0; y < BandHeight; ++y) {
        const int fromEdge = darkTop ? y : BandHeight - 1 - y;
        const float depth = std::pow(1.0f - float(fromEdge) / float(BandHeight), 1.7f);
        // The frame's own scanlines: every other row of the band is darker.
        const float scan = ((y & 1) != 0) ? 1.0f : 0.45f;
        for (int x = 0; x < BandWidth; ++x) {
            const float amount = 58.0f * depth * scan + 26.0f * dots.at(x, y) * depth;
            band.at(x, y) = uint8_t(std::lround(std::min(amount, 255.0f)));
        }
    }
    return band;
}

IndexedImage paintLogo()
{
    Mask ink(LogoWidth, LogoHeight);
    ink.add(theme::emblem(26, theme::EmblemTurn), 1, 1);
    const Typeface face(SansBold, 15);
    const TextLine text = face.line("ULVANE PARTY", 2);
    // Capitals centred on the emblem: baseline about half a cap height below row 14.
    ink.add(text.mask, 38, 20 - text.baseline);

    IndexedImage logo(LogoWidth, LogoHeight);
    for (int i = 0; i < 256; ++i)
        logo.palette[i] = mix(theme::Slate, theme::Ice, float(i) / 255.0f);
    for (int y = 0; y < LogoHeight; ++y)
        for (int x = 0; x < LogoWidth; ++x)
            logo.at(x, y) = uint8_t(std::lround(clamp01(ink.at(x, y)) * 255.0f));
    return logo;
}

} // namespace Morvu::assets
