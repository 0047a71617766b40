#pragma once
// Writer of font descriptions (".TFT"). The glyph sheet is a separate picture
// with the same base name (8-bit indexed with coverage indices, or a
// colour-keyed picture), one row of glyphs of the sheet's full height.
//
// Written: "direction horizontal", "targetscreenwidth", "targetscreenheight",
// an empty line, then one line per glyph: the character in quotes and the x of
// its glyph's left edge. Glyphs must be given from left to right: each glyph
// is as wide as the distance to the next one, and the last reaches the
// sheet's right edge. The characters line feed and carriage return cannot be
// listed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Morvu::writers {

struct FontFile {
    int32_t targetScreenWidth = 640;
    int32_t targetScreenHeight = 480;
    std::vector<std::pair<unsigned char, int32_t>> glyphs;
};

std::string encodeFont(const FontFile& font);
// Throws std::runtime_error naming the file and the reason when it cannot be
// written (see FileOutput.h).
void writeFont(const FontFile& font, const std::filesystem::path& path);

} // namespace Morvu::writers
