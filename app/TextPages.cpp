/*
 * Draws the main section's texts from pixel positions turned into fractions of the target, with
 * font scales that stay set until changed. The attendee page needs begin once, then update before
 * draw in each frame, because draw reads the slot and the person that update left. The panels are
 * painted once by build, which must precede their first draw; after that they are only copied or
 * mixed.
 */
#include "app/TextPages.h"

#include "app/Effects.h"
#include "app/ScreenLayout.h"
#include "platform/Random.h"

#include <initializer_list>
#include <string>

namespace Morvu {
namespace {

// Draws `text` with its cursor at pixel (x, y) of a `width` x `height` target.
void drawAt(Font& font, Bitmap& target, const char* text, float x, float y, float width, float height)
{
    // The font takes its cursor as a fraction of the target: y 150 of 480 becomes 0.3125.
    font.setParameter(FontCursorX, x / width);
    font.setParameter(FontCursorY, y / height);
    font.drawString(text, target);
}

void drawOnScreen(Font& font, Bitmap& target, const char* text, float x, float y)
{
    drawAt(font, target, text, x, y, ScreenWidth, ScreenHeight);
}

void setScale(Font& font, float scale)
{
    font.setParameter(FontScaleX, scale);
    font.setParameter(FontScaleY, scale);
}

struct PanelLine {
    const char* text;
    float y; // pixels of the panel
};

void drawPanelLines(Font& font, Bitmap& panel, std::initializer_list<PanelLine> lines)
{
    for (const PanelLine& line : lines)
        drawAt(font, panel, line.text, 9.6f, line.y, float(TextPanels::Width), float(TextPanels::Height));
}

} // namespace

// The scale goes back to 1 because the same white font later writes the attendee headings, and
// AttendeePage::draw sets the scale of the black font only.
void drawGroupLine(Font& font, Bitmap& target)
{
    setScale(font, 0.3f);
    drawOnScreen(font, target, "K O R V A L D", 19, 150);
    setScale(font, 1.0f);
}

// --- attendee page ---------------------------------------------------------------

void AttendeePage::begin()
{
    shownCount.fill(0);
    lastSlot = -1;
    slot = -1;
    platform::seedRandomWithTime();
}

// The window follows from t alone, so dropped frames cannot make the page drift. At t 44000 the
// offset is 1129 ms, which gives window 1; at 43561 it is exactly 690 and no window is open.
void AttendeePage::update(int32_t t)
{
    slot = -1;
    // Windows are open at both ends: a frame on a boundary belongs to none.
    auto windowOf = [t](int32_t start, int32_t count) {
        if (t <= start || t >= start + WindowMs * count || (t - start) % WindowMs == 0)
            return -1;
        return (t - start) / WindowMs;
    };
    int32_t limit = 0;
    int32_t k = windowOf(FirstPassStart, FirstPassWindows);
    if (k < 0) {
        // The first pass lasts 19 * 690 ms and ends at 55981, just where the second begins. Limit
        // 1 lets those already shown once come up again.
        k = windowOf(SecondPassStart, SecondPassWindows);
        limit = 1;
    }
    if (k < 0)
        return;
    slot = k;
    // Only the first frame seen in a window picks someone; later frames keep the choice. The
    // second pass counts from 0 again, which still differs from the 18 left by the first pass's
    // last window.
    if (lastSlot != k) {
        choose(limit);
        lastSlot = k;
    }
}

void AttendeePage::choose(int32_t limit)
{
    // A pass never asks for more attendees than its limit leaves, so the
    // draws always end.
    int32_t r;
    // With limit 0 nobody returns within the first pass. A twentieth choice there would find no
    // candidate and loop forever, so that pass must not have more windows than there are
    // attendees.
    do
        r = platform::nextRandom() % AttendeeCount;
    while (shownCount[size_t(r)] > limit);
    ++shownCount[size_t(r)];
    chosen = r;
}

void AttendeePage::draw(Bitmap& target, std::array<Bitmap, AttendeeCount>& portraits, Font& whiteFont,
                        Font& blackFont)
{
    if (slot >= 0) {
        Bitmap& portrait = portraits[size_t(chosen)];
        // Anchored at its bottom centre.
        placeOnScreen(portrait, 544, 216, float(portrait.width), float(portrait.height));
        portrait.blit(target);
    }
    setScale(blackFont, 1.0f);
    if (slot < 0)
        return;
    drawOnScreen(whiteFont, target, "LA GENTE", 287, 39);
    drawOnScreen(whiteFont, target, "QUE", 397, 71);
    drawOnScreen(whiteFont, target, "ASISTIO A", 280, 106);
    drawOnScreen(whiteFont, target, "LA PARTY", 288, 140);
    const Attendee& attendee = attendees[size_t(chosen)];
    drawOnScreen(blackFont, target, attendee.name, float(attendee.nameX), 172);
}

// --- text panels -------------------------------------------------------------------

void TextPanels::build(Texture& plateBox, Font& font, const ColorFormat& screenFormat)
{
    plateBox.convert(Indexed8_8888);
    for (size_t i = 0; i < 4; ++i) {
        panels[i].create(Width, Height, ARGB8888);
        panels[i].clear(ColorRGBA(1, 1, 1, 1));
        plateBox.draw(panels[i]);
    }
    Bitmap& onScreen = panels[4];
    onScreen.create(Width, Height, screenFormat);
    placeOnScreen(onScreen, 16, 252, Width, Height);

    // The font measures its cursor and glyphs against the panel for now.
    const float keptWidth = font.targetScreenWidth;
    const float keptHeight = font.targetScreenHeight;
    font.targetScreenWidth = float(Width);
    font.targetScreenHeight = float(Height);
    drawPanelLines(font, panels[0], {{"01.    garaje", 7.2f},
                                     {"20.   sceners", 36.0f},
                                     {"02. ordenatas", 64.8f},
                                     {"Polish - Style", 127.2f},
                                     {"Parties Rulezz!!", 160.8f}});
    const float creditY[CreditCount] = {12.0f, 40.8f, 69.6f, 98.4f, 127.2f, 156.0f};
    for (size_t i = 0; i < CreditCount; ++i) {
        const std::string line = std::string(credits[i].label) + credits[i].name;
        drawPanelLines(font, panels[1], {{line.c_str(), creditY[i]}});
    }
    // This scale is not undone: the font leaves build at 0.65, and its next user must set its own.
    setScale(font, 0.65f);
    drawPanelLines(font, panels[2], {{"left y right:", 12.0f},
                                     {" . cambiar de foto", 40.8f},
                                     {"arriba y abajo:", 69.6f},
                                     {" . scrollear el texto", 98.4f},
                                     {"Espacio: Ocultar texto", 127.2f},
                                     {"Escape: Salir", 156.0f}});
    font.targetScreenWidth = keptWidth;
    font.targetScreenHeight = keptHeight;
    plateBox.convert(Indexed8_565);
}

void TextPanels::draw(int32_t t, Bitmap& target)
{
    // A cross-fade's weight runs from 0 to 1 over 2000 ms, so t 40300 gives 0.5. The comparisons
    // are strict: a frame at exactly 39300 draws no panel.
    if (t > 32300 && t < 39300)
        show(0, target);
    else if (t > 39300 && t < 41300)
        crossFade(0, 1, float((t - 39300) * 0.0005), target);
    else if (t > 41300 && t < 52300)
        show(1, target);
    else if (t > 52300 && t < 54300)
        crossFade(1, 2, float((t - 52300) * 0.0005), target);
    else if (t > 54300)
        show(2, target);
}

void TextPanels::show(int32_t page, Bitmap& target)
{
    // panels[4] has the screen's pixel format and the place set in build, so each page shown
    // passes through it and overwrites the one before.
    panels[size_t(page)].convertInto(panels[4]);
    panels[4].blit(target);
}

void TextPanels::crossFade(int32_t from, int32_t to, float weight, Bitmap& target)
{
    // The mix is built in panels[3], so the outgoing page stays intact for the following frames of
    // the fade.
    panels[size_t(from)].blit(panels[3]);
    CrossFade(panels[3], panels[size_t(to)], weight);
    show(3, target);
}

} // namespace Morvu
