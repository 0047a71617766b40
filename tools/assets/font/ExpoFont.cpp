#include "tools/assets/font/ExpoFont.h"

#include "tools/assets/common/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Morvu::assets {
namespace {

// At this size the face's capitals and ascenders are both 12 rows tall after
// hinting, so names with and without ascenders sit alike in their strip.
constexpr int FaceSize = 16;
constexpr int CapitalRows = 12;

bool isCapital(int c) { return c >= 'A' && c <= 'Z'; }

struct Cell {
    GlyphImage glyph;
    int inkX;   // the cell column of the ink's first column
    int width;  // the cell's columns
    int bottom; // rows from here down stay empty
};

// The Q's tail ends one row below the baseline: a name's strip has no room
// for more.
int inkBottom(int c) { return c == 'Q' ? ExpoBaseline + 1 : ExpoSheetHeight; }

// The cell as it goes into the sheet.
Mask cellImage(const Cell& cell)
{
    Mask out(cell.width, ExpoSheetHeight);
    const int bottom = cell.bottom;
    const Mask& m = cell.glyph.mask;
    for (int gy = 0; gy < m.height; ++gy)
        for (int gx = 0; gx < m.width; ++gx) {
            const int x = cell.inkX + gx, y = ExpoBaseline - cell.glyph.top + gy;
            if (x >= 0 && x < cell.width && y >= 0 && y < bottom)
                out.at(x, y) = std::max(out.at(x, y), m.at(gx, gy));
        }
    return out;
}

// The small group line draws the capitals at 0.3 of their size with
// nearest-neighbour sampling: of every three or four sheet pixels one is
// shown, starting half a pixel into the glyph, across and down alike.
std::vector<int> groupLineSamples(int length)
{
    const double shown = std::trunc(double(length) * 0.3 * 65536.0) / 65536.0;
    const double step = double(length) / shown;
    std::vector<int> samples;
    for (int k = 0; k < int(std::lround(shown)); ++k)
        samples.push_back(std::min(int(0.5 + double(k) * step), length - 1));
    return samples;
}

// The sheet rows the group line shows of the capitals (rows 6 to 17).
std::vector<int> groupLineCapitalRows()
{
    std::vector<int> rows = groupLineSamples(ExpoSheetHeight);
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](int y) { return y < ExpoBaseline - CapitalRows || y >= ExpoBaseline; }),
               rows.end());
    return rows;
}

bool inked(float coverage) { return coverage >= 0.5f; }

// Strokes crossed along a row of the cell, at the given columns.
int strokes(const Mask& cell, int row, const std::vector<int>& columns)
{
    int count = 0;
    bool inside = false;
    for (int x : columns) {
        const bool ink = inked(cell.at(x, row));
        count += ink && !inside;
        inside = ink;
    }
    return count;
}

// How badly the group line shows a capital's cell: every stroke that a
// shown row of the glyph crosses but its samples miss (or merge), and a
// little for every sample caught on a grey edge.
float groupLineFault(const Mask& cell)
{
    const std::vector<int> samples = groupLineSamples(cell.width);
    std::vector<int> all(size_t(cell.width));
    for (int x = 0; x < cell.width; ++x)
        all[size_t(x)] = x;
    float fault = 0.0f;
    for (int row : groupLineCapitalRows()) {
        fault += float(std::abs(strokes(cell, row, all) - strokes(cell, row, samples)));
        for (int x : samples)
            fault += 0.25f * std::min(cell.at(x, row), 1.0f - cell.at(x, row));
    }
    return fault;
}

// Moves a capital's ink and its cell's left edge by a column either way (the
// right edge stays, and with it the space to the next glyph) when the group
// line then shows more of its strokes.
void fitToGroupLine(Cell& cell)
{
    Cell best = cell;
    float fault = groupLineFault(cellImage(cell));
    for (int move : {-1, 1}) {
        Cell moved = cell;
        moved.inkX += move;
        moved.width += move;
        if (moved.inkX < 0)
            continue;
        const float f = groupLineFault(cellImage(moved));
        if (f < fault - 0.5f) {
            fault = f;
            best = moved;
        }
    }
    cell = best;
}

} // namespace

ExpoFont paintExpoFont()
{
    const Typeface face(SansBold, FaceSize, Hinting::Crisp);
    std::vector<Cell> cells;
    int sheetWidth = 0;
    for (int c = 32; c < 127; ++c) {
        Cell cell{face.glyph(char(c)), 0, 0, inkBottom(c)};
        // The drawing adds one sheet pixel after every glyph, so a cell is one
        // pixel narrower than the advance, widened where the ink overhangs.
        const int shift = std::max(0, -cell.glyph.left);
        cell.inkX = shift + cell.glyph.left;
        cell.width = std::max({1, cell.glyph.advance - 1 + shift, cell.inkX + cell.glyph.mask.width});
        if (isCapital(c))
            fitToGroupLine(cell);
        sheetWidth += cell.width;
        cells.push_back(std::move(cell));
    }

    ExpoFont font;
    font.sheet = IndexedImage(sheetWidth, ExpoSheetHeight);
    for (int i = 0; i < 256; ++i)
        font.sheet.palette[i] = rgb8(i, i, i);
    int x = 0;
    for (int c = 32; c < 127; ++c) {
        const Cell& cell = cells[size_t(c - 32)];
        font.glyphs.emplace_back(static_cast<unsigned char>(c), x);
        const Mask image = cellImage(cell);
        for (int y = 0; y < image.height; ++y)
            for (int cx = 0; cx < image.width; ++cx)
                font.sheet.at(x + cx, y) = uint8_t(std::lround(image.at(cx, y) * 255.0f));
        x += cell.width;
    }
    return font;
}

} // namespace Morvu::assets
