#pragma once
// The textures the scenes name: power-of-two sides, reflection maps
// 256 x 256, in every picture format the lookup reads.
#include "tools/assets/common/Output.h"

#include <functional>
#include <string>
#include <vector>

namespace Morvu {
class Bitmap;
}

namespace Morvu::assets {

struct TextureSpec {
    std::string name;
    PictureFormat format;
    bool reflection; // sphere map for reflection mapping: exactly 256 x 256
    std::function<void(Bitmap&)> paint;
};

const std::vector<TextureSpec>& textureSpecs();

} // namespace Morvu::assets
