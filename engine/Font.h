#pragma once
// Bitmap fonts: a glyph sheet (one row of glyphs of the sheet's full height)
// and a description of where each character's glyph starts. Text is drawn
// glyph by glyph with scaled blits at a cursor held as fractions of the
// target's size, and can be word-wrapped for a target.
#include "gfx/Bitmap.h"
#include "gfx/Color.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace Morvu {

class FileManager;

// Parameter codes of Font::setParameter.
enum FontParameter : int32_t {
    FontCursorX = 7,
    FontCursorY = 8,
    FontScaleX = 12,
    FontScaleY = 13,
};

class Font {
public:
    static constexpr int16_t NoGlyph = -1;
    static constexpr uint8_t UnsetWidth = 255;

    Font();

    // 7 cursorX, 8 cursorY, 12 scaleX, 13 scaleY; other codes are ignored.
    void setParameter(int32_t code, float value);
    // Index 0 of the 8-bit sheet transparent, 1..255 ramping from the colour
    // with alpha 0 to the colour with its own alpha.
    void setColor(const ColorRGBA& color);
    // Line feeds start a new line (and stop the text once it leaves the
    // target), carriage returns go back to the line start.
    void drawString(const char* text, Bitmap& target);
    void drawChar(unsigned char c, Bitmap& target);
    // The target screen size divides every glyph size: without a positive
    // width and height (a file may leave them out, the application sets
    // them) nothing is drawn and wrapText copies the text unchanged.
    bool hasTargetSize() const { return targetScreenWidth > 0.0f && targetScreenHeight > 0.0f; }
    // Copies `source` into `destination` with line feeds where the text would
    // cross the target's clip edge; writes at most `capacity` bytes including
    // the terminator (the text is cut when it does not fit). Returns the
    // length written. The cursor is left as it was.
    size_t wrapText(const char* source, char* destination, size_t capacity, const Bitmap& target);

    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Texture sheet;
    int32_t direction = 0;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    float targetScreenWidth = 0.0f;
    float targetScreenHeight = 0.0f;
    int16_t glyphX[256];
    uint8_t glyphWidth[256];

private:
    void snapCursor(const Bitmap& target);
    float advance(unsigned char c) const;
};

using PictureLoader = std::function<void(const char* baseName, Bitmap& target)>;

// Reads a font description (".TFT") and loads its sheet through
// `loadPicture` with the same path. Errors end the program (module TFT).
void readFont(const char* path, Font& font, const PictureLoader& loadPicture);
// The same from a file already open for reading; `path` names it in errors
// and is handed to `loadPicture`.
void readFont(std::FILE* file, const char* path, Font& font, const PictureLoader& loadPicture);

// Finds the ".TFT" file with the base name `name` and reads it; the sheet is
// the picture with the same base name. No ".TFT" among the files with that
// base name is the lookup's "File not supported" error.
void loadFont(const FileManager& files, const char* name, Font& font);

} // namespace Morvu
