// Flat-colour spans: without depth a plain fill; with depth one depth value
// for the whole span (flat polygons are subdivided so that stays close).
#include "render/Spans.h"

#include <algorithm>

namespace Morvu::spans {

namespace {

template <class Pixel>
Pixel flatColor()
{
    if constexpr (sizeof(Pixel) == 2)
        return renderState.color16;
    else
        return renderState.color32;
}

template <class Pixel>
void flatNoDepth(void* target, int count)
{
    std::fill_n(static_cast<Pixel*>(target), count, flatColor<Pixel>());
}

template <class Pixel>
void flatWithDepth(void* target, uint32_t* depth, int count, uint32_t z)
{
    const Pixel c = flatColor<Pixel>();
    const uint32_t d = renderState.depthBase | (z >> 16);
    Pixel* dst = static_cast<Pixel*>(target);
    for (int i = 0; i < count; ++i) {
        if (d < depth[i]) {
            dst[i] = c;
            depth[i] = d;
        }
    }
}

} // namespace

FlatSpan flatSpan(bool sixteenBit) { return sixteenBit ? flatNoDepth<uint16_t> : flatNoDepth<uint32_t>; }

FlatDepthSpan flatDepthSpan(bool sixteenBit)
{
    return sixteenBit ? flatWithDepth<uint16_t> : flatWithDepth<uint32_t>;
}

} // namespace Morvu::spans
