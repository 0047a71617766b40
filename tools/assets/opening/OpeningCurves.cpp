#include "tools/assets/opening/OpeningCurves.h"

#include "tools/assets/common/Image.h"

#include <cmath>

namespace Morvu::assets {
namespace {

// Eased ramps through the points (time, level) joined by smoothstep, one key
// every 50 ms on the ramps (the reader interpolates linearly between keys).
CurveKeys eased(const std::vector<std::pair<int, int>>& points)
{
    CurveKeys keys;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const auto [t0, v0] = points[i];
        const auto [t1, v1] = points[i + 1];
        if (v0 == v1) {
            keys.emplace_back(t0, v0);
            continue;
        }
        for (int t = t0; t < t1; t += 50) {
            const float k = smoothstep(0.0f, 1.0f, float(t - t0) / float(t1 - t0));
            keys.emplace_back(t, int(std::lround(mix(float(v0), float(v1), k))));
        }
    }
    keys.push_back(points.back());
    return keys;
}

} // namespace

CurveKeys fadeKeys() { return eased({{0, 0}, {1000, 64}, {5900, 64}, {6900, 0}, {7000, 0}}); }

CurveKeys logoKeys() { return eased({{0, 0}, {2300, 0}, {3100, 64}, {5300, 64}, {6200, 0}, {7000, 0}}); }

} // namespace Morvu::assets
