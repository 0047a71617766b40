#pragma once
// Anti-aliased text drawn at build time with FreeType from the DejaVu faces.
#include "tools/assets/common/Image.h"

#include <string>

namespace Morvu::assets {

inline constexpr const char* SansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* Sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One glyph's coverage and metrics, in whole pixels.
struct GlyphImage {
    Mask mask;
    int left = 0;    // from the pen position to the mask's first column
    int top = 0;     // from the baseline up to the mask's first row
    int advance = 0; // pen step to the next glyph
};

// A line of text: coverage and the row of its baseline inside the mask.
struct TextLine {
    Mask mask;
    int baseline = 0;
};

// How glyph outlines are fitted to the pixel grid: `Light` only moves
// heights onto whole rows; `Crisp` also snaps the stems to whole columns, so
// they come out as solid columns with no grey edge.
enum class Hinting { Light, Crisp };

class Typeface {
public:
    // Ends the generator with a message when the face cannot be opened.
    Typeface(const char* path, int pixelSize, Hinting hinting = Hinting::Light);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    GlyphImage glyph(char c) const;
    // Ascender and descender of the face at this size (descender positive).
    int ascender() const;
    int descender() const;
    // The whole line, its mask as tall as ascender + descender; `tracking` is
    // extra space after every glyph, in pixels.
    TextLine line(const std::string& text, int tracking = 0) const;
    int width(const std::string& text, int tracking = 0) const;

private:
    struct State;
    State* state;
};

} // namespace Morvu::assets
