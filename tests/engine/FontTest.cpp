#include "engine/Font.h"

#include "tests/support/ScratchFiles.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <string>

namespace Morvu {
namespace {

// The trailing line feed lets a test append its glyph list directly, starting on a line of its
// own.
const char* Header = "direction horizontal\ntargetscreenwidth 640\ntargetscreenheight 480\n";

// Reads a description whose sheet is a `sheetWidth` x 8 picture of `code`.
void readText(Font& font, const std::string& content, uint32_t sheetWidth = 40, int32_t code = 19)
{
    // The callback ignores the picture's name and only creates the sheet. Its width matters to the
    // results: the last glyph listed has no successor, so it extends to the sheet's right edge.
    test::TempDir dir;
    std::string path = dir.write("font.tft", content);
    readFont(path.c_str(), font, [&](const char*, Bitmap& sheet) { sheet.create(sheetWidth, 8, code); });
}

TEST(FontReader, WidthsComeFromTheNextGlyphAndLettersServeBothCases)
{
    for (const char* gap : {"", "\n", "other words\n"}) {
        Font font;
        readText(font, std::string(Header) + gap + "'A' 0\n'B' 10 'D' 25\n");
        SCOPED_TRACE(std::string("between header and list: ") + gap);
        EXPECT_EQ(font.direction, 1);
        EXPECT_FLOAT_EQ(font.targetScreenWidth, 640.0f);
        EXPECT_FLOAT_EQ(font.targetScreenHeight, 480.0f);
        for (char c : {'A', 'a'}) {
            EXPECT_EQ(font.glyphX[int(c)], 0);
            EXPECT_EQ(font.glyphWidth[int(c)], 10);
        }
        // C is not listed, so B runs up to D: 25 - 10 = 15. D is last and takes the rest of the
        // 40-pixel sheet, 40 - 25 = 15.
        for (char c : {'B', 'b'}) {
            EXPECT_EQ(font.glyphX[int(c)], 10);
            EXPECT_EQ(font.glyphWidth[int(c)], 15);
        }
        for (char c : {'D', 'd'}) {
            EXPECT_EQ(font.glyphX[int(c)], 25);
            EXPECT_EQ(font.glyphWidth[int(c)], 15);
        }
        EXPECT_EQ(font.glyphX[int('C')], Font::NoGlyph);
        EXPECT_EQ(font.sheet.drawMode, DrawAlpha);
    }
}

TEST(FontReader, EachCaseListedKeepsItsOwnGlyph)
{
    Font font;
    // With both cases listed, neither letter overwrites the other: 'a' spans 0 to 50 and 'A' 50 to
    // 52. The quote character is itself a valid glyph name, and as the last one it gets 60 - 55 =
    // 5. The different sheet code also selects colour-key drawing instead of alpha.
    readText(font, std::string(Header) + "'a' 0 'A' 50 '7' 52 ''' 55\n", 60, 321);
    EXPECT_EQ(font.glyphX[int('a')], 0);
    EXPECT_EQ(font.glyphWidth[int('a')], 50);
    EXPECT_EQ(font.glyphX[int('A')], 50);
    EXPECT_EQ(font.glyphWidth[int('A')], 2);
    EXPECT_EQ(font.glyphX[int('7')], 52);
    EXPECT_EQ(font.glyphWidth[int('\'')], 5);
    EXPECT_EQ(font.sheet.drawMode, DrawColorKey);
}

TEST(FontReader, GlyphsOutOfOrderOrOutsideTheSheetAreNotDrawn)
{
    Font font;
    // 'x' after 'y' gives 'y' a width of (10 - 66) mod 256 = 200: invisible.
    // 'z' at 75 would reach to 90 on an 80-pixel sheet; 'q' starts past it.
    readText(font, std::string(Header) + "'y' 66 'x' 10 'z' 75 'q' 90\n", 80);
    EXPECT_EQ(font.glyphWidth[int('y')], 200);
    EXPECT_EQ(font.glyphX[int('x')], 10);
    // The width follows list order, not position: the next entry is 'z', so 75 - 10 = 65, which
    // still ends inside the 80-pixel sheet.
    EXPECT_EQ(font.glyphWidth[int('x')], 65);
    EXPECT_EQ(font.glyphX[int('z')], Font::NoGlyph);
    EXPECT_EQ(font.glyphX[int('q')], Font::NoGlyph);
}

TEST(FontReader, BadFilesEndWithTheirError)
{
    test::TempDir dir;
    struct Case {
        const char* content;
    } cases[] = {
        {"direction horizontal\ntargetscreenwidth 640\ntargetscreenheight 480\n"}, // no glyph pair
        {"direction\n'a' 0\n"},
        {"targetscreenwidth\n'a' 0\n"},
        {"direction horizontal\ntargetscreenwidth 640\ntargetscreenheight 480\n'a'\n 5\n"},
    };
    for (const auto& c : cases) {
        std::string path = dir.write("bad.tft", c.content);
        Font font;
        SCOPED_TRACE(c.content);
        EXPECT_FATAL(readFont(path.c_str(), font, [](const char*, Bitmap& s) { s.create(8, 8, Indexed8_8888); }),
                     "Unknown: Bad file data format: " + path);
    }
    std::string path = dir.write("ok.tft", std::string(Header) + "'a' 0\n");
    Font font;
    EXPECT_FATAL(readFont(path.c_str(), font, [](const char*, Bitmap& s) { s.create(8, 8, RGB565); }),
                 "Unknown: Invalid texture format");
    std::string missing = dir.path("missing.tft");
    EXPECT_FATAL(readFont(missing.c_str(), font, {}), "Unknown: File: " + missing + " could not be opened");
}

TEST(FontReader, TargetSizesMayBeLeftOutOrZero)
{
    // The application sets the target size itself before drawing.
    for (const char* header : {"direction horizontal\n", "targetscreenwidth 0\ntargetscreenheight -3\n"}) {
        SCOPED_TRACE(header);
        Font font;
        readText(font, std::string(header) + "'a' 0\n");
        EXPECT_EQ(font.glyphWidth[int('a')], 40);
        EXPECT_FALSE(font.hasTargetSize());
    }
}

// A font whose glyphs are 9 sheet pixels wide, drawn 1:1 on a 100-pixel
// target: every character advances 10 pixels (0.1 of the target).
class WrapText : public ::testing::Test {
protected:
    void SetUp() override
    {
        target.create(100, 50, ARGB8888);
        font.targetScreenWidth = 100.0f;
        font.targetScreenHeight = 50.0f;
        for (int c = 'a'; c <= 'z'; ++c) {
            font.glyphX[c] = 0;
            font.glyphWidth[c] = 9;
        }
        // The blank needs a glyph of its own, since a character without one does not advance the
        // cursor and lines would then hold more than ten characters.
        font.glyphWidth[int(' ')] = 9;
        font.glyphX[int(' ')] = 0;
    }
    std::string wrap(const char* text, size_t capacity = 256)
    {
        // The '#' filling makes a missing terminator visible. The returned length does not count
        // the terminator.
        std::string out(capacity, '#');
        size_t length = font.wrapText(text, out.data(), capacity, target);
        EXPECT_EQ(out[length], '\0');
        return out.substr(0, length);
    }

    Font font;
    Bitmap target;
};

TEST_F(WrapText, BreaksAtTheLastBlankOrInsideAnOverlongWord)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"aaaa bbbb", "aaaa bbbb"},
        {"aaaa bbbb cccc", "aaaa bbbb\ncccc"},
        {"abcdefghijkl", "abcdefghij\nkl"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghij\nklmnopqrst\nuvwxyz"},
        {"aa\nbbbb cccc dddd", "aa\nbbbb cccc\ndddd"},
        {"aaaaaaaaa bbbbbbbbb ccc", "aaaaaaaaa\nbbbbbbbbb\nccc"},
    };
    // Ten characters fill a line. In "aaaa bbbb cccc" the second blank is the tenth, so the first
    // c overflows and that blank is replaced by the line feed. A word without a blank gets a line
    // feed inserted instead, and a line feed already in the text starts the count again.
    for (const auto& c : cases)
        EXPECT_EQ(wrap(c.text), c.expected) << c.text;
}

TEST_F(WrapText, ANewLineMeasuresItsCharactersInOrderThenTheOneThatBrokeIt)
{
    // Float sums depend on their order. Here the cursor after the break
    // before "bbbbc" is (b + b + b + b) + c; with the blank after it, the
    // right edge of the 'd' comes out just below the clip edge (27 pixels of
    // a 150-pixel target) and the 'd' fits. Summed as c + b + b + b + b the
    // cursor is one bit larger, the edge lands on 27 and the blank breaks.
    const std::pair<char, uint8_t> widths[] = {{'a', 4}, {'b', 13}, {'c', 2}, {'d', 3}, {' ', 1}};
    for (const auto& [c, w] : widths)
        font.glyphWidth[uint8_t(c)] = w;
    font.targetScreenWidth = 320.0f;
    font.scaleX = 0.9f;
    target.create(150, 50, ARGB8888);
    target.setClip(0, 0, 27, 50);
    EXPECT_EQ(wrap("a bbbbc d"), "a\nbbbbc d");
}

TEST_F(WrapText, LeavesTheCursorAndRespectsTheCapacity)
{
    font.setParameter(FontCursorX, 0.123f);
    font.setParameter(FontCursorY, 0.456f);
    wrap("aaaa bbbb cccc");
    EXPECT_FLOAT_EQ(font.cursorX, 0.123f);
    EXPECT_FLOAT_EQ(font.cursorY, 0.456f);
    // Started at 0.12 of the width, the line holds only 8 characters.
    EXPECT_EQ(wrap("abcdefghij"), "abcdefgh\nij");
    // The capacity includes the terminator, so 5 leaves room for four characters. With 12, ten
    // letters fit, but line feed, 'k' and terminator would need 13, so the output ends before the
    // line feed rather than with a dangling one.
    font.setParameter(FontCursorX, 0.0f);
    EXPECT_EQ(wrap("abcdefghijkl", 5), "abcd");
    EXPECT_EQ(wrap("abcdefghijkl", 12), "abcdefghij"); // no room for the line feed and more
    EXPECT_EQ(wrap("abc", 1), "");
}

TEST(Font, ParametersAndColourRamp)
{
    Font font;
    font.setParameter(FontScaleX, 2.0f);
    font.setParameter(FontScaleY, 3.0f);
    // An unknown parameter number is ignored; the checks below show that the scales and the cursor
    // keep their values.
    font.setParameter(9, 5.0f);
    EXPECT_FLOAT_EQ(font.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(font.scaleY, 3.0f);
    EXPECT_FLOAT_EQ(font.cursorX, 0.0f);
    font.sheet.create(4, 4, Indexed8_8888);
    // The ramp is written into the sheet's palette, so the sheet has to exist before the colour is
    // set.
    font.setColor(ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
    // Each entry takes four bytes, with red at offset 2 and alpha at offset 3. The colour stays
    // the same along the ramp and only alpha rises.
    const uint8_t* p = font.sheet.palette;
    EXPECT_EQ(p[3], 0);       // entry 0: transparent
    EXPECT_EQ(p[4 + 2], 255); // entry 1: red at alpha 0
    EXPECT_EQ(p[4 + 3], 0);
    EXPECT_EQ(p[255 * 4 + 2], 255);
    EXPECT_GT(p[255 * 4 + 3], 240); // entry 255 close to the full alpha
}

} // namespace
} // namespace Morvu
