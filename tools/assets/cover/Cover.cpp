// The cover ("portada") and the two strips that finish it.
#include "gfx/Bitmap.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/common/Output.h"
#include "tools/assets/common/Png.h"
#include "tools/assets/cover/CoverArt.h"

namespace Morvu::assets {
namespace {

// One Bitmap serves all four conversions, so each picture is written or previewed before the next
// toBitmap call.
void generateCover(const std::filesystem::path& dataDir)
{
    const CoverArt art = paintCover();
    Bitmap picture;
    toBitmap(art.plain, picture);
    writePicture(picture, dataDir, "portada", PictureFormat::TgaRle);
    toBitmap(art.finished, picture);
    preview(picture, "portada_finished");
    // The strips come from the finished cover, while portada is the plain one. Drawn over it at
    // rows 0 and 440, they complete the picture.
    toBitmap(art.finished.rows(0, CoverStrip), picture);
    writePicture(picture, dataDir, "portada_up", PictureFormat::Pcx);
    toBitmap(art.finished.rows(art.finished.height - CoverStrip, CoverStrip), picture);
    writePicture(picture, dataDir, "portada_down", PictureFormat::BmpRaw);
}

const AssetRegistrar registrar("cover", generateCover);

} // namespace
} // namespace Morvu::assets
