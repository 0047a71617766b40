#pragma once
// What the monitors and the big projection screen show, as pictures over
// (u, v) in 0..1 (v downwards), in emitted light.
#include "tools/assets/paint/Canvas.h"

#include <cstdint>
#include <functional>

namespace Morvu::assets {

using Picture = std::function<paint::Rgb(float u, float v)>;

enum class MonitorShow { Code, Terminal, Desktop, Tracker, Demo, PaintProgram, Count };
enum class BigShow { Plasma, Tunnel, Landscape, Emblem, Results, Idle };

Picture monitorPicture(MonitorShow show, uint32_t seed, float brightness);
Picture bigScreenPicture(BigShow show, float brightness);
// The picture's average colour, for the light it throws into the room.
paint::Rgb averageColour(const Picture& picture);

// A small integer hash for textures that must look random but stay fixed.
inline uint32_t hash32(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
inline float hashUnit(uint32_t x) { return float(hash32(x) & 0xffffff) / 16777216.0f; }

} // namespace Morvu::assets
