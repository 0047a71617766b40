#pragma once
// The photo gallery: 30 photos paged with Left and Right, each with its
// caption in a box across the lower part of the screen, scrolled with Up and
// Down, hidden and shown again with Space; Escape ends it.
#include "app/PartyData.h"
#include "engine/Font.h"
#include "gfx/Bitmap.h"

#include <array>
#include <cstdint>

namespace Morvu {

class IntroApp;

// The captions as wrapped for the caption window, with their line counts.
struct WrappedCaptions {
    // Wraps every caption with `font` for the caption window of `screen`.
    void wrap(Font& font, Bitmap& screen);

    std::array<std::array<char, CaptionSlotSize>, PhotoCount> text{};
    std::array<int32_t, PhotoCount> lineCount{};
};

class Gallery {
public:
    // Pixels of the 640 x 480 back buffer.
    static constexpr RectI CaptionBox{20, 348, 600, 112};
    static constexpr RectI TextWindow{25, 353, 590, 102};
    static constexpr int32_t VisibleLines = 3;
    // Scroll speeds as fractions of 480 per frame.
    static constexpr float ScrollSpeed = 1.0f / 240;
    static constexpr float ScrollBrake = 1.0f / 2400;
    static constexpr int32_t FullSpeedMs = 200;

    Gallery(IntroApp& app, std::array<Bitmap, PhotoCount>& photos, Texture& captionBox, Font& font,
            const WrappedCaptions& captions);

    // Frames until Escape was read (and its frame presented).
    void run();
    void frame();

    int32_t index = 0;  // the photo on screen
    int32_t shown = -1; // the photo last blitted whole
    bool showText = true;
    float scrollY = 0;     // the caption's cursor y, fraction of 480, 0 or below
    float scrollSpeed = 0; // change of scrollY per frame
    int32_t pressTime = 0;

private:
    void drawPhoto();
    void drawCaption();
    void readKey();
    void scroll();
    void resetScroll();
    // The lowest scrollY of the caption on screen, when it has more lines
    // than the window shows.
    float scrollLimit(int32_t lines) const;

    IntroApp& app_;
    Bitmap& screen_;
    std::array<Bitmap, PhotoCount>& photos_;
    Texture& captionBox_;
    Font& font_;
    const WrappedCaptions& captions_;
};

} // namespace Morvu
