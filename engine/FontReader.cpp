// Reader of font descriptions (".TFT"): keyword lines, then pairs of a quoted
// character and the x of its glyph in the sheet, left to right.
#include "engine/Font.h"
#include "engine/TextFile.h"
#include "engine/Tokenizer.h"

#include "gfx/Exception.h"

#include <cctype>
#include <string>

namespace Morvu {

namespace {

bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Runs once over the tokens of one description and fills the font in place. The sheet must already
// be loaded, since its width ends the last glyph and bounds the others.
class FontReader {
public:
    FontReader(const char* path, Font& font, std::FILE* file) : path(path), font(font), tokens(file) {}

    void read();

private:
    [[noreturn]] void badData() { fatalError(ErrorModule::TFT, ErrorCode::BadFileData, path); }
    void expectOnLine(TokenKind wanted);
    void readHeader();
    void readGlyphs();
    void setWidth(int previous, int32_t width);
    void dropGlyphsOutsideTheSheet();
    std::string lowerWord() const;

    const char* path;
    Font& font;
    Tokenizer tokens;
};

std::string FontReader::lowerWord() const
{
    std::string word(tokens.text, size_t(tokens.textLength));
    for (char& c : word)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// The current token counts, so a caller that wants a Word after a keyword has to step past the
// keyword first; one that wants an Integer need not.
void FontReader::expectOnLine(TokenKind wanted)
{
    while (tokens.kind != wanted) {
        if (tokens.kind == TokenKind::EndOfLine || tokens.kind == TokenKind::EndOfFile)
            badData();
        tokens.next();
    }
}

void FontReader::readHeader()
{
    // The first token that is not a word ends the header. Lines with an unknown keyword are
    // skipped, and an absent keyword leaves the font's field as it was.
    while (tokens.kind == TokenKind::Word) {
        std::string keyword = lowerWord();
        if (keyword == "direction") {
            tokens.next();
            expectOnLine(TokenKind::Word);
            font.direction = lowerWord() == "horizontal" ? 1 : 2;
        } else if (keyword == "targetscreenwidth") {
            expectOnLine(TokenKind::Integer);
            font.targetScreenWidth = float(tokens.intValue);
        } else if (keyword == "targetscreenheight") {
            expectOnLine(TokenKind::Integer);
            font.targetScreenHeight = float(tokens.intValue);
        }
        tokens.skipLine();
    }
}

// A letter's width also serves the other case unless that case has its own.
void FontReader::setWidth(int previous, int32_t width)
{
    uint8_t w = uint8_t(width);
    if (isLetter(previous)) {
        for (int form : {std::toupper(previous), std::tolower(previous)})
            if (font.glyphWidth[form] == Font::UnsetWidth)
                font.glyphWidth[form] = w;
    }
    // With 'a' read first at width 10 and 'A' later at 12, the first call sets both forms to 10
    // and the second changes only 'A'.
    font.glyphWidth[previous] = w;
}

// A glyph's width is known only once the next pair gives its right end, so each pass stores the
// position of c and the width of the character before it. Glyphs at 0 and 12 make the first one 12
// wide.
void FontReader::readGlyphs()
{
    int32_t previousX = -1;
    int previous = 0;
    bool anyPair = false;
    tokens.setQuoteMode(true);
    for (;;) {
        while (tokens.kind != TokenKind::Char && tokens.kind != TokenKind::EndOfFile)
            tokens.next();
        if (tokens.kind == TokenKind::EndOfFile)
            break;
        int c = tokens.charValue;
        tokens.next();
        expectOnLine(TokenKind::Integer);
        int32_t x = tokens.intValue;
        anyPair = true;
        // Positions outside what glyphX can hold are no glyph at all.
        int16_t stored = (x >= 0 && x <= INT16_MAX) ? int16_t(x) : Font::NoGlyph;
        if (isLetter(c)) {
            for (int form : {std::toupper(c), std::tolower(c)})
                if (font.glyphX[form] == Font::NoGlyph)
                    font.glyphX[form] = stored;
        }
        font.glyphX[c] = stored;
        // Unsigned subtraction wraps where extreme positions from the file would overflow a signed
        // one.
        if (previousX != -1)
            setWidth(previous, int32_t(uint32_t(x) - uint32_t(previousX)));
        previousX = x;
        previous = c;
    }
    if (!anyPair)
        badData();
    // No pair follows the last glyph, so it runs to the sheet's right edge.
    setWidth(previous, int32_t(font.sheet.width - uint32_t(previousX)));
}

// A glyph that starts outside the sheet or would read pixels beyond its edge
// is dropped, width included, so that wrapping measures it as no glyph too.
void FontReader::dropGlyphsOutsideTheSheet()
{
    for (int c = 0; c < 256; ++c) {
        if (font.glyphX[c] < 0)
            continue;
        uint32_t x = uint32_t(font.glyphX[c]);
        // drawChar skips widths of 128 and more, so for these only the start is checked. On a
        // 256-pixel sheet, a glyph at 250 with width 10 would end at 260 and is dropped.
        bool visible = font.glyphWidth[c] < 128;
        if (x >= font.sheet.width || (visible && x + font.glyphWidth[c] > font.sheet.width)) {
            font.glyphX[c] = Font::NoGlyph;
            font.glyphWidth[c] = Font::UnsetWidth;
        }
    }
}

void FontReader::read()
{
    tokens.next();
    readHeader();
    readGlyphs();
    dropGlyphsOutsideTheSheet();
}

} // namespace

void readFont(const char* path, Font& font, const PictureLoader& loadPicture)
{
    TextFile file(path, "rt");
    if (!file)
        fatalError(ErrorModule::TFT, ErrorCode::FileNotOpened, path);
    readFont(file.get(), path, font, loadPicture);
}

void readFont(std::FILE* file, const char* path, Font& font, const PictureLoader& loadPicture)
{
    loadPicture(path, font.sheet);
    // A sheet whose format is none of these four ends the program before any of the description is
    // read.
    switch (font.sheet.format.code) {
    case 18:
    case 321: font.sheet.drawMode = DrawColorKey; break;
    case 19:
    case 385: font.sheet.drawMode = DrawAlpha; break;
    default: fatalError(ErrorModule::TFT, ErrorCode::Custom, "Invalid texture format");
    }
    FontReader(path, font, file).read();
}

} // namespace Morvu
