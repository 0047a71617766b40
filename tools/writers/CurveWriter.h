#pragma once
// Writer of curve files (".TCV"): the header lines "dim", "interp" and
// "wrapping", then one line per key: the time and `dimension` integer values.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Morvu::writers {

struct CurveFile {
    int32_t dimension = 1;
    bool linear = true; // else step
    bool clamp = true;  // else repeat
    // Key time and its `dimension` values, written in this order.
    std::vector<std::pair<int32_t, std::vector<int32_t>>> keys;
};

std::string encodeCurve(const CurveFile& curve);
// Throws std::runtime_error naming the file and the reason when it cannot be
// written (see FileOutput.h).
void writeCurve(const CurveFile& curve, const std::filesystem::path& path);

} // namespace Morvu::writers
