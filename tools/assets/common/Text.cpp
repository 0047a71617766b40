/*
 * Turns characters and lines of text into coverage masks through FreeType. The constructor opens
 * one library and one face and fixes the pixel size and load flags that later glyph() calls share.
 * width() walks a string with glyph() to find how far the ink reaches; line() allocates a mask of
 * that width and repeats the walk with the same pen steps, so the two loops must stay in step.
 */
#include "tools/assets/common/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Morvu::assets {

struct Typeface::State {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Int32 loadFlags = 0;
};

namespace {
[[noreturn]] void fail(const char* what, const char* path)
{
    std::fprintf(stderr, "ulvane-assets: %s: %s\n", what, path);
    std::exit(1);
}
} // namespace

Typeface::Typeface(const char* path, int pixelSize, Hinting hinting) : state(new State)
{
    // FT_LOAD_RENDER makes a load leave a finished coverage bitmap in the face's slot, which
    // glyph() reads.
    state->loadFlags = FT_LOAD_RENDER | (hinting == Hinting::Crisp ? FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_NORMAL
                                                                   : FT_LOAD_TARGET_LIGHT);
    if (FT_Init_FreeType(&state->library) != 0)
        fail("cannot start FreeType", path);
    if (FT_New_Face(state->library, path, 0, &state->face) != 0)
        fail("cannot open font", path);
    if (FT_Set_Pixel_Sizes(state->face, 0, FT_UInt(pixelSize)) != 0)
        fail("cannot size font", path);
}

Typeface::~Typeface()
{
    // The face belongs to the library, so it goes first.
    FT_Done_Face(state->face);
    FT_Done_FreeType(state->library);
    delete state;
}

GlyphImage Typeface::glyph(char c) const
{
    GlyphImage out;
    FT_Face face = state->face;
    // The cast keeps bytes above 127 from turning negative. A failed load returns zero metrics, so
    // the pen then moves by the tracking alone.
    if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(c)), state->loadFlags) != 0)
        return out;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    out.mask = Mask(int(bitmap.width), int(bitmap.rows));
    for (int y = 0; y < int(bitmap.rows); ++y)
        for (int x = 0; x < int(bitmap.width); ++x)
            out.mask.at(x, y) = float(bitmap.buffer[y * bitmap.pitch + x]) / 255.0f;
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    // Advances are in 64ths of a pixel and round to nearest: 672 (10.5) gives 11.
    out.advance = int((face->glyph->advance.x + 32) >> 6);
    return out;
}

int Typeface::ascender() const { return int((state->face->size->metrics.ascender + 63) >> 6); }
int Typeface::descender() const { return int((-state->face->size->metrics.descender + 63) >> 6); }

int Typeface::width(const std::string& text, int tracking) const
{
    int pen = 0, right = 0;
    for (char c : text) {
        const GlyphImage g = glyph(c);
        // Ink can reach past the advance, so its right edge is tracked separately from the pen.
        right = std::max(right, pen + g.left + g.mask.width);
        pen += g.advance + tracking;
    }
    // No tracking counts after the last glyph: two advances of 10 with tracking 2 give 22, not 24.
    return std::max(right, pen - tracking);
}

TextLine Typeface::line(const std::string& text, int tracking) const
{
    TextLine out;
    out.baseline = ascender();
    out.mask = Mask(std::max(1, width(text, tracking)), ascender() + descender());
    int pen = 0;
    for (char c : text) {
        const GlyphImage g = glyph(c);
        out.mask.add(g.mask, pen + g.left, out.baseline - g.top);
        pen += g.advance + tracking;
    }
    return out;
}

} // namespace Morvu::assets
