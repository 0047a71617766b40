// The texts of the main section and the gallery against the boxes they are
// laid out for, with the data set's font and box picture prepared as the
// intro prepares them: every text stays inside its box, a caption shows whole
// lines where its scroll stops, and the text reads on its box.
#include "app/Gallery.h"
#include "app/PhotoDecoder.h"
#include "app/ScreenLayout.h"
#include "app/TextPages.h"
#include "gfx/FileManager.h"
#include "tests/support/DataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Morvu {
namespace {

using test::InDataFolder;

// Places on the 640 x 480 screen, as the main section draws them.
constexpr RectI NamePlate{16, 40, 450, 120};
constexpr RectI NameStrip{315, 176, 150, 15};

constexpr uint16_t White = 0xFFFF;
constexpr uint16_t Grey = 0x8410; // neither text colour: both show on it

bool inside(const RectI& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

RectI shrunk(const RectI& r, int by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

// The WCAG relative luminance of a pixel as the screen shows it (565
// channels widened by repeating their high bits).
double channelLight(int v8)
{
    const double c = v8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(uint16_t v)
{
    const int r = v >> 11, g = v >> 5 & 0x3F, b = v & 0x1F;
    return 0.2126 * channelLight(r << 3 | r >> 2) + 0.7152 * channelLight(g << 2 | g >> 4) +
           0.0722 * channelLight(b << 3 | b >> 2);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// A 640 x 480 screen of one colour.
struct Canvas {
    explicit Canvas(uint16_t fill)
    {
        bitmap.create(640, 480, RGB565);
        std::fill_n(reinterpret_cast<uint16_t*>(bitmap.pixels), 640 * 480, fill);
    }
    uint16_t at(int x, int y) const { return reinterpret_cast<const uint16_t*>(bitmap.pixels)[y * 640 + x]; }
    Bitmap bitmap;
};

void setViewport(Bitmap& b, const RectI& r) { b.setViewport(r.x, r.y, r.w, r.h); }

// Where text was drawn: the pixels it changed, lighter or darker.
struct Ink {
    std::vector<bool> light = std::vector<bool>(640 * 480), dark = std::vector<bool>(640 * 480);
    void add(const Canvas& drawn, uint16_t background)
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint16_t v = drawn.at(x, y);
                if (v == background)
                    continue;
                (luminance(v) > luminance(background) ? light : dark)[size_t(y * 640 + x)] = true;
            }
    }
};

// The data set's fonts and box picture, loaded and prepared as the intro
// does while the cover shows; the panels built and the captions wrapped.
class PageText : public ::testing::Test {
protected:
    PageText()
    {
        screen_.create(640, 480, RGB565);
        FileManager files;
        for (Font* font : {&white_, &black_}) {
            loadFont(files, "Expo", *font);
            font->sheet.convert(Indexed8_8888);
            font->sheet.drawMode = DrawAlpha;
        }
        white_.setColor(ColorRGBA(1, 1, 1, 1));
        black_.setColor(ColorRGBA(0, 0, 0, 1));
        files.loadPicture("Rectangulo", captionBox_);
        files.loadPicture("Rectangulo", plateBox_);
        captionBox_.drawMode = DrawSubtract;
        plateBox_.drawMode = DrawSubtract;
        captionBox_.prepare(screen_);
        panels_.build(plateBox_, black_, screen_.format);
        captions_.wrap(white_, screen_);
    }

    // The texts of the attendee page for attendee `i` (every attendee for
    // -1), and the group line.
    Ink attendeePageInk(int32_t only = -1)
    {
        std::array<Bitmap, AttendeeCount> portraits; // one pixel of the background: no trace
        for (Bitmap& p : portraits) {
            p.create(1, 1, RGB565);
            *reinterpret_cast<uint16_t*>(p.pixels) = Grey;
        }
        Ink ink;
        for (int32_t i = 0; i < AttendeeCount; ++i) {
            if (only >= 0 && i != only)
                continue;
            Canvas canvas(Grey);
            AttendeePage page;
            page.slot = 0;
            page.chosen = i;
            page.draw(canvas.bitmap, portraits, white_, black_);
            drawGroupLine(white_, canvas.bitmap);
            ink.add(canvas, Grey);
        }
        return ink;
    }

    // Caption `i` in the caption window with its cursor `scrolled` pixels up.
    void drawCaption(Canvas& canvas, size_t i, int32_t scrolled)
    {
        setViewport(canvas.bitmap, Gallery::TextWindow);
        white_.setParameter(FontCursorX, 0);
        // Half a pixel further, so that the cursor's truncation lands on `scrolled`.
        white_.setParameter(FontCursorY, -(float(scrolled) + 0.5f) / ScreenHeight);
        white_.drawString(captions_.text[i].data(), canvas.bitmap);
        canvas.bitmap.setViewport(0, 0, 640, 480);
    }

    // Where a caption's scroll comes to rest: its first lines, and for a long
    // caption its last, where the scroll stops within a step (two pixels) of
    // the limit of (lines - 3) sheet heights.
    std::vector<int32_t> restingScrolls(size_t i) const
    {
        const int32_t lines = captions_.lineCount[i];
        if (lines <= Gallery::VisibleLines)
            return {0};
        const int32_t limit = (lines - Gallery::VisibleLines) * int32_t(white_.sheet.height);
        return {0, limit, limit + 1};
    }

    InDataFolder folder_;
    Bitmap screen_;
    Font white_, black_;
    Texture captionBox_, plateBox_;
    TextPanels panels_;
    WrappedCaptions captions_;
};

TEST_F(PageText, NamesStayInTheirStripAndThePlateTextsInsideThePlate)
{
    const Ink ink = attendeePageInk();
    // The plate's texts clear its edge by two pixels.
    const RectI plateInside = shrunk(NamePlate, 2);
    int light = 0, dark = 0, lightOut = 0, darkOut = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const size_t p = size_t(y * 640 + x);
            light += ink.light[p];
            dark += ink.dark[p];
            lightOut += ink.light[p] && !inside(plateInside, x, y);
            darkOut += ink.dark[p] && !inside(NameStrip, x, y);
        }
    EXPECT_GT(light, 1000);
    EXPECT_GT(dark, 300);
    EXPECT_EQ(lightOut, 0) << "white text off the plate or on its edge";
    EXPECT_EQ(darkOut, 0) << "a name outside its strip";
}

TEST_F(PageText, NamesAreCentredInTheirStrip)
{
    for (int32_t i = 0; i < AttendeeCount; ++i) {
        const Ink ink = attendeePageInk(i);
        int left = 640, right = -1;
        for (size_t p = 0; p < ink.dark.size(); ++p)
            if (ink.dark[p]) {
                left = std::min(left, int(p % 640));
                right = std::max(right, int(p % 640));
            }
        const double middle = (left + right + 1) / 2.0;
        EXPECT_NEAR(middle, NameStrip.x + NameStrip.w / 2.0, 1.0) << attendees[size_t(i)].name << " from " << left;
    }
}

TEST_F(PageText, CaptionsShowWholeLinesWhereTheirScrollRests)
{
    const RectI window = Gallery::TextWindow;
    for (size_t i = 0; i < PhotoCount; ++i)
        for (int32_t scrolled : restingScrolls(i)) {
            SCOPED_TRACE("caption " + std::to_string(i) + " scrolled " + std::to_string(scrolled));
            Canvas canvas(0);
            drawCaption(canvas, i, scrolled);
            // Rows of the window with ink, and the runs of them: the lines shown.
            std::vector<bool> inked(size_t(window.h));
            for (int y = 0; y < window.h; ++y)
                for (int x = window.x; x < window.x + window.w; ++x)
                    inked[size_t(y)] = inked[size_t(y)] || canvas.at(x, window.y + y) != 0;
            int shown = 0;
            for (size_t y = 0; y < inked.size(); ++y)
                shown += inked[y] && (y == 0 || !inked[y - 1]);
            EXPECT_FALSE(inked.front()) << "a line cut at the window's top";
            EXPECT_FALSE(inked.back()) << "a line cut at the window's bottom";
            EXPECT_EQ(shown, std::min(captions_.lineCount[i], Gallery::VisibleLines));
        }
}

TEST_F(PageText, PlateTextsAndNamesReadOnThePlateAtFourToOne)
{
    Canvas page(White);
    placeOnScreen(plateBox_, float(NamePlate.x), float(NamePlate.y), float(NamePlate.w), float(NamePlate.h));
    plateBox_.draw(page.bitmap);
    placeOnScreen(plateBox_, float(NameStrip.x), float(NameStrip.y), float(NameStrip.w), float(NameStrip.h));
    plateBox_.draw(page.bitmap);
    const Ink ink = attendeePageInk();
    double lightest = 0.0, darkest = 1.0; // of the plate under white and under black text
    for (size_t p = 0; p < ink.light.size(); ++p) {
        const double l = luminance(page.at(int(p % 640), int(p / 640)));
        if (ink.light[p])
            lightest = std::max(lightest, l);
        if (ink.dark[p])
            darkest = std::min(darkest, l);
    }
    EXPECT_GE(contrast(1.0, lightest), 4.0) << "white text on the plate, luminance " << lightest;
    EXPECT_GE(contrast(0.0, darkest), 4.0) << "black names on their strip, luminance " << darkest;
}

TEST_F(PageText, PanelTextReadsOnItsPanelAtFourToOne)
{
    // Panel 3 holds the plate alone; the pages' text is where they differ
    // from it. Shown through the 565 screen.
    const Bitmap& plate = panels_.panels[3];
    auto shown = [](const uint8_t* bgra) {
        return uint16_t((bgra[2] & 0xF8) << 8 | (bgra[1] & 0xFC) << 3 | bgra[0] >> 3);
    };
    for (size_t page = 0; page < 3; ++page) {
        SCOPED_TRACE("panel " + std::to_string(page));
        const Bitmap& text = panels_.panels[page];
        double darkest = 1.0;
        int inked = 0;
        for (uint32_t p = 0; p < plate.width * plate.height; ++p)
            if (std::memcmp(text.pixels + 4 * p, plate.pixels + 4 * p, 3) != 0) {
                ++inked;
                darkest = std::min(darkest, luminance(shown(plate.pixels + 4 * p)));
            }
        EXPECT_GT(inked, 1000);
        EXPECT_GE(contrast(0.0, darkest), 4.0) << "luminance " << darkest;
    }
}

TEST_F(PageText, CaptionTextReadsOnTheBoxOverEveryPhoto)
{
    const RectI window = Gallery::TextWindow;
    for (size_t i = 0; i < PhotoCount; ++i) {
        SCOPED_TRACE(photoFiles[i]);
        Bitmap photo;
        decodePhoto(photoFiles[i], photo);
        photo.prepare(screen_);
        Canvas canvas(0);
        photo.blit(canvas.bitmap);
        setViewport(canvas.bitmap, Gallery::CaptionBox);
        captionBox_.draw(canvas.bitmap);
        canvas.bitmap.setViewport(0, 0, 640, 480);
        // Any caption may stand anywhere in the window.
        double lightest = 0.0;
        for (int y = window.y; y < window.y + window.h; ++y)
            for (int x = window.x; x < window.x + window.w; ++x)
                lightest = std::max(lightest, luminance(canvas.at(x, y)));
        EXPECT_GE(contrast(1.0, lightest), 4.0) << "luminance " << lightest;
    }
}

} // namespace
} // namespace Morvu
