// Drawing text: one scaled blit of the sheet per glyph.
#include "engine/Font.h"

#include <cmath>
#include <cstdint>

namespace Morvu {

namespace {

// 16.16 fixed point, truncated; values beyond the 32-bit range saturate
// (they are far off any target anyway).
int32_t toFixed(float value)
{
    float scaled = value * 65536.0f;
    // The negated comparison lets a NaN into this branch too, where it becomes 0. Within the
    // range, 1.5 gives 98304.
    if (!(scaled > -2147483648.0f))
        return scaled != scaled ? 0 : INT32_MIN;
    if (scaled >= 2147483647.0f)
        return INT32_MAX;
    return int32_t(scaled);
}

} // namespace

void Font::drawChar(unsigned char c, Bitmap& target)
{
    int32_t x0 = glyphX[c];
    uint32_t w = glyphWidth[c];
    // Without a drawable glyph the cursor stays put. UnsetWidth is 255, so it fails the width
    // test.
    if (x0 < 0 || w >= 128 || !hasTargetSize())
        return;
    float width = float(target.width);
    float height = float(target.height);
    sheet.setRect(SourceRect, x0 << 16, 0, int32_t(w << 16), int32_t(sheet.height << 16));
    // A 16-pixel glyph with a target screen width of 640 covers 32 pixels on a 1280-pixel target
    // at scale 1.
    sheet.setRect(DestRect, toFixed(width * cursorX + float(target.viewport.x)),
                  toFixed(height * cursorY + float(target.viewport.y)),
                  toFixed(width * (float(w) / targetScreenWidth) * scaleX),
                  toFixed(height * (float(sheet.height) / targetScreenHeight) * scaleY));
    sheet.draw(target);
    // The step leaves one sheet pixel between glyphs and has to match advance, by which wrapText
    // measures the line.
    cursorX += float(w + 1) / targetScreenWidth * scaleX;
}

void Font::drawString(const char* text, Bitmap& target)
{
    // Snapping comes before the size check, so the cursor moves onto whole pixels even when
    // nothing is drawn.
    snapCursor(target);
    if (!hasTargetSize())
        return;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            cursorX = 0.0f;
            cursorY += float(sheet.height + 1) / targetScreenHeight * scaleY;
            if (cursorY > 1.0f)
                return;
        } else if (*p == '\r') {
            cursorX = 0.0f;
        } else {
            drawChar(static_cast<unsigned char>(*p), target);
        }
    }
}

} // namespace Morvu
