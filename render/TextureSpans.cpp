// Texture and reflection span fillers, one per member of the family: a
// single span, with its steps taken from the texel source.
#include "render/Spans.h"
#include "render/TexelFill.h"

#include <array>
#include <utility>

namespace Morvu::spans {

namespace {

// Slot 0 reads the texture source and any other value the reflection source; the tables below use
// only 0 and 1.
const TexelSource& sourceOf(int slot) { return slot == 0 ? renderState.texture : renderState.reflection; }

// The null depth pointer and zero z are never used, because these fills are built with Depth
// false.
template <class Fill, int Slot>
void spanNoDepth(void* target, int count, uint32_t u, uint32_t v)
{
    const TexelSource& s = sourceOf(Slot);
    const Fill fill(s);
    fill(target, nullptr, count, u, v, 0, uint32_t(s.du), uint32_t(s.dv), 0);
}

template <class Fill, int Slot>
void spanDepth(void* target, uint32_t* depth, int count, uint32_t u, uint32_t v, uint32_t z)
{
    const TexelSource& s = sourceOf(Slot);
    const Fill fill(s);
    // The casts keep a negative step's bits, and the fill adds modulo 2^32: a du of -65536 becomes
    // 0xFFFF0000 and moves u back one texel per pixel.
    fill(target, depth, count, u, v, z, uint32_t(s.du), uint32_t(s.dv), uint32_t(s.dz));
}

template <size_t... I>
constexpr std::array<TextureSpan, 16> noDepthSpans(std::index_sequence<I...>)
{
    return {spanNoDepth<typename TextureMember<I, false>::Fill, 0>...};
}

template <size_t... I>
constexpr std::array<TextureDepthSpan, 16> depthSpans(std::index_sequence<I...>)
{
    return {spanDepth<typename TextureMember<I, true>::Fill, 0>...};
}

template <size_t... I>
constexpr std::array<TextureDepthSpan, 4> reflectionSpans(std::index_sequence<I...>)
{
    return {spanDepth<typename ReflectionMember<I>::Fill, 1>...};
}

constexpr std::array<TextureSpan, 16> noDepthTable = noDepthSpans(std::make_index_sequence<16>());
// Entries 14 and 15 hold the same fill, since with depth member 14 already skips index 0.
constexpr std::array<TextureDepthSpan, 16> depthTable = depthSpans(std::make_index_sequence<16>());
constexpr std::array<TextureDepthSpan, 4> reflectionTable = reflectionSpans(std::make_index_sequence<4>());

} // namespace

// A 256 x 256, indexed, 16-bit texture without colour key gives 8 + 4 + 2 = entry 14.
TextureSpan textureSpan(const TextureKind& kind) { return noDepthTable[textureIndex(kind)]; }

TextureDepthSpan textureDepthSpan(const TextureKind& kind) { return depthTable[textureIndex(kind)]; }

TextureDepthSpan reflectionSpan(bool indexed, bool sixteenBit)
{
    return reflectionTable[reflectionIndex(indexed, sixteenBit)];
}

} // namespace Morvu::spans
