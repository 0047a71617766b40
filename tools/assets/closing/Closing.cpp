// The closing page ("vkl_zpr", asked for as a PCX picture).
#include "gfx/Bitmap.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/closing/ClosingArt.h"
#include "tools/assets/common/Output.h"

namespace Morvu::assets {
namespace {

void generateClosing(const std::filesystem::path& dataDir)
{
    Bitmap picture;
    toBitmap(paintClosing(), picture);
    writePicture(picture, dataDir, "vkl_zpr", PictureFormat::Pcx);
}

const AssetRegistrar registrar("closing", generateClosing);

} // namespace
} // namespace Morvu::assets
