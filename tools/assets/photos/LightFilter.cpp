#include "tools/assets/photos/LightFilter.h"

#include <cmath>

namespace Morvu::assets::trace {

using paint::Rgb;

namespace {

// The taps' weights along each axis: a binomial kernel.
constexpr float Kernel[3] = {0.25f, 0.5f, 0.25f};
// How far off the pixel's plane a neighbour may lie and still be the same
// surface: a few millimetres, plus a share of the taps' spread on the
// surface, so that curved things keep their light.
constexpr float PlaneSlack = 0.01f;
constexpr float PlaneSpread = 0.6f;

// How alike two normals are: their cosine to the 16th power, 0 when they
// face apart.
float normalWeight(Vec3 a, Vec3 b)
{
    float c = dot(a, b);
    if (c <= 0.0f)
        return 0.0f;
    c *= c;
    c *= c;
    c *= c;
    return c * c;
}

void smoothPass(const std::vector<Rgb>& in, std::vector<Rgb>& out, const std::vector<Vec3>& normals,
                const std::vector<Vec3>& points, const PixelGrid& grid, int step)
{
    const int w = grid.width, h = grid.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t p = size_t(y) * size_t(w) + size_t(x);
            const Vec3 normal = normals[p], point = points[p];
            // The taps' spread on the surface, in world units.
            const float spread = length(point - grid.eye) / grid.focal * float(step);
            const float tolerance = PlaneSlack + PlaneSpread * spread;
            const float inverseTolerance2 = 1.0f / (tolerance * tolerance);
            Rgb sum{};
            float total = 0.0f;
            for (int dy = -1; dy <= 1; ++dy) {
                const int qy = y + dy * step;
                if (qy < 0 || qy >= h)
                    continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int qx = x + dx * step;
                    if (qx < 0 || qx >= w)
                        continue;
                    const size_t q = size_t(qy) * size_t(w) + size_t(qx);
                    const float off = dot(normal, points[q] - point);
                    const float weight = Kernel[dx + 1] * Kernel[dy + 1] * normalWeight(normal, normals[q]) *
                                         std::exp(-off * off * inverseTolerance2);
                    sum += in[q] * weight;
                    total += weight;
                }
            }
            // Only a pixel without a normal of its own (its samples' normals
            // cancelled out) finds no weight, not even its own.
            out[p] = total > 0.0f ? sum * (1.0f / total) : in[p];
        }
}

} // namespace

void smoothLight(std::vector<Rgb>& light, const std::vector<Vec3>& normals, const std::vector<Vec3>& points,
                 const PixelGrid& grid, int passes)
{
    std::vector<Rgb> scratch(light.size());
    for (int pass = 0; pass < passes; ++pass) {
        smoothPass(light, scratch, normals, points, grid, 1 << pass);
        light.swap(scratch);
    }
}

} // namespace Morvu::assets::trace
