#pragma once
// The main section's texts: the group line, the attendee page (a portrait and
// a name in 29 time windows, chosen at random without repeats) and the three
// text panels that follow one another with cross-fades.
#include "app/PartyData.h"
#include "engine/Font.h"
#include "gfx/Bitmap.h"

#include <array>
#include <cstdint>

namespace Morvu {

// "K O R V A L D" small in the name plate's corner, with `font` at scale 0.3.
void drawGroupLine(Font& font, Bitmap& target);

class AttendeePage {
public:
    static constexpr int32_t FirstPassStart = 42871;
    static constexpr int32_t SecondPassStart = 55981;
    static constexpr int32_t WindowMs = 690;
    static constexpr int32_t FirstPassWindows = AttendeeCount;
    static constexpr int32_t SecondPassWindows = 10;

    // Nobody shown yet; seeds the random generator with the present time.
    void begin();
    // Finds the window of `t` (slot -1 outside every window, also exactly on
    // a boundary) and chooses the next attendee when a new window opened.
    void update(int32_t t);
    // The portrait and the texts of the chosen attendee, when in a window.
    void draw(Bitmap& target, std::array<Bitmap, AttendeeCount>& portraits, Font& whiteFont, Font& blackFont);

    std::array<int32_t, AttendeeCount> shownCount{};
    int32_t lastSlot = -1;
    int32_t slot = -1;
    int32_t chosen = 0;

private:
    // Draws until an attendee shown at most `limit` times comes up.
    void choose(int32_t limit);
};

class TextPanels {
public:
    static constexpr int32_t Width = 270;
    static constexpr int32_t Height = 194;

    // Paints the three pages onto the plate (which ends converted for the
    // screen) with `font` switched to the panel's size for the time.
    void build(Texture& plateBox, Font& font, const ColorFormat& screenFormat);
    // The panel of the moment, cross-faded between pages, onto `target`.
    void draw(int32_t t, Bitmap& target);

    // 0-2 the pages (ARGB8888), 3 the cross-fade's work page, 4 the page in
    // the screen's format with its place on the screen.
    std::array<Bitmap, 5> panels;

private:
    void show(int32_t page, Bitmap& target);
    void crossFade(int32_t from, int32_t to, float weight, Bitmap& target);
};

} // namespace Morvu
