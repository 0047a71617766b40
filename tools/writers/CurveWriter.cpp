/*
 * Builds the whole curve text in memory before writing it.
 */
#include "tools/writers/CurveWriter.h"

#include "tools/writers/FileOutput.h"

namespace Morvu::writers {

std::string encodeCurve(const CurveFile& curve)
{
    std::string out = "dim " + std::to_string(curve.dimension) + "\n";
    out += curve.linear ? "interp linear\n" : "interp step\n";
    out += curve.clamp ? "wrapping clamp\n" : "wrapping repeat\n";
    // Key 10 with values 1 and 2 becomes "10 1 2". Keys are not sorted, nor their values counted
    // against `dimension`; the caller sees to both.
    for (const auto& [time, values] : curve.keys) {
        out += std::to_string(time);
        for (int32_t v : values)
            out += " " + std::to_string(v);
        out += "\n";
    }
    return out;
}

void writeCurve(const CurveFile& curve, const std::filesystem::path& path)
{
    writeFile(encodeCurve(curve), path);
}

} // namespace Morvu::writers
