#pragma once
// The row routines of the blits: one specialised function per source kind,
// combining operation and scaling, picked once per blit by selectRowRoutine.
// Each writes n destination pixels and reads exactly one source pixel per
// destination pixel; the only test inside a loop is the colour key's.
#include "gfx/PixelMath.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Morvu::BlitRows {

// What a row routine needs besides the two rows: the source palette (raw
// bytes, RGB565 words for code 17 or B, G, R, A entries for code 19) and the
// clamp tables' zero points. Passed by value so that the loops hold these
// pointers in registers although they store through byte pointers.
struct RowContext {
    const uint8_t* palette;
    const uint8_t* clamp5;
    const uint8_t* clamp6;
    const uint8_t* clamp8;
};

// dst: first destination pixel; srcRow: first byte of the source row;
// sx: 16.16 position of the first sample in the row; stepX: 16.16 source
// pixels per destination pixel (ignored by the unscaled variants, which read
// consecutive pixels from column sx >> 16).
using RowRoutine = void (*)(uint8_t* dst, const uint8_t* srcRow, RowContext context, uint32_t n, uint32_t sx,
                            uint32_t stepX);

// --- source kinds ----------------------------------------------------------
// Raw is what the colour key tests (the index or the stored value); Pixel is
// the destination pixel that the source gives.

struct Indexed565Source { // code 17
    using Raw = uint8_t;
    using Pixel = uint16_t;
    static constexpr uint32_t bytes = 1;
    static constexpr bool direct = false;
    static Raw read(const uint8_t* p) { return *p; }
    static Pixel colour(Raw index, const RowContext& c) { return PixelMath::load16(c.palette + 2 * index); }
    static bool transparent(Raw index) { return index == 0; }
};

struct Direct565Source { // code 291
    using Raw = uint16_t;
    using Pixel = uint16_t;
    static constexpr uint32_t bytes = 2;
    static constexpr bool direct = true;
    static Raw read(const uint8_t* p) { return PixelMath::load16(p); }
    static Pixel colour(Raw value, const RowContext&) { return value; }
    static bool transparent(Raw value) { return value == 0; }
};

struct Indexed8888Source { // code 19
    using Raw = uint8_t;
    using Pixel = uint32_t;
    static constexpr uint32_t bytes = 1;
    static constexpr bool direct = false;
    static Raw read(const uint8_t* p) { return *p; }
    static Pixel colour(Raw index, const RowContext& c) { return PixelMath::load32(c.palette + 4 * index); }
    static bool transparent(Raw index) { return index == 0; }
};

struct Direct8888Source { // code 385
    using Raw = uint32_t;
    using Pixel = uint32_t;
    static constexpr uint32_t bytes = 4;
    static constexpr bool direct = true;
    static Raw read(const uint8_t* p) { return PixelMath::load32(p); }
    static Pixel colour(Raw value, const RowContext&) { return value; }
    // Only the colour decides; the alpha byte may be anything.
    static bool transparent(Raw value) { return (value & 0xFFFFFF) == 0; }
};

inline void storePixel(uint8_t* d, uint16_t v) { PixelMath::store16(d, v); }
inline void storePixel(uint8_t* d, uint32_t v) { PixelMath::store32(d, v); }
inline uint16_t loadPixel(const uint8_t* d, uint16_t) { return PixelMath::load16(d); }
inline uint32_t loadPixel(const uint8_t* d, uint32_t) { return PixelMath::load32(d); }

// --- saturating channel arithmetic through the clamp tables -------------------

// Per 5/6/5-bit channel min(31 | 63, d + s).
inline uint16_t add565(uint16_t d, uint16_t s, const RowContext& c)
{
    using namespace PixelMath;
    return uint16_t(c.clamp5[red5(d) + red5(s)] << 11 | c.clamp6[green6(d) + green6(s)] << 5 |
                    c.clamp5[blue5(d) + blue5(s)]);
}

// Per 5/6/5-bit channel max(0, d - s).
inline uint16_t subtract565(uint16_t d, uint16_t s, const RowContext& c)
{
    using namespace PixelMath;
    return uint16_t(c.clamp5[int(red5(d)) - int(red5(s))] << 11 | c.clamp6[int(green6(d)) - int(green6(s))] << 5 |
                    c.clamp5[int(blue5(d)) - int(blue5(s))]);
}

// Per 8-bit channel min(255, d + s); the result's alpha byte is 0.
inline uint32_t add8888(uint32_t d, uint32_t s, const RowContext& c)
{
    using namespace PixelMath;
    return uint32_t(c.clamp8[red8(d) + red8(s)]) << 16 | uint32_t(c.clamp8[green8(d) + green8(s)]) << 8 |
           c.clamp8[blue8(d) + blue8(s)];
}

// Per 8-bit channel max(0, d - s); the result's alpha byte is 0.
inline uint32_t subtract8888(uint32_t d, uint32_t s, const RowContext& c)
{
    using namespace PixelMath;
    return uint32_t(c.clamp8[int(red8(d)) - int(red8(s))]) << 16 |
           uint32_t(c.clamp8[int(green8(d)) - int(green8(s))]) << 8 | c.clamp8[int(blue8(d)) - int(blue8(s))];
}

inline uint16_t addSaturated(uint16_t d, uint16_t s, const RowContext& c) { return add565(d, s, c); }
inline uint32_t addSaturated(uint32_t d, uint32_t s, const RowContext& c) { return add8888(d, s, c); }
inline uint16_t subtractSaturated(uint16_t d, uint16_t s, const RowContext& c) { return subtract565(d, s, c); }
inline uint32_t subtractSaturated(uint32_t d, uint32_t s, const RowContext& c) { return subtract8888(d, s, c); }

// --- combining operations ---------------------------------------------------
// Output<Src> is the destination pixel type the operation writes.

struct Copy {
    template <class Src> using Output = typename Src::Pixel;
    template <class Src> static void apply(uint8_t* d, typename Src::Raw raw, const RowContext& c)
    {
        storePixel(d, Src::colour(raw, c));
    }
};

struct ColorKey {
    template <class Src> using Output = typename Src::Pixel;
    template <class Src> static void apply(uint8_t* d, typename Src::Raw raw, const RowContext& c)
    {
        if (!Src::transparent(raw))
            storePixel(d, Src::colour(raw, c));
    }
};

struct AddSat {
    template <class Src> using Output = typename Src::Pixel;
    template <class Src> static void apply(uint8_t* d, typename Src::Raw raw, const RowContext& c)
    {
        const typename Src::Pixel s = Src::colour(raw, c);
        storePixel(d, addSaturated(loadPixel(d, s), s, c));
    }
};

struct SubSat {
    template <class Src> using Output = typename Src::Pixel;
    template <class Src> static void apply(uint8_t* d, typename Src::Raw raw, const RowContext& c)
    {
        const typename Src::Pixel s = Src::colour(raw, c);
        storePixel(d, subtractSaturated(loadPixel(d, s), s, c));
    }
};

// Alpha onto a 32-bit destination: per channel d + floor(a * (s - d) / 256),
// a = the source's alpha byte; the result's alpha byte is 0.
struct Alpha32 {
    template <class Src> using Output = uint32_t;
    template <class Src> static void apply(uint8_t* d, typename Src::Raw raw, const RowContext& c)
    {
        using namespace PixelMath;
        const uint32_t s = Src::colour(raw, c);
        const uint32_t a = alpha8(s);
        const uint32_t p = load32(d);
        store32(d, blend(red8(p), red8(s), a) << 16 | blend(green8(p), green8(s), a) << 8 |
                       blend(blue8(p), blue8(s), a));
    }
};

// Alpha onto an RGB565 destination: its channels are widened to 8 bits with
// zero low bits, blended with the 8-bit source channels as above and packed
// again by dropping the low bits.
struct Alpha16 {
    template <class Src> using Output = uint16_t;
    template <class Src> static void apply(uint8_t* d, typename Src::Raw raw, const RowContext& c)
    {
        using namespace PixelMath;
        const uint32_t s = Src::colour(raw, c);
        const uint32_t a = alpha8(s);
        const uint16_t p = load16(d);
        store16(d, pack565(blend(red8(p), red8(s), a), blend(green8(p), green8(s), a),
                           blend(blue8(p), blue8(s), a)));
    }
};

// --- the row routine ------------------------------------------------------------

template <class Src, class Op, bool Scaled>
void blitRow(uint8_t* dst, const uint8_t* srcRow, RowContext context, uint32_t n, uint32_t sx, uint32_t stepX)
{
    constexpr uint32_t outBytes = sizeof(typename Op::template Output<Src>);
    if constexpr (!Scaled) {
        const uint8_t* src = srcRow + (sx >> 16) * Src::bytes;
        if constexpr (std::is_same_v<Op, Copy> && Src::direct) {
            std::memcpy(dst, src, size_t(n) * Src::bytes);
        } else {
            for (uint32_t k = 0; k < n; ++k, src += Src::bytes, dst += outBytes)
                Op::template apply<Src>(dst, Src::read(src), context);
        }
    } else {
        // Destination pixel k reads source column (sx + k * stepX) >> 16; the
        // caller has made sure the last position stays below 2^32.
        for (uint32_t k = 0; k < n; ++k, sx += stepX, dst += outBytes)
            Op::template apply<Src>(dst, Src::read(srcRow + (sx >> 16) * Src::bytes), context);
    }
}

template <class Src, class Op>
RowRoutine rowFor(bool scaled)
{
    return scaled ? blitRow<Src, Op, true> : blitRow<Src, Op, false>;
}

template <class Src>
RowRoutine rowForMode(int32_t mode, bool destinationIs16Bit, bool scaled)
{
    switch (mode) {
    case 0: return rowFor<Src, Copy>(scaled);
    case 1: return rowFor<Src, ColorKey>(scaled);
    case 2: return rowFor<Src, AddSat>(scaled);
    case 3: return rowFor<Src, SubSat>(scaled);
    case 4:
        // Alpha needs an alpha byte: only the 32-bit sources have one.
        if constexpr (std::is_same_v<typename Src::Pixel, uint32_t>)
            return destinationIs16Bit ? rowFor<Src, Alpha16>(scaled) : rowFor<Src, Alpha32>(scaled);
        else
            return nullptr;
    default: return nullptr;
    }
}

// The routine for a prepared source code (17, 19, 291 or 385) and a drawing
// mode; nullptr where the pair draws nothing (mode 4 from a 16-bit source,
// modes outside 0..4).
inline RowRoutine selectRowRoutine(int32_t sourceCode, int32_t mode, bool destinationIs16Bit, bool scaled)
{
    switch (sourceCode) {
    case 17: return rowForMode<Indexed565Source>(mode, destinationIs16Bit, scaled);
    case 291: return rowForMode<Direct565Source>(mode, destinationIs16Bit, scaled);
    case 19: return rowForMode<Indexed8888Source>(mode, destinationIs16Bit, scaled);
    case 385: return rowForMode<Direct8888Source>(mode, destinationIs16Bit, scaled);
    default: return nullptr;
    }
}

} // namespace Morvu::BlitRows
