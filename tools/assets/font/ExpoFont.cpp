#include "tools/assets/font/ExpoFont.h"

#include "tools/assets/common/Text.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets {

ExpoFont paintExpoFont()
{
    const Typeface face(SansBold, 22);
    // The face's line height, with the baseline raised so the tallest ASCII
    // ink starts one row below the top: text then sits where the intro's
    // layout puts its cursor (the top of the line) instead of dropping by the
    // empty accent space of the face.
    const int height = face.ascender() + face.descender();
    int above = 0;
    for (int c = 33; c < 127; ++c)
        above = std::max(above, face.glyph(char(c)).top);
    const int baseline = std::min(face.ascender(), above + 1);

    struct Cell {
        GlyphImage glyph;
        int shift; // columns the ink is moved right so that it starts in the cell
        int width;
    };
    std::vector<Cell> cells;
    int sheetWidth = 0;
    for (int c = 32; c < 127; ++c) {
        Cell cell{face.glyph(char(c)), 0, 0};
        // The drawing adds one sheet pixel after every glyph, so a cell is one
        // pixel narrower than the advance, widened where the ink overhangs.
        cell.shift = std::max(0, -cell.glyph.left);
        const int inkRight = cell.shift + cell.glyph.left + cell.glyph.mask.width;
        cell.width = std::max({1, cell.glyph.advance - 1 + cell.shift, inkRight});
        sheetWidth += cell.width;
        cells.push_back(std::move(cell));
    }

    ExpoFont font;
    font.sheet = IndexedImage(sheetWidth, height);
    for (int i = 0; i < 256; ++i)
        font.sheet.palette[i] = rgb8(i, i, i);
    int x = 0;
    for (int c = 32; c < 127; ++c) {
        const Cell& cell = cells[size_t(c - 32)];
        font.glyphs.emplace_back(static_cast<unsigned char>(c), x);
        const Mask& m = cell.glyph.mask;
        for (int gy = 0; gy < m.height; ++gy)
            for (int gx = 0; gx < m.width; ++gx) {
                const int sx = x + cell.shift + cell.glyph.left + gx;
                const int sy = baseline - cell.glyph.top + gy;
                if (sx >= x && sx < x + cell.width && sy >= 0 && sy < height)
                    font.sheet.at(sx, sy) = uint8_t(std::max<long>(font.sheet.at(sx, sy), std::lround(m.at(gx, gy) * 255.0f)));
            }
        x += cell.width;
    }
    return font;
}

} // namespace Morvu::assets
