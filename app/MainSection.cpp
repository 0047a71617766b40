// The main section: a white page with the name plate and the group line, two
// small 3D scenes, the attendee page and the text panels, opened by a flash
// from white and ended by a fade to white.
#include "app/Effects.h"
#include "app/IntroTimeline.h"
#include "app/ScreenLayout.h"

namespace Morvu {
namespace {

// At most one of the main section's brightness windows applies at a time;
// 1 leaves the frame alone.
float mainBrightness(int32_t t)
{
    const int32_t s = t - IntroTimeline::MainStart;
    if (t < IntroTimeline::MainStart + 1000)
        return float(2 - s * 0.001);
    if (t > IntroTimeline::SecondFlash && t < IntroTimeline::SecondFlash + 1000)
        return float(2 - (t - IntroTimeline::SecondFlash) * 0.001);
    if (t > IntroTimeline::WhiteFadeFrom)
        return float(1 + (t - IntroTimeline::WhiteFadeFrom) * 0.000625);
    return 1.0f;
}

} // namespace

void IntroTimeline::playMain()
{
    if (escaped())
        return;
    app_.reach(IntroStage::Main);
    const Vector3 white(1, 1, 1);
    app_.device.clearColor(&white);
    attendees_.begin();
    app_.frameLoop(MainEnd, [this](int32_t t) { drawMainFrame(t); });
}

void IntroTimeline::drawMainFrame(int32_t t)
{
    const int32_t s = t - MainStart;
    app_.device.viewport(0, 0, ScreenColumns, ScreenRows);
    app_.device.clear(ClearBothBuffers);
    placeOnScreen(plateBox_, 16, 40, 450, 120);
    plateBox_.draw(screen());
    drawGroupLine(whiteFont_, screen());
    if (t > NamePlateFrom) {
        placeOnScreen(plateBox_, 315, 176, 150, 15);
        plateBox_.draw(screen());
    }
    app_.device.viewport(10, 10, 260, 180);
    signScene_.render(s);
    app_.device.viewport(320, 240, 320, 240);
    boxScene_.render(s);
    attendees_.update(t);
    attendees_.draw(screen(), sprites_, whiteFont_, blackFont_);
    panels_.draw(t, screen());
    brightness(screen(), mainBrightness(t));
}

} // namespace Morvu
