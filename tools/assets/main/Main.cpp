// The main section's box picture ("Rectangulo").
#include "gfx/Bitmap.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/common/Output.h"
#include "tools/assets/main/PlateBox.h"

namespace Morvu::assets {
namespace {

void generatePlateBox(const std::filesystem::path& dataDir)
{
    Bitmap picture;
    toBitmap(paintPlateBox(), picture);
    writePicture(picture, dataDir, "Rectangulo", PictureFormat::BmpRle);
}

// The constructor ties the generator to the name plate-box, which can be given on the command line
// after the data folder to run it alone.
const AssetRegistrar registrar("plate-box", generatePlateBox);

} // namespace
} // namespace Morvu::assets
