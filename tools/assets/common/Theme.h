#pragma once
// The one look of the data set: night slate, ice white and an amber accent,
// the ring emblem, halftone dots and fine scanlines.
#include "tools/assets/common/Image.h"

namespace Morvu::assets::theme {

inline constexpr Rgb Night = rgb8(18, 24, 28);
inline constexpr Rgb Slate = rgb8(42, 55, 61); // the opening's clear colour
inline constexpr Rgb Steel = rgb8(98, 120, 130);
inline constexpr Rgb Mist = rgb8(172, 188, 194);
inline constexpr Rgb Ice = rgb8(232, 239, 241);
inline constexpr Rgb Amber = rgb8(242, 156, 58);
inline constexpr Rgb Ember = rgb8(190, 78, 38);
inline constexpr Rgb Teal = rgb8(58, 146, 158);

// The emblem: three concentric arcs whose gaps turn against each other and a
// centre dot. Lengths are in half the emblem's size from its centre; angles
// in radians, counter-clockwise from the right. Each arc leaves out `gap`
// around `gapAt` and ends in round caps.
struct EmblemArc {
    float radius, thickness, gapAt, gap;
};
inline constexpr EmblemArc EmblemOuter{0.90f, 0.10f, 0.6f, 0.9f};
inline constexpr EmblemArc EmblemMiddle{0.64f, 0.10f, 2.6f, 1.1f}; // the accent colour's arc
inline constexpr EmblemArc EmblemInner{0.38f, 0.10f, -2.2f, 1.3f};
inline constexpr float EmblemDotRadius = 0.13f;
// The turn the emblem shows on the cover, the logo and the icon.
inline constexpr float EmblemTurn = 0.35f;

// The emblem `size` pixels square. `turn` rotates the gaps (radians).
Mask emblem(int size, float turn = 0.0f);
// Only the middle arc of the emblem, for an accent colour.
Mask emblemAccent(int size, float turn = 0.0f);
// The emblem as a small icon shows it: the inner arc left out so that the
// rings stay apart at a few pixels across, the strokes (and the dot's
// radius, at least) `stroke` wide in the emblem's units; with `accentOnly`
// the middle arc alone.
Mask smallEmblem(int size, float turn, float stroke, bool accentOnly);

// Halftone dots on a grid of `cell` pixels (rotated 45 degrees); `level`
// (0..1 per pixel) sets each dot's area.
template <class Level>
Mask halftone(int width, int height, float cell, Level level);

// Brightness of a scanline pattern for row y: 1 on even rows, `dip` on odd.
inline float scanline(int y, float dip) { return (y & 1) ? dip : 1.0f; }

} // namespace Morvu::assets::theme

#include "tools/assets/common/ThemeHalftone.inl"
