// Anti-aliased line spans. Each step blends the flat colour into a pair of
// pixels (P0 and its neighbour across the line) by the 8-bit fraction of the
// minor coordinate, through the gamma table. 16-bit targets use the same
// arithmetic on channels widened from RGB565 to 8 bits.
#include "render/Spans.h"

namespace Morvu::spans {

namespace {

struct Rgb {
    uint32_t r, g, b;
};

template <class Pixel>
Rgb unpack(Pixel p)
{
    if constexpr (sizeof(Pixel) == 4) {
        return {(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu};
    } else {
        const uint32_t r = (p >> 11) & 0x1Fu, g = (p >> 5) & 0x3Fu, b = p & 0x1Fu;
        return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
    }
}

template <class Pixel>
Pixel pack(uint32_t r, uint32_t g, uint32_t b)
{
    if constexpr (sizeof(Pixel) == 4)
        return r << 16 | g << 8 | b; // the top byte becomes 0
    else
        return Pixel((r & 0xF8u) << 8 | (g & 0xFCu) << 3 | b >> 3);
}

// G[(a * wa + b * (255 - wa)) >> 8] per channel
template <class Pixel>
Pixel blend(const uint8_t* gamma, const Rgb& a, const Rgb& b, uint32_t wa)
{
    const uint32_t wb = 255 - wa;
    return pack<Pixel>(gamma[(a.r * wa + b.r * wb) >> 8], gamma[(a.g * wa + b.g * wb) >> 8],
                       gamma[(a.b * wa + b.b * wb) >> 8]);
}

// XMajor: the partner pixel is one row below, the plain move one pixel right.
// Otherwise: the partner is to the right, the plain move one row down.
template <class Pixel, bool XMajor>
void lineSpan(void* target, int count, uint32_t fraction, int32_t step, int carryMove, int32_t carryAdjust)
{
    const RenderState& s = renderState;
    const uint8_t* gamma = s.gamma;
    const Rgb c{uint32_t(s.r8) & 0xFFu, uint32_t(s.g8) & 0xFFu, uint32_t(s.b8) & 0xFFu};
    const ptrdiff_t partner = XMajor ? s.width : 1;
    const ptrdiff_t plainMove = XMajor ? 1 : s.width;
    Pixel* p = static_cast<Pixel*>(target);
    for (int i = 0; i < count; ++i) {
        const uint32_t e = fraction >> 8;
        const Rgb p0 = unpack<Pixel>(p[0]);
        const Rgb p1 = unpack<Pixel>(p[partner]);
        p[0] = blend<Pixel>(gamma, p0, c, e);
        p[partner] = blend<Pixel>(gamma, c, p1, e);
        fraction += uint32_t(step);
        if (fraction < 0x10000u) {
            p += plainMove;
        } else {
            fraction += uint32_t(carryAdjust);
            p += carryMove;
        }
    }
}

} // namespace

LineSpan lineSpanXMajor(bool sixteenBit)
{
    return sixteenBit ? lineSpan<uint16_t, true> : lineSpan<uint32_t, true>;
}

LineSpan lineSpanYMajor(bool sixteenBit)
{
    return sixteenBit ? lineSpan<uint16_t, false> : lineSpan<uint32_t, false>;
}

} // namespace Morvu::spans
