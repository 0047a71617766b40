#include "tools/assets/icon/Icon.h"

#include "tools/assets/common/Png.h"
#include "tools/assets/common/Theme.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace Morvu::assets {
namespace {

// The layout in fractions of the icon's size: a margin around the plate, the
// plate's corner radius, and the emblem's diameter (centred on the plate;
// 180 pixels at the largest size, so that the SVG matches that PNG exactly).
constexpr float Margin = 1.0f / 16.0f;
constexpr float Corner = 0.17f;
constexpr float EmblemSize = 180.0f / 256.0f;
// Below this size the emblem's three thin arcs blur into one another: the
// small icons draw it with two bolder arcs.
constexpr int FullEmblemFrom = 32;

// Signed distance from a rounded square centred at (0, 0): `half` is half its
// side, `radius` its corners' radius.
float roundedSquareDistance(float x, float y, float half, float radius)
{
    const float qx = std::fabs(x) - half + radius, qy = std::fabs(y) - half + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The emblem's side in whole pixels, with the icon's parity so that it sits
// exactly in the middle.
int emblemPixels(int size)
{
    int pixels = int(std::lround(float(size) * EmblemSize));
    if ((size - pixels) % 2 != 0)
        ++pixels;
    return pixels;
}

std::string hex(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", toByte(c.r), toByte(c.g), toByte(c.b));
    return text;
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", double(value));
    return text;
}

// An emblem arc as an SVG path in the icon's pixels, the emblem centred at
// (c, c) with `unit` pixels for its half size: from the gap's one end the
// long way round to its other end.
std::string arcPath(const theme::EmblemArc& arc, float c, float unit)
{
    const float from = theme::EmblemTurn + arc.gapAt + arc.gap * 0.5f;
    const float to = theme::EmblemTurn + arc.gapAt - arc.gap * 0.5f;
    const float r = arc.radius * unit;
    // The emblem's angles count counter-clockwise with y up; with SVG's y
    // pointing down that is sweep 0. The arc covers more than half the
    // circle, hence the large-arc flag.
    return "M" + number(c + r * std::cos(from)) + " " + number(c - r * std::sin(from)) + "A" + number(r) + " " +
           number(r) + " 0 1 0 " + number(c + r * std::cos(to)) + " " + number(c - r * std::sin(to));
}

} // namespace

IconPicture paintIcon(int size)
{
    IconPicture icon{Image(size, size), Mask(size, size)};
    const float half = float(size) * (0.5f - Margin);
    const float radius = float(size) * Corner;
    const float top = float(size) * Margin;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = float(x) + 0.5f - float(size) * 0.5f, py = float(y) + 0.5f - float(size) * 0.5f;
            icon.alpha.at(x, y) = coverage(roundedSquareDistance(px, py, half, radius));
            const float down = clamp01((float(y) + 0.5f - top) / (2.0f * half));
            icon.colour.at(x, y) = mix(theme::Slate, theme::Night, down);
        }
    const int emblem = emblemPixels(size), at = (size - emblem) / 2;
    if (size >= FullEmblemFrom) {
        icon.colour.paint(theme::emblem(emblem, theme::EmblemTurn), at, at, theme::Ice);
        icon.colour.paint(theme::emblemAccent(emblem, theme::EmblemTurn), at, at, theme::Amber);
        return icon;
    }
    // Strokes of a pixel and a quarter, in units of half the emblem's side.
    const float stroke = 1.25f / (float(emblem) * 0.5f);
    icon.colour.paint(theme::smallEmblem(emblem, theme::EmblemTurn, stroke, false), at, at, theme::Ice);
    icon.colour.paint(theme::smallEmblem(emblem, theme::EmblemTurn, stroke, true), at, at, theme::Amber);
    return icon;
}

std::string iconSvg(int size)
{
    const float s = float(size), c = s * 0.5f, unit = s * EmblemSize * 0.5f;
    const std::string side = std::to_string(size);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side + "\" height=\"" + side +
                      "\" viewBox=\"0 0 " + side + " " + side + "\">\n";
    svg += "  <defs>\n"
           "    <linearGradient id=\"plate\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
           "      <stop offset=\"0\" stop-color=\"" + hex(theme::Slate) + "\"/>\n"
           "      <stop offset=\"1\" stop-color=\"" + hex(theme::Night) + "\"/>\n"
           "    </linearGradient>\n"
           "  </defs>\n";
    svg += "  <rect x=\"" + number(s * Margin) + "\" y=\"" + number(s * Margin) + "\" width=\"" +
           number(s * (1.0f - 2.0f * Margin)) + "\" height=\"" + number(s * (1.0f - 2.0f * Margin)) + "\" rx=\"" +
           number(s * Corner) + "\" fill=\"url(#plate)\"/>\n";
    const std::pair<const theme::EmblemArc*, Rgb> arcs[] = {
        {&theme::EmblemOuter, theme::Ice}, {&theme::EmblemInner, theme::Ice}, {&theme::EmblemMiddle, theme::Amber}};
    for (const auto& [arc, colour] : arcs)
        svg += "  <path d=\"" + arcPath(*arc, c, unit) + "\" fill=\"none\" stroke=\"" + hex(colour) +
               "\" stroke-width=\"" + number(arc->thickness * unit) + "\" stroke-linecap=\"round\"/>\n";
    svg += "  <circle cx=\"" + number(c) + "\" cy=\"" + number(c) + "\" r=\"" + number(theme::EmblemDotRadius * unit) +
           "\" fill=\"" + hex(theme::Ice) + "\"/>\n";
    return svg + "</svg>\n";
}

void writeIcons(const std::filesystem::path& folder)
{
    for (const int size : IconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = folder / "hicolor" / name / "apps";
        std::filesystem::create_directories(apps);
        const IconPicture icon = paintIcon(size);
        writeRgbaPng(icon.colour, icon.alpha, apps / "ulvane.png");
    }
    const std::filesystem::path scalable = folder / "hicolor" / "scalable" / "apps";
    std::filesystem::create_directories(scalable);
    std::ofstream svg(scalable / "ulvane.svg", std::ios::binary);
    svg << iconSvg();
    if (!svg.flush())
        throw std::runtime_error("cannot write " + (scalable / "ulvane.svg").string());
}

} // namespace Morvu::assets
