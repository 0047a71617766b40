/*
 * Builds the font's text in memory, a header and then one line per glyph, before writing it.
 */
#include "tools/writers/FontWriter.h"

#include "tools/writers/FileOutput.h"

#include <stdexcept>

namespace Morvu::writers {

std::string encodeFont(const FontFile& font)
{
    std::string out = "direction horizontal\n";
    out += "targetscreenwidth " + std::to_string(font.targetScreenWidth) + "\n";
    out += "targetscreenheight " + std::to_string(font.targetScreenHeight) + "\n\n";
    for (const auto& [c, x] : font.glyphs) {
        // Each glyph stands literally between quotes on its own line, so a line break would split
        // its entry in two.
        if (c == '\n' || c == '\r')
            throw std::invalid_argument("a font cannot list line breaks");
        out += '\'';
        out += char(c);
        out += "' " + std::to_string(x) + "\n";
    }
    return out;
}

void writeFont(const FontFile& font, const std::filesystem::path& path)
{
    writeFile(encodeFont(font), path);
}

} // namespace Morvu::writers
