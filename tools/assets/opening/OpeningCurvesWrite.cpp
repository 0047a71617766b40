// The opening's curves: "morvu/Fadeblack1" (brightness) and "morvu/project"
// (the logo's alpha).
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/common/Output.h"
#include "tools/assets/opening/OpeningCurves.h"
#include "tools/writers/CurveWriter.h"

namespace Morvu::assets {
namespace {

writers::CurveFile linearClamped(const CurveKeys& keys)
{
    // The keys from eased() are spaced for straight lines between them, so the linear flag has to
    // stay set for the ramps to keep their shape.
    writers::CurveFile curve;
    curve.dimension = 1;
    curve.linear = true;
    curve.clamp = true;
    // Each key holds a list of one value, matching dimension 1.
    for (const auto& [time, value] : keys)
        curve.keys.push_back({time, {value}});
    return curve;
}

void generateOpeningCurves(const std::filesystem::path& dataDir)
{
    writers::writeCurve(linearClamped(fadeKeys()), dataPath(dataDir, "morvu/Fadeblack1", ".TCV"));
    // Shares its name with the logo picture; the extension differs.
    writers::writeCurve(linearClamped(logoKeys()), dataPath(dataDir, "morvu/project", ".TCV"));
}

const AssetRegistrar registrar("opening-curves", generateOpeningCurves);

} // namespace
} // namespace Morvu::assets
