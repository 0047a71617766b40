// Writes the intro's music module into the data set.
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/music/Composition.h"
#include "tools/writers/ITWriter.h"

namespace Morvu::assets::music {
namespace {

const AssetRegistrar registrar("music", [](const std::filesystem::path& dataDir) {
    writers::saveIT(composeMusic().song, dataDir / "mx_ul00.it");
});

} // namespace
} // namespace Morvu::assets::music
