// The closing page: a picture with "The End", held for four seconds while the
// music starts fading out, then faded to black over three. Escape cuts it
// short.
#include "app/Effects.h"
#include "app/IntroTimeline.h"
#include "gfx/Exception.h"

namespace Morvu {
namespace {

constexpr int32_t HoldMs = 4000;
constexpr int32_t EndMs = 7000;

void drawTheEnd(Bitmap& picture, Font& font, Bitmap& target)
{
    picture.blit(target);
    font.setParameter(FontCursorX, 0.76f);
    font.setParameter(FontCursorY, 0.95f);
    font.drawString("The End", target);
}

} // namespace

void IntroTimeline::playClosing()
{
    app_.reach(IntroStage::Closing);
    Bitmap endPicture;
    app_.files.loadPicture("vkl_zpr.pcx", endPicture);
    endPicture.prepare(screen());
    drawTheEnd(endPicture, whiteFont_, screen());
    app_.present();
    // The Escape that ended the gallery must not end this page.
    app_.currentKey = 0;
    if (app_.sound().slideVolume(0, 20, 1) == 0)
        fatalError(ErrorModule::None, ErrorCode::Custom, "Can't slide volume");

    const int32_t t0 = app_.timer.elapsedMs();
    while (app_.timer.elapsedMs() - t0 < HoldMs && !escaped()) {
        app_.pollKey();
        app_.present();
    }
    for (int32_t d = app_.timer.elapsedMs() - t0; d < EndMs && !escaped(); d = app_.timer.elapsedMs() - t0) {
        app_.pollKey();
        drawTheEnd(endPicture, whiteFont_, screen());
        brightness(screen(), float(1 - (d - HoldMs) * (1.0 / 3000)));
        app_.present();
    }
}

} // namespace Morvu
