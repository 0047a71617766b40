// The attendee portraits "Sprites/Persoul_01" to "Sprites/Persoul_19".
#include "tools/assets/portraits/Portraits.h"

#include "app/PartyData.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/paint/People.h"
#include "tools/assets/portraits/PortraitPainter.h"
#include "tools/writers/PictureWriter.h"

#include <cstdio>

namespace Morvu::assets {

std::filesystem::path portraitPath(const std::filesystem::path& dataDir, int index)
{
    char name[32];
    // Index 0 gives 01 and index 18 gives 19; the padding holds the names at two digits.
    std::snprintf(name, sizeof name, "Persoul_%02d.bmp", index + 1);
    return dataDir / "Sprites" / name;
}

void writePortraits(const std::filesystem::path& dataDir)
{
    for (int i = 0; i < AttendeeCount; ++i) {
        // The seed depends on the index alone, 7919 for the first portrait and 15838 for the
        // second, so another run passes the same seeds. The looks table needs an entry for every
        // attendee.
        const paint::Canvas canvas = paintPortrait(paint::looks[size_t(i)], uint64_t(i + 1) * 7919u);
        Bitmap bitmap;
        canvas.toBitmap(bitmap);
        writers::writeBMP(bitmap, portraitPath(dataDir, i), false);
    }
}

namespace {
const AssetRegistrar registrar("portraits", writePortraits);
} // namespace

} // namespace Morvu::assets
