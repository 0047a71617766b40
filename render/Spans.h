#pragma once
// Selection of the per-pixel span fillers. Each filler is one specialised
// loop; `begin` picks them once, so no loop tests a mode at run time.
#include "render/RenderState.h"
#include "render/WideLoops.h"

namespace Morvu::spans {

struct TextureKind {
    bool size256;    // 256 x 256: byte-truncated addressing
    bool indexed;    // 8-bit indices through the palette
    bool sixteenBit; // target pixels
    bool colorKey;
};

// `wide`: the AVX2 twin, where the processor has AVX2 (the default).
FlatSpan flatSpan(bool sixteenBit, bool wide = wideLoopsAvailable());
FlatDepthSpan flatDepthSpan(bool sixteenBit, bool wide = wideLoopsAvailable());

// Anti-aliased line spans: x-major pairs a pixel with the one below it,
// y-major with the one to its right.
LineSpan lineSpanXMajor(bool sixteenBit);
LineSpan lineSpanYMajor(bool sixteenBit);

} // namespace Morvu::spans
