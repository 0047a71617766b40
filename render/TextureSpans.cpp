// Texture and reflection span fillers: one instantiation per combination of
// target depth, texel kind, texture size, colour key and depth test. Each
// combination comes as a single-span filler (steps in the texel source) and
// as a filler of a batch of prepared spans, which the rasterisers use so that
// a polygon's spans cost one call and one read of the texel source.
#include "render/Spans.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace Morvu::spans {

namespace {

// Texel addressing. u and v are unsigned 16.16; wrapping is a mask.
template <bool Size256>
struct Addressing {
    explicit Addressing(const TexelSource& s) : widthMask(s.widthMask), vMask(s.vMask), vShift(s.vShift) {}
    uint32_t operator()(uint32_t u, uint32_t v) const
    {
        if constexpr (Size256)
            return ((v >> 8) & 0xFF00u) | ((u >> 16) & 0xFFu);
        else
            return ((u >> 16) & widthMask) | ((v & vMask) >> vShift);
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

// One member of the family: what its loop reads, and the loop itself.
template <class Pixel, bool Indexed, bool Size256, bool Key, bool Depth>
struct Filler {
    explicit Filler(const TexelSource& s) : at(s), tex(s), base(renderState.depthBase) {}

    void operator()(void* target, uint32_t* depth, int count, uint32_t u, uint32_t v, uint32_t z, uint32_t du,
                    uint32_t dv, uint32_t dz) const
    {
        Pixel* dst = static_cast<Pixel*>(target);
        for (int i = 0; i < count; ++i) {
            if constexpr (Depth) {
                const uint32_t d = base | (z >> 16);
                if (d < depth[i]) {
                    const uint32_t index = at(u, v);
                    if (!Key || tex.visible(index)) {
                        dst[i] = tex[index];
                        depth[i] = d;
                    }
                }
                z += dz;
            } else {
                const uint32_t index = at(u, v);
                if (!Key || tex.visible(index))
                    dst[i] = tex[index];
            }
            u += du;
            v += dv;
        }
    }

    const Addressing<Size256> at;
    const Texels<Pixel, Indexed> tex;
    const uint32_t base;
};

const TexelSource& sourceOf(int slot) { return slot == 0 ? renderState.texture : renderState.reflection; }

template <class F, int Slot>
void spanNoDepth(void* target, int count, uint32_t u, uint32_t v)
{
    const TexelSource& s = sourceOf(Slot);
    const F fill(s);
    fill(target, nullptr, count, u, v, 0, uint32_t(s.du), uint32_t(s.dv), 0);
}

template <class F, int Slot>
void spanDepth(void* target, uint32_t* depth, int count, uint32_t u, uint32_t v, uint32_t z)
{
    const TexelSource& s = sourceOf(Slot);
    const F fill(s);
    fill(target, depth, count, u, v, z, uint32_t(s.du), uint32_t(s.dv), uint32_t(s.dz));
}

template <class F, int Slot>
void run(const PreparedSpan* spans, int count)
{
    const F fill(sourceOf(Slot));
    for (int i = 0; i < count; ++i) {
        const PreparedSpan& s = spans[i];
        fill(s.pixels, s.depth, s.count, s.u, s.v, s.z, uint32_t(s.du), uint32_t(s.dv), uint32_t(s.dz));
    }
}

// Members by table index: size256 * 8 + indexed * 4 + sixteenBit * 2 +
// colorKey. The 256 x 256, indexed, 16-bit member with depth skips index 0
// even without the colour key.
template <size_t Index, bool Depth>
struct Member {
    static constexpr bool Size256 = Index & 8, Indexed = Index & 4, Sixteen = Index & 2;
    static constexpr bool Key = (Index & 1) || (Depth && Size256 && Indexed && Sixteen);
    using Type = Filler<std::conditional_t<Sixteen, uint16_t, uint32_t>, Indexed, Size256, Key, Depth>;
};

template <size_t... I>
constexpr std::array<TextureSpan, 16> noDepthSpans(std::index_sequence<I...>)
{
    return {spanNoDepth<typename Member<I, false>::Type, 0>...};
}

template <size_t... I>
constexpr std::array<TextureDepthSpan, 16> depthSpans(std::index_sequence<I...>)
{
    return {spanDepth<typename Member<I, true>::Type, 0>...};
}

template <bool Depth, size_t... I>
constexpr std::array<TextureRun, 16> runs(std::index_sequence<I...>)
{
    return {run<typename Member<I, Depth>::Type, 0>...};
}

constexpr auto Members = std::make_index_sequence<16>();
constexpr std::array<TextureSpan, 16> noDepthTable = noDepthSpans(Members);
constexpr std::array<TextureDepthSpan, 16> depthTable = depthSpans(Members);
constexpr std::array<TextureRun, 16> noDepthRuns = runs<false>(Members);
constexpr std::array<TextureRun, 16> depthRuns = runs<true>(Members);

int tableIndex(const TextureKind& k)
{
    return (k.size256 ? 8 : 0) | (k.indexed ? 4 : 0) | (k.sixteenBit ? 2 : 0) | (k.colorKey ? 1 : 0);
}

// Reflection members: 256 x 256, depth, no key.
template <bool Indexed, bool Sixteen>
using Reflection = Filler<std::conditional_t<Sixteen, uint16_t, uint32_t>, Indexed, true, false, true>;

} // namespace

TextureSpan textureSpan(const TextureKind& kind) { return noDepthTable[size_t(tableIndex(kind))]; }

TextureDepthSpan textureDepthSpan(const TextureKind& kind) { return depthTable[size_t(tableIndex(kind))]; }

TextureRun textureRun(const TextureKind& kind, bool depth)
{
    return (depth ? depthRuns : noDepthRuns)[size_t(tableIndex(kind))];
}

TextureDepthSpan reflectionSpan(bool indexed, bool sixteenBit)
{
    if (indexed)
        return sixteenBit ? spanDepth<Reflection<true, true>, 1> : spanDepth<Reflection<true, false>, 1>;
    return sixteenBit ? spanDepth<Reflection<false, true>, 1> : spanDepth<Reflection<false, false>, 1>;
}

TextureRun reflectionRun(bool indexed, bool sixteenBit)
{
    if (indexed)
        return sixteenBit ? run<Reflection<true, true>, 1> : run<Reflection<true, false>, 1>;
    return sixteenBit ? run<Reflection<false, true>, 1> : run<Reflection<false, false>, 1>;
}

} // namespace Morvu::spans
