#include "engine/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Morvu {

Font::Font()
{
    std::fill(std::begin(glyphX), std::end(glyphX), NoGlyph);
    std::fill(std::begin(glyphWidth), std::end(glyphWidth), UnsetWidth);
}

void Font::setParameter(int32_t code, float value)
{
    switch (code) {
    case FontCursorX: cursorX = value; break;
    case FontCursorY: cursorY = value; break;
    case FontScaleX: scaleX = value; break;
    case FontScaleY: scaleY = value; break;
    default: break;
    }
}

void Font::setColor(const ColorRGBA& color)
{
    ColorRGBA clear(0.0f, 0.0f, 0.0f, 0.0f);
    sheet.genPal(0, 0, clear, clear);
    ColorRGBA start(color.r, color.g, color.b, 0.0f);
    sheet.genPal(1, 255, start, color);
}

// The cursor moves onto whole target pixels.
void Font::snapCursor(const Bitmap& target)
{
    // On a target 640 wide, a cursorX of 0.1008 is pixel 64.512, which truncates to 64 and is
    // stored as 0.1.
    float w = float(target.width);
    float h = float(target.height);
    cursorX = std::trunc(w * cursorX) / w;
    cursorY = std::trunc(h * cursorY) / h;
}

// An unset width reads as -1 here, so a character without a glyph advances
// by 0.
float Font::advance(unsigned char c) const
{
    // The added 1 is the same one-pixel gap that drawChar leaves after a glyph: width 9 on a
    // 320-wide screen at scale 1 advances by 10 / 320.
    float w = float(int8_t(glyphWidth[c]));
    return (w + 1.0f) / targetScreenWidth * scaleX;
}

size_t Font::wrapText(const char* source, char* destination, size_t capacity, const Bitmap& target)
{
    if (capacity == 0)
        return 0;
    float keptX = cursorX;
    float keptY = cursorY;
    snapCursor(target);
    const float w = float(target.width);
    const float right = float(target.clip.right);
    const bool measurable = hasTargetSize();
    size_t length = 0;   // destination length
    size_t inserted = 0; // line feeds inserted so far
    size_t lineStart = 0;
    for (size_t i = 0; source[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(source[i]);
        if (c == '\n' || c == '\r') {
            cursorX = 0.0f;
            lineStart = i;
        } else if (measurable) {
            float glyph = float(int8_t(glyphWidth[c]));
            float rightEdge = w * (cursorX + glyph / targetScreenWidth * scaleX) + float(target.viewport.x);
            if (rightEdge < right) {
                cursorX += advance(c);
            } else {
                size_t k = i;
                while (k > lineStart + 1 && source[k - 1] != ' ')
                    --k;
                if (k > lineStart + 1) {
                    // The blank at source k - 1 breaks the line. Every line
                    // feed inserted so far lies before it, since insertions
                    // only happen where no blank precedes on the line.
                    size_t at = k - 1 + inserted;
                    destination[at] = '\n';
                    // The new line's characters in order, then c (float
                    // sums depend on their order).
                    cursorX = 0.0f;
                    for (size_t j = at + 1; j < length; ++j)
                        cursorX += advance(static_cast<unsigned char>(destination[j]));
                    cursorX += advance(c);
                } else if (i > lineStart + 1) {
                    if (length + 2 >= capacity)
                        break;
                    destination[length++] = '\n';
                    ++inserted;
                    cursorX = advance(c);
                }
            }
        }
        if (length + 1 >= capacity)
            break;
        destination[length++] = char(c);
    }
    destination[length] = '\0';
    cursorX = keptX;
    cursorY = keptY;
    return length;
}

} // namespace Morvu
