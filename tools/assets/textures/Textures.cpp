// Every texture the scenes name.
#include "gfx/Bitmap.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/textures/Maps.h"

namespace Morvu::assets {
namespace {

void generateTextures(const std::filesystem::path& dataDir)
{
    for (const TextureSpec& spec : textureSpecs()) {
        // A new bitmap for each texture, so no size, palette or pixels carry over from the one
        // before.
        Bitmap picture;
        spec.paint(picture);
        writePicture(picture, dataDir, spec.name, spec.format);
    }
}

// Its constructor runs during static initialisation; nothing here calls generateTextures directly.
const AssetRegistrar registrar("textures", generateTextures);

} // namespace
} // namespace Morvu::assets
