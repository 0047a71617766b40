// Reads arbitrary bytes as a font description (the first byte chooses the
// sheet's width and format), then wraps and draws text with it.
#include "engine/Font.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is taken for the sheet, so an empty input has nothing to choose with.
    if (size < 1)
        return 0;
    // The low seven bits give a width of 1 to 128 and the top bit picks the format: 0x85 gives
    // width 6 and code 321.
    const uint32_t sheetWidth = 1 + data[0] % 128;
    const int32_t code = (data[0] & 0x80) ? 321 : 19;
    return Morvu::fuzz::readAsFile(data + 1, size - 1, [&](std::FILE* file) {
        Morvu::Font font;
        // The sheet name is ignored and the picture made in memory, so the input cannot name a
        // file to open.
        Morvu::readFont(file, "fuzz.tft", font, [&](const char*, Morvu::Bitmap& sheet) {
            sheet.create(sheetWidth, 6, code);
            sheet.clear(uint32_t(1));
        });
        if (code == 19)
            font.setColor(Morvu::ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
        Morvu::Bitmap target;
        target.create(64, 32, 385);
        const char* text = "The quick brown fox\njumps over\rthe lazy dog 0123456789 'ABC' xyz";
        // The text takes 65 bytes with its terminator, which leaves 31 for whatever wrapping adds.
        char wrapped[96];
        font.wrapText(text, wrapped, sizeof wrapped, target);
        font.setParameter(Morvu::FontCursorX, 0.25f);
        font.drawString(wrapped, target);
        font.setParameter(Morvu::FontScaleX, 3.0f);
        font.setParameter(Morvu::FontCursorY, 0.9f);
        font.drawString(text, target);
    });
}
