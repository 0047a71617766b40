// Texture and reflection span fillers: one instantiation per combination of
// target depth, texel kind, texture size, colour key and depth test.
#include "render/Spans.h"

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

template <class Pixel, bool Indexed, bool Size256, bool Key, int Slot>
void spanNoDepth(void* target, int count, uint32_t u, uint32_t v)
{
    const TexelSource& s = Slot == 0 ? renderState.texture : renderState.reflection;
    const Addressing<Size256> at(s);
    const Texels<Pixel, Indexed> tex(s);
    const uint32_t du = uint32_t(s.du), dv = uint32_t(s.dv);
    Pixel* dst = static_cast<Pixel*>(target);
    for (int i = 0; i < count; ++i) {
        const uint32_t index = at(u, v);
        if (!Key || tex.visible(index))
            dst[i] = tex[index];
        u += du;
        v += dv;
    }
}

template <class Pixel, bool Indexed, bool Size256, bool Key, int Slot>
void spanDepth(void* target, uint32_t* depth, int count, uint32_t u, uint32_t v, uint32_t z)
{
    const TexelSource& s = Slot == 0 ? renderState.texture : renderState.reflection;
    const Addressing<Size256> at(s);
    const Texels<Pixel, Indexed> tex(s);
    const uint32_t du = uint32_t(s.du), dv = uint32_t(s.dv), dz = uint32_t(s.dz);
    const uint32_t base = renderState.depthBase;
    Pixel* dst = static_cast<Pixel*>(target);
    for (int i = 0; i < count; ++i) {
        const uint32_t d = base | (z >> 16);
        if (d < depth[i]) {
            const uint32_t index = at(u, v);
            if (!Key || tex.visible(index)) {
                dst[i] = tex[index];
                depth[i] = d;
            }
        }
        u += du;
        v += dv;
        z += dz;
    }
}

// Index: size256 * 8 + indexed * 4 + sixteenBit * 2 + colorKey
int tableIndex(const TextureKind& k)
{
    return (k.size256 ? 8 : 0) | (k.indexed ? 4 : 0) | (k.sixteenBit ? 2 : 0) | (k.colorKey ? 1 : 0);
}

const TextureSpan noDepthTable[16] = {
    // 32-bit no key, 32-bit key, 16-bit no key, 16-bit key (order of tableIndex)
    spanNoDepth<uint32_t, false, false, false, 0>, spanNoDepth<uint32_t, false, false, true, 0>,
    spanNoDepth<uint16_t, false, false, false, 0>, spanNoDepth<uint16_t, false, false, true, 0>,
    spanNoDepth<uint32_t, true, false, false, 0>,  spanNoDepth<uint32_t, true, false, true, 0>,
    spanNoDepth<uint16_t, true, false, false, 0>,  spanNoDepth<uint16_t, true, false, true, 0>,
    spanNoDepth<uint32_t, false, true, false, 0>,  spanNoDepth<uint32_t, false, true, true, 0>,
    spanNoDepth<uint16_t, false, true, false, 0>,  spanNoDepth<uint16_t, false, true, true, 0>,
    spanNoDepth<uint32_t, true, true, false, 0>,   spanNoDepth<uint32_t, true, true, true, 0>,
    spanNoDepth<uint16_t, true, true, false, 0>,   spanNoDepth<uint16_t, true, true, true, 0>,
};

const TextureDepthSpan depthTable[16] = {
    spanDepth<uint32_t, false, false, false, 0>, spanDepth<uint32_t, false, false, true, 0>,
    spanDepth<uint16_t, false, false, false, 0>, spanDepth<uint16_t, false, false, true, 0>,
    spanDepth<uint32_t, true, false, false, 0>,  spanDepth<uint32_t, true, false, true, 0>,
    spanDepth<uint16_t, true, false, false, 0>,  spanDepth<uint16_t, true, false, true, 0>,
    spanDepth<uint32_t, false, true, false, 0>,  spanDepth<uint32_t, false, true, true, 0>,
    spanDepth<uint16_t, false, true, false, 0>,  spanDepth<uint16_t, false, true, true, 0>,
    spanDepth<uint32_t, true, true, false, 0>,   spanDepth<uint32_t, true, true, true, 0>,
    // 256 x 256, indexed, 16-bit, depth: index 0 is skipped even without the key
    spanDepth<uint16_t, true, true, true, 0>,    spanDepth<uint16_t, true, true, true, 0>,
};

} // namespace

TextureSpan textureSpan(const TextureKind& kind) { return noDepthTable[tableIndex(kind)]; }

TextureDepthSpan textureDepthSpan(const TextureKind& kind) { return depthTable[tableIndex(kind)]; }

TextureDepthSpan reflectionSpan(bool indexed, bool sixteenBit)
{
    if (indexed)
        return sixteenBit ? spanDepth<uint16_t, true, true, false, 1> : spanDepth<uint32_t, true, true, false, 1>;
    return sixteenBit ? spanDepth<uint16_t, false, true, false, 1> : spanDepth<uint32_t, false, true, false, 1>;
}

} // namespace Morvu::spans
