#pragma once
// The per-pixel loops of the texture and reflection family, which the
// textured rasterisers run inline on each scanline (TexturedRasterise.cpp).
// A member is one combination of target depth, texel kind, texture size,
// colour key and depth test.
#include "render/Spans.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__) && defined(__i386__)
#include <emmintrin.h>
#endif

namespace Morvu::spans {

// A span's texture coordinates and depth as the loop steps them: u and v
// unsigned 16.16, z 16.16, each wrapping modulo 2^32.
struct Coordinates {
    Coordinates(uint32_t u, uint32_t v, uint32_t z, uint32_t du, uint32_t dv, uint32_t dz)
        : u_(u), v_(v), z_(z), du(du), dv(dv), dz(dz) {}
    uint32_t uHigh() const { return u_ >> 16; }
    uint32_t v() const { return v_; }
    uint32_t zHigh() const { return z_ >> 16; }
    uint32_t index256() const { return ((v_ >> 8) & 0xFF00u) | ((u_ >> 16) & 0xFFu); }
    void stepUv()
    {
        u_ += du;
        v_ += dv;
    }
    void stepZ() { z_ += dz; }

    uint32_t u_, v_, z_;
    const uint32_t du, dv, dz;
};

#if defined(__SSE2__) && defined(__i386__)
// 32-bit x86 has seven general registers, too few for a span's pointers
// and its six coordinates and steps: there they live in two vector
// registers, stepped by one vector add, and the loop reads the high halves
// (the texel and depth bits) with word extracts. The same sums modulo 2^32,
// so the same texels.
struct PackedCoordinates {
    PackedCoordinates(uint32_t u, uint32_t v, uint32_t z, uint32_t du, uint32_t dv, uint32_t dz)
        : at(_mm_setr_epi32(int32_t(u), int32_t(v), int32_t(z), 0)),
          by(_mm_setr_epi32(int32_t(du), int32_t(dv), int32_t(dz), 0)) {}
    uint32_t uHigh() const { return uint32_t(_mm_extract_epi16(at, 1)); }
    uint32_t v() const { return uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(at, 0x55))); }
    uint32_t zHigh() const { return uint32_t(_mm_extract_epi16(at, 5)); }
    uint32_t index256() const
    {
        return ((uint32_t(_mm_extract_epi16(at, 3)) & 0xFFu) << 8) | (uint32_t(_mm_extract_epi16(at, 1)) & 0xFFu);
    }
    void stepUv() { at = _mm_add_epi32(at, by); } // z steps with them: stepZ has nothing left to do
    void stepZ() {}

    __m128i at;
    const __m128i by;
};
using SpanCoordinates = PackedCoordinates;
#else
using SpanCoordinates = Coordinates;
#endif

// Texel addressing. u and v are unsigned 16.16; wrapping is a mask.
template <bool Size256>
struct Addressing {
    explicit Addressing(const TexelSource& s) : widthMask(s.widthMask), vMask(s.vMask), vShift(s.vShift) {}
    template <class C>
    uint32_t operator()(const C& c) const
    {
        if constexpr (Size256)
            return c.index256();
        else
            return (c.uHigh() & widthMask) | ((c.v() & vMask) >> vShift);
    }
    uint32_t widthMask, vMask, vShift;
};

// Fetches one texel as a target pixel; `visible` is the colour key's verdict.
template <class Pixel, bool Indexed>
struct Texels {
    explicit Texels(const TexelSource& s)
        : texels(s.texels), palette(static_cast<const Pixel*>(s.palette)) {}
    bool visible(uint32_t index) const
    {
        if constexpr (Indexed)
            return texels[index] != 0;
        else if constexpr (sizeof(Pixel) == 4)
            return (direct()[index] & 0xFFFFFFu) != 0; // the top byte is not colour
        else
            return direct()[index] != 0;
    }
    Pixel operator[](uint32_t index) const
    {
        if constexpr (Indexed)
            return palette[texels[index]];
        else
            return direct()[index];
    }
    const Pixel* direct() const { return reinterpret_cast<const Pixel*>(texels); }

    const uint8_t* texels;
    const Pixel* palette;
};

// One member: what its loop reads (taken once, when it is made) and the loop.
template <class Pixel, bool Indexed, bool Size256, bool Key, bool Depth>
struct TexelFill {
    explicit TexelFill(const TexelSource& s) : at(s), tex(s), base(renderState.depthBase) {}

    void operator()(void* target, uint32_t* depth, int count, uint32_t u, uint32_t v, uint32_t z, uint32_t du,
                    uint32_t dv, uint32_t dz) const
    {
        // One index, counting up to zero from -count, addresses both rows:
        // the loop then steps and tests a single register.
        Pixel* const dst = static_cast<Pixel*>(target) + count;
        depth += Depth ? count : 0;
        SpanCoordinates c(u, v, z, du, dv, dz);
        for (ptrdiff_t i = -ptrdiff_t(count); i < 0; ++i) {
            if constexpr (Depth) {
                const uint32_t d = base | c.zHigh();
                if (d < depth[i]) {
                    const uint32_t index = at(c);
                    if (!Key || tex.visible(index)) {
                        dst[i] = tex[index];
                        depth[i] = d;
                    }
                }
                c.stepZ();
            } else {
                const uint32_t index = at(c);
                if (!Key || tex.visible(index))
                    dst[i] = tex[index];
            }
            c.stepUv();
        }
    }

    const Addressing<Size256> at;
    const Texels<Pixel, Indexed> tex;
    const uint32_t base;
};

// Texture members by table index: size256 * 8 + indexed * 4 + sixteenBit * 2
// + colorKey. The 256 x 256, indexed, 16-bit member with depth skips index 0
// even without the colour key.
template <size_t Index, bool Depth>
struct TextureMember {
    static constexpr bool Size256 = Index & 8, Indexed = Index & 4, Sixteen = Index & 2;
    static constexpr bool Key = (Index & 1) || (Depth && Size256 && Indexed && Sixteen);
    using Fill = TexelFill<std::conditional_t<Sixteen, uint16_t, uint32_t>, Indexed, Size256, Key, Depth>;
};

// Reflection members: 256 x 256, depth, no key; index indexed * 2 + sixteenBit.
template <size_t Index>
struct ReflectionMember {
    using Fill = TexelFill<std::conditional_t<(Index & 1) != 0, uint16_t, uint32_t>, (Index & 2) != 0, true, false, true>;
};

inline size_t textureIndex(const TextureKind& k)
{
    return (k.size256 ? 8u : 0u) | (k.indexed ? 4u : 0u) | (k.sixteenBit ? 2u : 0u) | (k.colorKey ? 1u : 0u);
}

inline size_t reflectionIndex(bool indexed, bool sixteenBit) { return (indexed ? 2u : 0u) | (sixteenBit ? 1u : 0u); }

} // namespace Morvu::spans
