// Writes the intro's three scenes ("morvu", "cartel", "scene").
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/common/Output.h"
#include "tools/assets/scenes/SceneFileBuilder.h"
#include "tools/writers/SceneWriter.h"

namespace Morvu::assets {
namespace {

void generateScenes(const std::filesystem::path& dataDir)
{
    for (const SceneDesc& scene : {openingScene(), signScene(), boxScene()})
        writers::writeScene(toSceneFile(scene), dataPath(dataDir, scene.name, ".TSC"));
}

const AssetRegistrar registrar("scenes", generateScenes);

} // namespace
} // namespace Morvu::assets
