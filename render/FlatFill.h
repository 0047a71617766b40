#pragma once
// The per-pixel loops of the flat spans, shared by the single-span fillers
// (FlatSpans.cpp) and by the flat rasterisers, which run them inline on each
// scanline (FlatRasterise.cpp). Branch-free, so they vectorise.
#include <cstdint>

namespace Morvu::spans {

template <class Pixel>
inline void fillFlat(Pixel* dst, int count, Pixel c)
{
    for (int i = 0; i < count; ++i)
        dst[i] = c;
}

// Writes where d is nearer than the stored depth; the loser keeps its pixel.
// Short spans take a plain loop: the vector loop's set-up costs more than
// the few pixels it would save.
template <class Pixel>
inline void fillFlatDepth(Pixel* dst, uint32_t* depth, int count, Pixel c, uint32_t d)
{
    if (count < 16) {
        for (int i = 0; i < count; ++i)
            if (d < depth[i]) {
                dst[i] = c;
                depth[i] = d;
            }
        return;
    }
    for (int i = 0; i < count; ++i) {
        const bool nearer = d < depth[i];
        dst[i] = nearer ? c : dst[i];
        depth[i] = nearer ? d : depth[i];
    }
}

} // namespace Morvu::spans
