#pragma once
#include "tools/assets/scenes/SceneModel.h"
#include "tools/writers/SceneWriter.h"

namespace Morvu::assets {

// The scene in the form the scene writer takes.
writers::SceneFile toSceneFile(const SceneDesc& scene);

} // namespace Morvu::assets
