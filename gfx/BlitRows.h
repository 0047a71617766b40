#pragma once
// The row routines of the blits: one specialised function per source kind,
// combining operation and scaling, picked once per blit by selectRowRoutine.
// Each writes n destination pixels, every one from its own source sample,
// with no test inside a loop but the colour key's at the end of a row.
// Saturating add and subtract work on four 16-bit or two 32-bit pixels per
// 64-bit word; the colour key and the alpha blend work on blocks of 16
// pixels in local arrays, which the compiler turns into vector code.
#include "gfx/Bitmap.h"
#include "gfx/ColorFormat.h"
#include "gfx/PixelMath.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Morvu::BlitRows {

// What a row routine needs besides the two rows: the source palette (raw
// bytes, RGB565 words for code 17 or B, G, R, A entries for code 19).
struct RowContext {
    const uint8_t* palette;
};

// dst: first destination pixel; srcRow: first byte of the source row;
// sx: 16.16 position of the first sample in the row; stepX: 16.16 source
// pixels per destination pixel (ignored by the unscaled variants, which read
// consecutive pixels from column sx >> 16).
using RowRoutine = void (*)(uint8_t* dst, const uint8_t* srcRow, RowContext context, uint32_t n, uint32_t sx,
                            uint32_t stepX);

// How the source advances along a row.
enum class Scaling {
    Unscaled, // one source pixel per destination pixel (stepX 0x10000)
    Doubled,  // exactly two destination pixels per source pixel (stepX 0x8000)
    Scaled,   // any other step
};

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

// --- combining operations ---------------------------------------------------
// Each operation names the loop that runs it (below) and provides what that
// loop calls: apply() for one pixel, combine() for 64-bit words of packed
// pixels, blendPixel() for the blended blocks. Output<Src> is the destination
// pixel type an operation writes.

enum class Loop {
    PerPixel, // apply() pixel by pixel
    Masked,   // the colour key: blocks selected by a mask, apply() for the rest
    PerWord,  // combine() on 64-bit words of packed pixels
    Blended,  // blendPixel() over blocks gathered into local arrays
};

struct Copy {
    static constexpr Loop loop = Loop::PerPixel;
    template <class Src> using Output = typename Src::Pixel;
    template <class Src> static void apply(uint8_t* d, typename Src::Raw raw, const RowContext& c)
    {
        storePixel(d, Src::colour(raw, c));
    }
};

struct ColorKey {
    static constexpr Loop loop = Loop::Masked;
    template <class Src> using Output = typename Src::Pixel;
    template <class Src> static void apply(uint8_t* d, typename Src::Raw raw, const RowContext& c)
    {
        if (!Src::transparent(raw))
            storePixel(d, Src::colour(raw, c));
    }
};

// Each channel min(maximum, d + s); a 32-bit result's alpha byte is 0.
struct AddSat {
    static constexpr Loop loop = Loop::PerWord;
    template <class Src> using Output = typename Src::Pixel;
    template <class Pixel> static uint64_t combine(uint64_t d, uint64_t s)
    {
        if constexpr (sizeof(Pixel) == 2)
            return PixelMath::addSaturatedFields<PixelMath::Fields565>(d, s);
        else
            return PixelMath::addSaturatedFields<PixelMath::Fields8888>(d, s) & 0x00FFFFFF'00FFFFFF;
    }
#ifdef __SSE2__
    template <class Pixel> static __m128i combine(__m128i d, __m128i s)
    {
        if constexpr (sizeof(Pixel) == 2)
            return PixelMath::addSaturated565(d, s);
        else
            return PixelMath::addSaturated8888(d, s);
    }
#endif
};

// Each channel max(0, d - s); a 32-bit result's alpha byte is 0.
struct SubSat {
    static constexpr Loop loop = Loop::PerWord;
    template <class Src> using Output = typename Src::Pixel;
    template <class Pixel> static uint64_t combine(uint64_t d, uint64_t s)
    {
        if constexpr (sizeof(Pixel) == 2)
            return PixelMath::subtractSaturatedFields<PixelMath::Fields565>(d, s);
        else
            return PixelMath::subtractSaturatedFields<PixelMath::Fields8888>(d, s) & 0x00FFFFFF'00FFFFFF;
    }
#ifdef __SSE2__
    template <class Pixel> static __m128i combine(__m128i d, __m128i s)
    {
        if constexpr (sizeof(Pixel) == 2)
            return PixelMath::subtractSaturated565(d, s);
        else
            return PixelMath::subtractSaturated8888(d, s);
    }
#endif
};

// Alpha onto a 32-bit destination: per channel d + floor(a * (s - d) / 256),
// a = the source's alpha byte; the result's alpha byte is 0.
struct Alpha32 {
    static constexpr Loop loop = Loop::Blended;
    template <class Src> using Output = uint32_t;
    static uint32_t blendPixel(uint32_t d, uint32_t s)
    {
        using namespace PixelMath;
        const uint16_t a = uint16_t(alpha8(s));
        return uint32_t(blend16(uint16_t(red8(d)), uint16_t(red8(s)), a)) << 16 |
               uint32_t(blend16(uint16_t(green8(d)), uint16_t(green8(s)), a)) << 8 |
               blend16(uint16_t(blue8(d)), uint16_t(blue8(s)), a);
    }
};

// Alpha onto an RGB565 destination: its channels are widened to 8 bits with
// zero low bits, blended with the 8-bit source channels as above and packed
// again by dropping the low bits.
struct Alpha16 {
    static constexpr Loop loop = Loop::Blended;
    template <class Src> using Output = uint16_t;
    // The source pixel comes in two halves, alpha and red in `high`, green
    // and blue in `low`, so that the whole blend runs on 16-bit values.
    static uint16_t blendPixel(uint16_t d, uint16_t low, uint16_t high)
    {
        using namespace PixelMath;
        const uint16_t a = uint16_t(high >> 8);
        return pack565(blend16(uint16_t(red8(d)), uint16_t(high & 0xFF), a),
                       blend16(uint16_t(green8(d)), uint16_t(low >> 8), a),
                       blend16(uint16_t(blue8(d)), uint16_t(low & 0xFF), a));
    }
    static uint16_t blendPixel(uint16_t d, uint32_t s) { return blendPixel(d, uint16_t(s), uint16_t(s >> 16)); }
};

// --- walking the source row ---------------------------------------------------------

template <class Src, bool Scaled>
class SourceCursor {
public:
    SourceCursor(const uint8_t* row, uint32_t sx, uint32_t stepX)
        : row_(Scaled ? row : row + (sx >> 16) * Src::bytes), position_(sx), step_(stepX) {}

    // The next source pixel: column (sx + k * stepX) >> 16 for the k-th call
    // when scaled, consecutive pixels from column sx >> 16 otherwise.
    typename Src::Raw next()
    {
        if constexpr (Scaled) {
            const typename Src::Raw raw = Src::read(row_ + (position_ >> 16) * Src::bytes);
            position_ += step_;
            return raw;
        } else {
            const typename Src::Raw raw = Src::read(row_);
            row_ += Src::bytes;
            return raw;
        }
    }

private:
    const uint8_t* row_;
    uint32_t position_; // the caller keeps the last position below 2^32
    uint32_t step_;
};

template <class Src, class Op, class Cursor>
void runPerPixel(uint8_t* dst, Cursor source, uint32_t n, const RowContext context)
{
    constexpr uint32_t outBytes = sizeof(typename Op::template Output<Src>);
    for (uint32_t k = 0; k < n; ++k, dst += outBytes)
        Op::template apply<Src>(dst, source.next(), context);
}

#ifdef __SSE2__
// The next source colours of a vector, gathered in order. Two 16-bit colours
// are paired in a register first and each 32-bit word moves into the vector
// on its own: built in memory, the vector's one wide load would wait for the
// narrow stores before it (no store forwards into a wider load), and that
// wait was most of a scaled blit's time.
template <class Src, class Cursor>
[[gnu::always_inline]] inline __m128i gatherVector(Cursor& source, const RowContext& context)
{
    const auto word = [&] {
        if constexpr (sizeof(typename Src::Pixel) == 2) {
            const uint32_t low = Src::colour(source.next(), context);
            return int32_t(low | uint32_t(Src::colour(source.next(), context)) << 16);
        } else {
            return int32_t(Src::colour(source.next(), context));
        }
    };
    const __m128i w0 = _mm_cvtsi32_si128(word());
    const __m128i w1 = _mm_cvtsi32_si128(word());
    const __m128i w2 = _mm_cvtsi32_si128(word());
    const __m128i w3 = _mm_cvtsi32_si128(word());
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(w0, w1), _mm_unpacklo_epi32(w2, w3));
}
#endif

// Gathers source pixels into 128-bit vectors where SSE2 is there (eight
// 16-bit or four 32-bit pixels) and into 64-bit words otherwise (four or
// two), and combines each with the destination's; the last few pixels of a
// row go one at a time through the word combine.
template <class Src, class Op, class Cursor>
void runPerWord(uint8_t* dst, Cursor source, uint32_t n, const RowContext context)
{
    using Pixel = typename Src::Pixel;
    constexpr uint32_t pixelBits = 8 * sizeof(Pixel);
    constexpr uint32_t perWord = 64 / pixelBits;
    uint32_t k = 0;
#ifdef __SSE2__
    for (; k + 2 * perWord <= n; k += 2 * perWord, dst += 16) {
        const __m128i s = gatherVector<Src>(source, context);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), Op::template combine<Pixel>(d, s));
    }
#endif
    for (; k + perWord <= n; k += perWord, dst += 8) {
        uint64_t s = 0;
        for (uint32_t i = 0; i < perWord; ++i)
            s |= uint64_t(Src::colour(source.next(), context)) << (i * pixelBits);
        PixelMath::store64(dst, Op::template combine<Pixel>(PixelMath::load64(dst), s));
    }
    for (; k < n; ++k, dst += sizeof(Pixel)) {
        const uint64_t s = Src::colour(source.next(), context);
        storePixel(dst, Pixel(Op::template combine<Pixel>(loadPixel(dst, Pixel()), s)));
    }
}

// Blends in blocks: the source colours of a block are gathered into a local
// array first, then one plain loop over local arrays blends them into the
// destination pixels, which the compiler turns into vector instructions.
// Onto 16-bit pixels the blocks are of 8, one vector of lanes, so that the
// short rows of glyphs use them too.
template <class Src, class Op, class Cursor>
void runBlended(uint8_t* dst, Cursor source, uint32_t n, const RowContext context)
{
    using Out = typename Op::template Output<Src>;
    constexpr uint32_t block = sizeof(Out) == 2 ? 8 : 16;
    uint32_t k = 0;
    for (; k + block <= n; k += block, dst += sizeof(Out) * block) {
        Out d[block];
        std::memcpy(d, dst, sizeof d);
        if constexpr (sizeof(Out) == 2) {
            // Onto 16-bit pixels the blend works on 16-bit halves throughout.
            uint16_t low[block], high[block];
            for (uint32_t i = 0; i < block; ++i) {
                const uint32_t s = Src::colour(source.next(), context);
                low[i] = uint16_t(s);
                high[i] = uint16_t(s >> 16);
            }
            for (uint32_t i = 0; i < block; ++i)
                d[i] = Op::blendPixel(d[i], low[i], high[i]);
        } else {
            uint32_t s[block];
            for (uint32_t i = 0; i < block; ++i)
                s[i] = Src::colour(source.next(), context);
            for (uint32_t i = 0; i < block; ++i)
                d[i] = Op::blendPixel(d[i], s[i]);
        }
        std::memcpy(dst, d, sizeof d);
    }
    // The rest of a row, and the whole of short rows such as a glyph's. Onto
    // 16-bit pixels alpha 0 leaves the pixel exactly as it was: the space
    // around a glyph costs no blend.
    for (; k < n; ++k, dst += sizeof(Out)) {
        const uint32_t s = Src::colour(source.next(), context);
        if constexpr (sizeof(Out) == 2)
            if (PixelMath::alpha8(s) == 0)
                continue;
        storePixel(dst, Op::blendPixel(loadPixel(dst, Out()), s));
    }
}

// The colour key in blocks: each destination pixel becomes a selection
// between itself and the source colour by a mask, so the block loop has no
// branch at all; a transparent source pixel writes back what was there.
template <class Src, class Cursor>
void runMasked(uint8_t* dst, Cursor source, uint32_t n, const RowContext context)
{
    using Pixel = typename Src::Pixel;
    constexpr uint32_t block = 16;
    uint32_t k = 0;
    for (; k + block <= n; k += block, dst += sizeof(Pixel) * block) {
        Pixel d[block], s[block], keep[block];
        for (uint32_t i = 0; i < block; ++i) {
            const typename Src::Raw raw = source.next();
            s[i] = Src::colour(raw, context);
            keep[i] = Src::transparent(raw) ? Pixel(0) : Pixel(~Pixel(0));
        }
        std::memcpy(d, dst, sizeof d);
        for (uint32_t i = 0; i < block; ++i)
            d[i] = Pixel((s[i] & keep[i]) | (d[i] & ~keep[i]));
        std::memcpy(dst, d, sizeof d);
    }
    for (; k < n; ++k, dst += sizeof(Pixel))
        ColorKey::apply<Src>(dst, source.next(), context);
}

// --- the row routines -----------------------------------------------------------------

template <class Src, class Op, bool Scaled>
void blitRow(uint8_t* dst, const uint8_t* srcRow, RowContext context, uint32_t n, uint32_t sx, uint32_t stepX)
{
    if constexpr (!Scaled && std::is_same_v<Op, Copy> && Src::direct) {
        // Moved, not copied: a bitmap may be drawn onto itself.
        std::memmove(dst, srcRow + (sx >> 16) * Src::bytes, size_t(n) * Src::bytes);
    } else {
        SourceCursor<Src, Scaled> source(srcRow, sx, stepX);
        if constexpr (Op::loop == Loop::Masked)
            runMasked<Src>(dst, source, n, context);
        else if constexpr (Op::loop == Loop::PerWord)
            runPerWord<Src, Op>(dst, source, n, context);
        else if constexpr (Op::loop == Loop::Blended)
            runBlended<Src, Op>(dst, source, n, context);
        else
            runPerPixel<Src, Op>(dst, source, n, context);
    }
}

// Copy at exactly twice the size: destination pixel k reads source column
// (sx + k * 0x8000) >> 16, so pixels pair up on one source pixel each; when
// sx has a fraction of a half or more, the first pixel is the second half of
// its pair, and an odd count leaves a single pixel at the end.
template <class Src>
void copyRowDoubled(uint8_t* dst, const uint8_t* srcRow, RowContext context, uint32_t n, uint32_t sx, uint32_t)
{
    using Pixel = typename Src::Pixel;
    const uint8_t* src = srcRow + (sx >> 16) * Src::bytes;
    uint32_t k = 0;
    if ((sx & 0xFFFF) >= 0x8000 && n > 0) {
        storePixel(dst, Src::colour(Src::read(src), context));
        src += Src::bytes;
        dst += sizeof(Pixel);
        k = 1;
    }
    for (; k + 2 <= n; k += 2, src += Src::bytes, dst += 2 * sizeof(Pixel)) {
        const Pixel v = Src::colour(Src::read(src), context);
        storePixel(dst, v);
        storePixel(dst + sizeof(Pixel), v);
    }
    if (k < n)
        storePixel(dst, Src::colour(Src::read(src), context));
}

template <class Src, class Op>
RowRoutine rowFor(Scaling scaling)
{
    if constexpr (std::is_same_v<Op, Copy>)
        if (scaling == Scaling::Doubled)
            return copyRowDoubled<Src>;
    return scaling == Scaling::Unscaled ? blitRow<Src, Op, false> : blitRow<Src, Op, true>;
}

template <class Src>
RowRoutine rowForMode(int32_t mode, bool destinationIs16Bit, Scaling scaling)
{
    switch (mode) {
    case DrawCopy: return rowFor<Src, Copy>(scaling);
    case DrawColorKey: return rowFor<Src, ColorKey>(scaling);
    case DrawAdd: return rowFor<Src, AddSat>(scaling);
    case DrawSubtract: return rowFor<Src, SubSat>(scaling);
    case DrawAlpha:
        // Alpha needs an alpha byte: only the 32-bit sources have one.
        if constexpr (std::is_same_v<typename Src::Pixel, uint32_t>)
            return destinationIs16Bit ? rowFor<Src, Alpha16>(scaling) : rowFor<Src, Alpha32>(scaling);
        else
            return nullptr;
    default: return nullptr;
    }
}

// The routine for a prepared source format and a drawing mode; nullptr where
// the pair draws nothing (alpha from a 16-bit source, unknown modes).
inline RowRoutine selectRowRoutine(int32_t sourceCode, int32_t mode, bool destinationIs16Bit, Scaling scaling)
{
    switch (sourceCode) {
    case Indexed8_565: return rowForMode<Indexed565Source>(mode, destinationIs16Bit, scaling);
    case RGB565: return rowForMode<Direct565Source>(mode, destinationIs16Bit, scaling);
    case Indexed8_8888: return rowForMode<Indexed8888Source>(mode, destinationIs16Bit, scaling);
    case ARGB8888: return rowForMode<Direct8888Source>(mode, destinationIs16Bit, scaling);
    default: return nullptr;
    }
}

} // namespace Morvu::BlitRows
