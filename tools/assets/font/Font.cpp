// The font "Expo": its glyph sheet and its description.
#include "gfx/Bitmap.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/common/Output.h"
#include "tools/assets/common/Png.h"
#include "tools/assets/font/ExpoFont.h"
#include "tools/writers/FontWriter.h"

#include <cstdlib>

namespace Morvu::assets {
namespace {

// A line of text set from the sheet the way the intro sets it (one pixel
// after every glyph), for looking at the spacing.
void previewSample(const ExpoFont& font, const char* text)
{
    // Leaves before doing any work unless previews were asked for.
    if (!std::getenv("ULVANE_ASSET_PREVIEW"))
        return;
    IndexedImage sample(560, font.sheet.height + 8);
    // The sheet's indices are coverage, so the reversed greys show dark text on white without
    // changing the copied pixels.
    for (int i = 0; i < 256; ++i)
        sample.palette[i] = rgb8(255 - i, 255 - i, 255 - i);
    int pen = 4;
    for (const char* p = text; *p; ++p) {
        // A character that the font lacks matches nothing and leaves the pen where it is.
        for (size_t g = 0; g < font.glyphs.size(); ++g) {
            if (font.glyphs[g].first != static_cast<unsigned char>(*p))
                continue;
            const int x0 = font.glyphs[g].second;
            // Cell widths aren't stored: a glyph ends where the next begins, and the last at the
            // sheet's right edge. The glyph list must therefore stay in sheet order.
            const int x1 = g + 1 < font.glyphs.size() ? font.glyphs[g + 1].second : font.sheet.width;
            for (int y = 0; y < font.sheet.height; ++y)
                for (int x = x0; x < x1 && pen + x - x0 < sample.width; ++x)
                    sample.at(pen + x - x0, y + 4) = font.sheet.indices[size_t(y) * size_t(font.sheet.width) + size_t(x)];
            // The pen advances by the full cell even when the copy was clipped at the sample's
            // right edge.
            pen += x1 - x0 + 1;
        }
    }
    Bitmap bitmap;
    toBitmap(sample, bitmap);
    preview(bitmap, "Expo_sample");
}

void generateFont(const std::filesystem::path& dataDir)
{
    // The sheet and the description must come from the same ExpoFont, because the description's x
    // positions point into that sheet's columns.
    const ExpoFont font = paintExpoFont();
    Bitmap sheet;
    toBitmap(font.sheet, sheet);
    writePicture(sheet, dataDir, "Expo", PictureFormat::Pcx);
    writers::FontFile description;
    description.targetScreenWidth = 640;
    description.targetScreenHeight = 480;
    description.glyphs.assign(font.glyphs.begin(), font.glyphs.end());
    writers::writeFont(description, dataPath(dataDir, "Expo", ".TFT"));
    previewSample(font, "Parties Rulezz!! Muzak: LA GENTE (Ojo) 0123 g,j;q");
}

const AssetRegistrar registrar("font", generateFont);

} // namespace
} // namespace Morvu::assets
