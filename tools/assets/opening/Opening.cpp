// The opening's pictures: letterbox bands and the logo.
#include "gfx/Bitmap.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/common/Output.h"
#include "tools/assets/opening/OpeningArt.h"

namespace Morvu::assets {
namespace {

void generateOpeningPictures(const std::filesystem::path& dataDir)
{
    // One bitmap serves all three pictures in turn, so each has to be written out before the next
    // toBitmap call replaces it.
    Bitmap picture;
    toBitmap(paintBand(true), picture);
    writePicture(picture, dataDir, "morvu/trama1", PictureFormat::Pcx);
    toBitmap(paintBand(false), picture);
    writePicture(picture, dataDir, "morvu/trama2", PictureFormat::BmpRaw);
    toBitmap(paintLogo(), picture);
    writePicture(picture, dataDir, "morvu/project", PictureFormat::TgaRaw);
}

// Constructing this object during static initialisation hands over the generator under its name.
const AssetRegistrar registrar("opening-pictures", generateOpeningPictures);

} // namespace
} // namespace Morvu::assets
