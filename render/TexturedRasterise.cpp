// Perspective-correct rasterisers for textures and reflection maps. The
// attributes divided by z (and q = 1/z) are linear in screen space: the edges
// step them per scanline, and each span gets 16.16 texture coordinates exact
// at both of its ends and linear between them.
//
// The left and right edge are held side by side in two-lane vectors (lane 0
// left, lane 1 right): the arithmetic that the two ends of a span share (the
// steps, the ceilings, 65536/q, the products with u/z and v/z) runs once for
// both. Each lane does exactly the IEEE double operation a scalar would.
//
// There is one rasteriser per member of the span family, with the member's
// per-pixel loop inline, chosen by `begin`: no call per scanline, so the
// edges stay in registers while the pixels are drawn.
#include "render/RasterSetup.h"
#include "render/Stages.h"
#include "render/TexelFill.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#ifdef MORVU_SSE2_CONVERSIONS
#include <emmintrin.h>
#endif

namespace Morvu::stages {

namespace {

using namespace raster;

using Pair = double __attribute__((vector_size(16)));
using Int2 = int32_t __attribute__((vector_size(8)));

inline Pair both(double v) { return Pair{v, v}; }

// a > b ? a : b and a < b ? a : b per lane: with a NaN, b.
inline Pair maxOf(Pair a, Pair b)
{
#ifdef MORVU_SSE2_CONVERSIONS
    return _mm_max_pd(a, b);
#else
    return a > b ? a : b;
#endif
}

inline Pair minOf(Pair a, Pair b)
{
#ifdef MORVU_SSE2_CONVERSIONS
    return _mm_min_pd(a, b);
#else
    return a < b ? a : b;
#endif
}

#ifndef MORVU_SSE2_CONVERSIONS
// truncToInt32 on both lanes: NaN gives 0, the rest saturates to int32.
inline Int2 saturate32(Pair p)
{
    p = p == p ? p : both(0.0);
    p = minOf(maxOf(p, both(-2147483648.0)), both(2147483647.0));
    return __builtin_convertvector(p, Int2);
}
#endif

// Truncation of both lanes for values known to lie well inside the int32
// range (no NaN, no saturation needed).
inline Int2 truncInRange(Pair p)
{
#ifdef MORVU_SSE2_CONVERSIONS
    const __m128i t = _mm_cvttpd_epi32(p);
    return Int2{_mm_cvtsi128_si32(t), _mm_cvtsi128_si32(_mm_shuffle_epi32(t, 0x55))};
#else
    return saturate32(p);
#endif
}

// The conversions below come first as a plain truncation: x86 answers NaN
// and values out of its range with the "integer indefinite" (the lowest
// integer), so a result inside the wanted range proves that no saturation
// was needed. Only the rare remainder takes the saturating form, which gives
// the same bits for every input.

// The steps of a span: saturate32 of p, as integers and as doubles.
struct Steps {
    Pair value;
    uint32_t du, dv;
};

inline Steps steps32(Pair p)
{
#ifdef MORVU_SSE2_CONVERSIONS
    __m128i t = _mm_cvttpd_epi32(p); // the upper lanes are 0
    const __m128i indefinite = _mm_cmpeq_epi32(t, _mm_set1_epi32(INT32_MIN));
    if (__builtin_expect(_mm_movemask_epi8(indefinite) != 0, 0)) {
        p = p == p ? p : both(0.0);
        t = _mm_cvttpd_epi32(minOf(maxOf(p, both(-2147483648.0)), both(2147483647.0)));
    }
    const uint32_t du = uint32_t(_mm_cvtsi128_si32(t));
    const uint32_t dv = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(t, 0x55)));
    return {_mm_cvtepi32_pd(t), du, dv};
#else
    const Int2 t = saturate32(p);
    return {__builtin_convertvector(t, Pair), uint32_t(t[0]), uint32_t(t[1])};
#endif
}

using Bits = int64_t __attribute__((vector_size(16)));

// fixed::roundWrapped on both lanes: trunc(p + 0.49999991) modulo 2^32, NaN
// and magnitudes of 9e18 and more giving 0.
[[gnu::always_inline]] inline void roundWrapped(Pair p, uint32_t& a, uint32_t& b)
{
#if defined(MORVU_SSE2_CONVERSIONS) && !defined(MORVU_SSE2_CONVERSIONS64)
    // 32-bit x86 truncates to 32 bits only: a plain truncation is the answer
    // unless a lane gave the "integer indefinite" (NaN, or beyond the int32
    // range), and that rare coordinate takes the scalar form.
    const __m128i t = _mm_cvttpd_epi32(p + both(fixed::RoundBias)); // the upper lanes are 0
    if (__builtin_expect(_mm_movemask_epi8(_mm_cmpeq_epi32(t, _mm_set1_epi32(INT32_MIN))) != 0, 0)) {
        a = fixed::roundWrapped(p[0]);
        b = fixed::roundWrapped(p[1]);
        return;
    }
    a = uint32_t(_mm_cvtsi128_si32(t));
    b = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(t, 0x55)));
#else
    p += both(fixed::RoundBias);
    const Pair magnitude = Pair(Bits(p) & Bits{INT64_MAX, INT64_MAX}); // |p|, NaN stays NaN
    p = magnitude < both(9.0e18) ? p : both(0.0);
    a = uint32_t(uint64_t(int64_t(p[0])));
    b = uint32_t(uint64_t(int64_t(p[1])));
#endif
}

// 65536 z (16.16 depth) kept where the span arithmetic cannot wrap: at most
// 0xFFFE0000 leaves room for the rounding of the steps over a whole span.
constexpr double DepthMin = 65536.0;
constexpr double DepthMax = 4294836224.0; // 0xFFFE0000

// std::clamp to the depth range on both lanes (NaN stays NaN).
inline Pair clampDepth(Pair z) { return minOf(both(DepthMax), maxOf(both(DepthMin), z)); }

// The two edges at the current scanline and their steps per scanline.
struct EdgePair {
    Pair x, a, b, q;
    Pair dx, da, db, dq;

    void step()
    {
        x += dx;
        a += da;
        b += db;
        q += dq;
    }
};

// Where one side's chain of edges stands.
struct Side {
    int index = 0;
    int32_t endY = 0;
};

// Loads the edge from `from` to `to`, which first covers scanline yFrom,
// into its lane: the position and attributes there and their steps.
template <float Vertex::*U, float Vertex::*V>
void loadEdge(const Vertex& from, const Vertex& to, int32_t yFrom, int lane, EdgePair& e)
{
    const double inv = 1.0 / (double(to.y) - from.y);
    const double dx = (double(to.x) - from.x) * inv;
    const double da = (double(to.*U) - from.*U) * inv;
    const double db = (double(to.*V) - from.*V) * inv;
    const double dq = (double(to.z) - from.z) * inv;
    const double prestep = yFrom - double(from.y);
    e.dx[lane] = dx;
    e.da[lane] = da;
    e.db[lane] = db;
    e.dq[lane] = dq;
    e.x[lane] = from.x + prestep * dx;
    e.a[lane] = from.*U + prestep * da;
    e.b[lane] = from.*V + prestep * db;
    e.q[lane] = from.z + prestep * dq;
}

// Moves one side to its next edge that crosses a scanline and loads that
// edge into its lane; false at the bottom vertex.
template <float Vertex::*U, float Vertex::*V>
bool advance(Side& side, int lane, int direction, int count, Vertex** list, int bottom, EdgePair& e)
{
    ChainEdge edge;
    if (!nextEdge(side, direction, count, list, bottom, edge))
        return false;
    loadEdge<U, V>(*edge.from, *edge.to, edge.yFrom, lane, e);
    side.endY = edge.yTo;
    return true;
}

// loadEdge for both lanes at once, for two edges that first cover the same
// scanline yFrom: lane 0 from `from0` to `to0`, lane 1 from `from1` to `to1`.
template <float Vertex::*U, float Vertex::*V>
void loadEdges(const Vertex& from0, const Vertex& to0, const Vertex& from1, const Vertex& to1, int32_t yFrom,
               EdgePair& e)
{
    const auto pair = [](const Vertex& a, const Vertex& b, float Vertex::*m) { return Pair{a.*m, b.*m}; };
    const Pair y0 = pair(from0, from1, &Vertex::y);
    const Pair x0 = pair(from0, from1, &Vertex::x), a0 = pair(from0, from1, U);
    const Pair b0 = pair(from0, from1, V), q0 = pair(from0, from1, &Vertex::z);
    const Pair inv = both(1.0) / (pair(to0, to1, &Vertex::y) - y0);
    e.dx = (pair(to0, to1, &Vertex::x) - x0) * inv;
    e.da = (pair(to0, to1, U) - a0) * inv;
    e.db = (pair(to0, to1, V) - b0) * inv;
    e.dq = (pair(to0, to1, &Vertex::z) - q0) * inv;
    const Pair prestep = both(double(yFrom)) - y0;
    e.x = x0 + prestep * e.dx;
    e.a = a0 + prestep * e.da;
    e.b = b0 + prestep * e.db;
    e.q = q0 + prestep * e.dq;
}

// walkRows for a triangle, whose edges follow from which vertex is top and
// which bottom, so no chain is searched. The edge from the top to the bottom
// vertex covers every row; on the other side the edge to the middle vertex
// covers the rows above it and the edge from it the rows below. The edges
// load and the rows split exactly as walkRows would do it.
template <float Vertex::*U, float Vertex::*V, class Rows>
void walkTriangle(Vertex** list, const PolygonSetup& p, EdgePair& e, Rows rows)
{
    const int middle = 3 - p.top - p.bottom;
    const Vertex& top = *list[p.top];
    const Vertex& mid = *list[middle];
    const Vertex& bottom = *list[p.bottom];
    const int32_t yMiddle = ceilWithinLimit(mid.y);
    // The short edge that covers the first row: none starts from the top
    // vertex when the middle one lies in that row too.
    const bool upper = yMiddle != p.yStart;
    const Vertex& shortFrom = upper ? top : mid;
    const Vertex& shortTo = upper ? mid : bottom;
    // Left edges run forward through the list from the top vertex.
    const int shortLane = middle == stepIndex(p.top, 1, 3) ? 0 : 1;
    if (shortLane == 0)
        loadEdges<U, V>(shortFrom, shortTo, top, bottom, p.yStart, e);
    else
        loadEdges<U, V>(top, bottom, shortFrom, shortTo, p.yStart, e);
    // One call of `rows` in a loop over the two halves keeps a single copy of
    // the inlined row loop.
    int32_t y = p.yStart, stop = upper ? yMiddle : p.yEnd;
    for (;;) {
        rows(y, stop);
        if (stop == p.yEnd)
            return;
        loadEdge<U, V>(mid, bottom, stop, shortLane, e);
        y = stop;
        stop = p.yEnd;
    }
}

// A scanline's span, set up and waiting to be drawn.
struct Span {
    uint8_t* pixels = nullptr;
    uint32_t* depth = nullptr;
    int count = 0; // 0: nothing to draw
    uint32_t u = 0, v = 0, z = 0, du = 0, dv = 0, dz = 0;
};

// The span of row y between the edges (count 0 when it is empty). The 16.16
// coordinates at both ends are 65536 u/z and 65536 v/z divided back by the
// interpolated 1/z; with depth, 16.16 z the same way. Always inline: with
// the row loop in both the triangle and the polygon walk, the compiler would
// otherwise make it a call that returns the span through memory on every
// row (6 % of the intro's main-section scenes).
template <bool Depth>
[[gnu::always_inline]] inline Span setUpSpan(const Target& t, int32_t y, const EdgePair& e)
{
    Span s;
    // Ceil of both edges. An edge never runs more than a row past its end
    // points, which `setUp` keeps within the coordinate limit, so this
    // conversion needs no saturation.
    const Int2 ends = truncInRange(e.x + both(fixed::CeilBias));
    const int32_t xs = std::max(ends[0], 0);
    const int32_t xe = std::min(ends[1], t.width);
    if (xe - xs <= 0)
        return s;
    s.count = xe - xs;
    const double invWidth = 1.0 / (e.x[1] - e.x[0]);
    const Pair z = both(fixed::One) / e.q; // 65536 z at both ends
    const Pair u = z * e.a, v = z * e.b;
    const Pair atLeft = __builtin_shufflevector(u, v, 0, 2);  // u, v at the left end
    const Pair atRight = __builtin_shufflevector(u, v, 1, 3); // and at the right
    const Steps steps = steps32((atRight - atLeft) * both(invWidth) + both(fixed::RoundBias));
    const double prestep = xs - e.x[0];
    const Pair start = steps.value * both(prestep) + atLeft;
    roundWrapped(start, s.u, s.v);
    s.du = steps.du;
    s.dv = steps.dv;
    s.pixels = t.pixel(y, xs);
    if constexpr (Depth) {
        const Pair depth = clampDepth(z);
        const int32_t dz = fixed::round32((depth[1] - depth[0]) * invWidth);
        s.z = truncToUint32(depth[0] + dz * prestep + fixed::RoundBias);
        s.dz = uint32_t(dz);
        s.depth = t.depthAt(y, xs);
    }
    return s;
}

// Divides the attributes and z of every vertex by z, or undoes it.
template <float Vertex::*U, float Vertex::*V>
void perspectiveDivide(int count, Vertex** list)
{
    for (int i = 0; i < count; ++i) {
        Vertex& v = *list[i];
        const float q = 1.0f / v.z;
        v.*U *= q;
        v.*V *= q;
        v.z = q;
    }
}

template <bool Depth, int Slot, class Fill>
void walkPerspective(int count, Vertex** list)
{
    constexpr auto U = Slot == 0 ? &Vertex::u : &Vertex::envU;
    constexpr auto V = Slot == 0 ? &Vertex::v : &Vertex::envV;
    PolygonSetup p;
    if (!setUp(count, list, p))
        return;
    perspectiveDivide<U, V>(count, list);
    const Target t;
    const Fill fill(Slot == 0 ? renderState.texture : renderState.reflection);
    EdgePair e;
    Span pending;
    const auto draw = [](const Fill& pixels, const Span& s) {
        if (s.count > 0)
            pixels(s.pixels, s.depth, s.count, s.u, s.v, s.z, s.du, s.dv, s.dz);
    };
    const auto rows = [&](int32_t y, int32_t stop) {
        // Copies no call can see stay in registers: the edges, and what the
        // pixel loop reads, which its stores then cannot alias.
        EdgePair local = e;
        const Fill pixels = fill;
        for (; y < stop; ++y) {
            // The next row is set up before this one's pixels are drawn:
            // its long chain of divisions and conversions then runs while
            // the pixel loop does, and a mispredicted exit from that loop
            // cannot throw it away. The rows of a polygon never overlap,
            // so drawing one row later changes nothing.
            const Span next = t.rowInside(y) ? setUpSpan<Depth>(t, y, local) : Span{};
            draw(pixels, pending);
            pending = next;
            local.step();
        }
        e = local;
    };
    if (count == 3) {
        walkTriangle<U, V>(list, p, e, rows);
    } else {
        Side left, right;
        const auto next = [&](Side& side, int direction) {
            return advance<U, V>(side, direction > 0 ? 0 : 1, direction, count, list, p.bottom, e);
        };
        walkRows(p, left, right, next, rows);
    }
    draw(fill, pending);
    perspectiveDivide<U, V>(count, list); // the caller gets texels and clip z back
}

template <bool Depth, size_t... I>
constexpr std::array<PolygonStage, 16> texturedTable(std::index_sequence<I...>)
{
    return {walkPerspective<Depth, 0, typename spans::TextureMember<I, Depth>::Fill>...};
}

template <size_t... I>
constexpr std::array<PolygonStage, 4> reflectionTable(std::index_sequence<I...>)
{
    return {walkPerspective<true, 1, typename spans::ReflectionMember<I>::Fill>...};
}

constexpr std::array<PolygonStage, 16> noDepthRasterisers = texturedTable<false>(std::make_index_sequence<16>());
constexpr std::array<PolygonStage, 16> depthRasterisers = texturedTable<true>(std::make_index_sequence<16>());
constexpr std::array<PolygonStage, 4> reflectionRasterisers = reflectionTable(std::make_index_sequence<4>());

} // namespace

PolygonStage texturedRasteriser(const spans::TextureKind& kind, bool depth)
{
    return (depth ? depthRasterisers : noDepthRasterisers)[spans::textureIndex(kind)];
}

PolygonStage reflectionRasteriser(bool indexed, bool sixteenBit)
{
    return reflectionRasterisers[spans::reflectionIndex(indexed, sixteenBit)];
}

} // namespace Morvu::stages
