// Flat-colour spans: without depth a plain fill; with depth one depth value
// for the whole span (flat polygons are subdivided so that stays close).
// Each filler has an AVX2 twin, picked where the processor has AVX2.
#include "render/FlatFill.h"
#include "render/Spans.h"
#include "render/WideLoops.h"

namespace Morvu::spans {

namespace {

template <class Pixel>
Pixel stateColor();
template <>
uint16_t stateColor<uint16_t>() { return renderState.color16; }
template <>
uint32_t stateColor<uint32_t>() { return renderState.color32; }

uint32_t spanDepth(uint32_t z) { return renderState.depthBase | (z >> 16); }

template <class Pixel>
void flat(void* dst, int count) { fillFlat(static_cast<Pixel*>(dst), count, stateColor<Pixel>()); }
template <class Pixel>
MORVU_AVX2 void flatWide(void* dst, int count) { fillFlat(static_cast<Pixel*>(dst), count, stateColor<Pixel>()); }

template <class Pixel>
void flatDepth(void* dst, uint32_t* depth, int count, uint32_t z)
{
    fillFlatDepth(static_cast<Pixel*>(dst), depth, count, stateColor<Pixel>(), spanDepth(z));
}
template <class Pixel>
MORVU_AVX2 void flatDepthWide(void* dst, uint32_t* depth, int count, uint32_t z)
{
    fillFlatDepth(static_cast<Pixel*>(dst), depth, count, stateColor<Pixel>(), spanDepth(z));
}

} // namespace

FlatSpan flatSpan(bool sixteenBit, bool wide)
{
    if (wide)
        return sixteenBit ? flatWide<uint16_t> : flatWide<uint32_t>;
    return sixteenBit ? flat<uint16_t> : flat<uint32_t>;
}

FlatDepthSpan flatDepthSpan(bool sixteenBit, bool wide)
{
    if (wide)
        return sixteenBit ? flatDepthWide<uint16_t> : flatDepthWide<uint32_t>;
    return sixteenBit ? flatDepth<uint16_t> : flatDepth<uint32_t>;
}

} // namespace Morvu::spans
