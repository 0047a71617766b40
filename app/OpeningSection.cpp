// The opening: a 3D scene between two banded letterbox strips, the logo fading
// in and out, the whole picture faded by a curve. Ends at 7 s or on any key,
// which is left waiting for the cover section to read.
#include "app/Effects.h"
#include "app/IntroTimeline.h"
#include "app/ScreenLayout.h"
#include "engine/SceneReader.h"
#include "platform/DisplayConsole.h"

namespace Morvu {
namespace {

constexpr int32_t LetterboxTop = 60;
constexpr int32_t LetterboxHeight = 360;
constexpr int32_t BandHeight = 44;
// The curves' values are 64ths.
constexpr float CurveUnit = 1.0f / 64;

} // namespace

void IntroTimeline::loadOpening()
{
    loadCurve(app_.files, "morvu/Fadeblack1", fadeCurve_);
    loadCurve(app_.files, "morvu/project", logoCurve_);
    loadScene(app_.files, "morvu", openingScene_);
    openingScene_.prepare(app_);
    openingScene_.setOption(openingScene_.firstChild, nullptr, OptionCullByBounds, 0);

    app_.files.loadPicture("morvu/trama1", bandTop_);
    app_.files.loadPicture("morvu/trama2", bandBottom_);
    app_.files.loadPicture("morvu/project", logo_);
    bandTop_.prepare(screen());
    bandBottom_.prepare(screen());
    logo_.convert(Indexed8_8888);
    // The bands lie inside the letterbox, along its top and bottom edges.
    placeOnScreen(bandTop_, 0, LetterboxTop, ScreenWidth, BandHeight);
    placeOnScreen(bandBottom_, 0, LetterboxTop + LetterboxHeight - BandHeight, ScreenWidth, BandHeight);
    placeOnScreen(logo_, 364, 292, 220, 28);
    bandTop_.drawMode = DrawSubtract;
    bandBottom_.drawMode = DrawSubtract;
    logo_.drawMode = DrawAlpha;
    logo_.genPal(0, 255, 0.0f, 0.0f);
}

void IntroTimeline::playOpening()
{
    app_.reach(IntroStage::Opening);
    screen().setClearColor(Color(42.0f / 255, 55.0f / 255, 61.0f / 255));
    app_.device.viewport(0, LetterboxTop, ScreenColumns, LetterboxHeight);
    // Any key ends the opening; it stays waiting for the next section.
    for (int32_t t = app_.timer.elapsedMs(); t < OpeningEnd && !platform::keyWaiting(app_.console);
         t = app_.timer.elapsedMs()) {
        drawOpeningFrame(t);
        app_.present();
    }
    app_.device.viewport(0, 0, ScreenColumns, ScreenRows);
}

void IntroTimeline::drawOpeningFrame(int32_t t)
{
    app_.device.clear(ClearDepthBuffer);
    // The rows above and below the letterbox are never redrawn here, so the
    // fade darkens them further with every frame.
    screen().clearRect(0, float(LetterboxTop) / ScreenHeight, 1, float(LetterboxHeight) / ScreenHeight);
    const float fade = fadeCurve_.component(t, 0);
    const float logoAlpha = logoCurve_.component(t, 0) * CurveUnit;
    logo_.genPal(1, 255, logoAlpha, logoAlpha); // entry 0 stays transparent
    logo_.draw(screen());
    openingScene_.render(t);
    bandTop_.draw(screen());
    bandBottom_.draw(screen());
    brightness(screen(), fade * CurveUnit);
}

} // namespace Morvu
