/*
 * Shows the captioned photos frame by frame until Escape is the current key. A frame blits the
 * photo, lays the caption over it, then reads at most one key and moves the scroll, so a key
 * changes the picture from the next frame on. WrappedCaptions must have been filled beforehand:
 * its texts are drawn as they stand, and its line counts decide how far a caption scrolls.
 */
#include "app/Gallery.h"

#include "app/IntroApp.h"
#include "app/ScreenLayout.h"
#include "platform/DisplayConsole.h"
#include "platform/Keys.h"

#include <algorithm>

namespace Morvu {
namespace {

void setViewport(Bitmap& bitmap, const RectI& r)
{
    bitmap.setViewport(r.x, r.y, r.w, r.h);
}

} // namespace

void WrappedCaptions::wrap(Font& font, Bitmap& screen)
{
    setViewport(screen, Gallery::TextWindow);
    for (size_t i = 0; i < PhotoCount; ++i) {
        font.setParameter(FontCursorX, 0);
        font.wrapText(photoCaptions[i], text[i].data(), text[i].size(), screen);
        // Counts line breaks up to the terminating zero, so "a\nb" gives 2 and an empty caption
        // still gives 1.
        lineCount[i] = 1 + int32_t(std::count(text[i].begin(), std::find(text[i].begin(), text[i].end(), '\0'), '\n'));
    }
    // Back to the full screen, since later drawing would otherwise stay in the text window.
    screen.setViewport(0, 0, int32_t(screen.width), int32_t(screen.height));
}

Gallery::Gallery(IntroApp& app, std::array<Bitmap, PhotoCount>& photos, Texture& captionBox, Font& font,
                 const WrappedCaptions& captions)
    : app_(app), screen_(app.backBuffer), photos_(photos), captionBox_(captionBox), font_(font), captions_(captions)
{
}

void Gallery::run()
{
    // Tested before the first frame, so an Escape already in currentKey ends the gallery undrawn.
    while (app_.currentKey != platform::VirtualKey::Escape)
        frame();
}

void Gallery::frame()
{
    drawPhoto();
    if (showText)
        drawCaption();
    readKey();
    scroll();
    // drawCaption leaves the text window as the viewport, while the next photo needs the whole
    // screen.
    screen_.setViewport(0, 0, int32_t(screen_.width), int32_t(screen_.height));
    app_.present();
}

void Gallery::drawPhoto()
{
    // The whole photo only when it changed; otherwise only the caption box
    // is restored, through the clip.
    if (index != shown)
        shown = index;
    else
        screen_.setClip(CaptionBox.x, CaptionBox.y, CaptionBox.w, CaptionBox.h);
    photos_[size_t(index)].blit(screen_);
}

void Gallery::drawCaption()
{
    setViewport(screen_, CaptionBox);
    captionBox_.draw(screen_);
    setViewport(screen_, TextWindow);
    font_.setParameter(FontCursorX, 0);
    font_.setParameter(FontCursorY, scrollY);
    font_.drawString(captions_.text[size_t(index)].data(), screen_);
}

void Gallery::readKey()
{
    if (!platform::keyWaiting(app_.console))
        return;
    app_.currentKey = app_.readKey();
    switch (app_.currentKey) {
    // At either end the photo stays, but the scroll is reset all the same.
    case platform::VirtualKey::Left:
        index = std::max(index - 1, 0);
        resetScroll();
        break;
    case platform::VirtualKey::Right:
        index = std::min(index + 1, PhotoCount - 1);
        resetScroll();
        break;
    case platform::VirtualKey::Up:
        // A positive speed brings scrollY back towards 0. Each repeat of the key renews pressTime
        // and so postpones the braking.
        scrollSpeed = ScrollSpeed;
        pressTime = app_.timer.elapsedMs();
        break;
    case platform::VirtualKey::Down:
        scrollSpeed = -ScrollSpeed;
        pressTime = app_.timer.elapsedMs();
        break;
    case platform::VirtualKey::Space:
        showText = !showText;
        break;
    default:
        break;
    }
}

void Gallery::resetScroll()
{
    scrollY = 0;
    scrollSpeed = 0;
}

void Gallery::scroll()
{
    // Full speed for a moment after the press, then braking each frame; the
    // keyboard's repeat keeps a held key going.
    if (scrollSpeed > 0) {
        // Stops within one step of the top, so adding the speed cannot lift scrollY above 0.
        if (scrollY >= -ScrollSpeed) {
            scrollSpeed = 0;
            return;
        }
        scrollY += scrollSpeed;
        if (app_.timer.elapsedMs() - pressTime > FullSpeedMs) {
            // The brake is a tenth of the full speed, so a released key coasts for about ten
            // frames; the clamp keeps the motion from reversing.
            scrollSpeed -= ScrollBrake;
            if (scrollSpeed < 0)
                scrollSpeed = 0;
        }
    } else if (scrollSpeed < 0) {
        const int32_t lines = captions_.lineCount[size_t(index)];
        // A caption that fits the window never moves down.
        if (lines <= VisibleLines)
            return;
        // Tested before the step, so the last step may pass the limit by less than one frame's
        // movement.
        if (scrollY <= scrollLimit(lines)) {
            scrollSpeed = 0;
            return;
        }
        scrollY += scrollSpeed;
        if (app_.timer.elapsedMs() - pressTime > FullSpeedMs) {
            scrollSpeed += ScrollBrake;
            if (scrollSpeed > 0)
                scrollSpeed = 0;
        }
    }
}

float Gallery::scrollLimit(int32_t lines) const
{
    // With 5 lines and a sheet height of 20, two lines are hidden: 40 pixels, or -40/480 of the
    // screen height.
    const int32_t hiddenPixels = (lines - VisibleLines) * int32_t(font_.sheet.height);
    return -float(hiddenPixels) / ScreenHeight;
}

} // namespace Morvu
