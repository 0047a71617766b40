// Flat-colour spans: without depth a plain fill; with depth one depth value
// for the whole span (flat polygons are subdivided so that stays close).
// Where the processor has AVX2 a clone of each loop using it is picked at
// load time.
#include "render/FlatFill.h"
#include "render/Spans.h"
#include "render/WideClones.h"

namespace Morvu::spans {

namespace {

MORVU_WIDE_CLONES void fill16(uint16_t* dst, int count, uint16_t c) { fillFlat(dst, count, c); }
MORVU_WIDE_CLONES void fill32(uint32_t* dst, int count, uint32_t c) { fillFlat(dst, count, c); }
MORVU_WIDE_CLONES void fillDepth16(uint16_t* dst, uint32_t* depth, int count, uint16_t c, uint32_t d)
{
    fillFlatDepth(dst, depth, count, c, d);
}
MORVU_WIDE_CLONES void fillDepth32(uint32_t* dst, uint32_t* depth, int count, uint32_t c, uint32_t d)
{
    fillFlatDepth(dst, depth, count, c, d);
}

void flat16(void* dst, int count) { fill16(static_cast<uint16_t*>(dst), count, renderState.color16); }
void flat32(void* dst, int count) { fill32(static_cast<uint32_t*>(dst), count, renderState.color32); }

void flatDepth16(void* dst, uint32_t* depth, int count, uint32_t z)
{
    fillDepth16(static_cast<uint16_t*>(dst), depth, count, renderState.color16, renderState.depthBase | (z >> 16));
}
void flatDepth32(void* dst, uint32_t* depth, int count, uint32_t z)
{
    fillDepth32(static_cast<uint32_t*>(dst), depth, count, renderState.color32, renderState.depthBase | (z >> 16));
}

} // namespace

FlatSpan flatSpan(bool sixteenBit) { return sixteenBit ? flat16 : flat32; }

FlatDepthSpan flatDepthSpan(bool sixteenBit) { return sixteenBit ? flatDepth16 : flatDepth32; }

} // namespace Morvu::spans
