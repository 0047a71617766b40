#include "app/IntroTimeline.h"

#include "platform/Keys.h"

#include <memory>

namespace Morvu {

std::unique_ptr<IntroSections> makeIntroSections(IntroApp& app, MusicHandle& music)
{
    return std::make_unique<IntroTimeline>(app, music);
}

IntroTimeline::IntroTimeline(IntroApp& app, MusicHandle& music) : app_(app), music_(music)
{
    loadOpening();
}

void IntroTimeline::play()
{
    playOpening();
    playCover();
    playMain();
    // Escape before the gallery ends the intro; Escape in the gallery is its
    // normal end and leads to the closing page.
    if (escaped())
        return;
    playGallery();
    playClosing();
}

bool IntroTimeline::escaped() const
{
    return app_.currentKey == platform::VirtualKey::Escape;
}

void IntroTimeline::playGallery()
{
    app_.reach(IntroStage::Gallery);
    Gallery gallery(app_, photos_, captionBox_, whiteFont_, captions_);
    gallery_ = &gallery;
    gallery.run();
    gallery_ = nullptr;
}

} // namespace Morvu
