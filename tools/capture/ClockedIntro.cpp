/*
 * Sets up an OffscreenIntro that advances a fixed number of ticks a frame, and estimates when it
 * will end. Keys come from GalleryExit after a script, or else from GalleryTour; both read the
 * intro's state to decide when to press. The callbacks hold `this`, so the object must stay at its
 * address.
 */
#include "tools/capture/ClockedIntro.h"

#include <algorithm>

namespace Morvu::capture {

ClockedIntro::ClockedIntro(const CaptureOptions& options, Callbacks callbacks) : clock_(options.fps)
{
    OffscreenIntro::Options run;
    // At 60000/1001 frames a second, a frame moves 1001 of 60000 ticks, about 16.68 ms.
    run.frequency = clock_.ticksPerSecond();
    const int64_t ticksPerFrame = clock_.ticksPerFrame();
    run.step = [ticksPerFrame](const IntroFrame&) { return ticksPerFrame; };
    run.onFrame = std::move(callbacks.frame);
    run.onStage = [this, stage = std::move(callbacks.stage)](IntroStage s, int64_t frames) {
        if (s == IntroStage::Gallery)
            galleryMs_ = intro_->introMs();
        if (stage)
            stage(s, frames);
    };
    run.soundTap = std::move(callbacks.sound);
    if (options.keys) {
        run.keys = *options.keys;
        for (const TimedKey& key : run.keys)
            lastKeyMs_ = std::max(lastKeyMs_, double(key.at));
        // An empty script would leave -1, which estimatedEndMs() takes to mean the tour.
        lastKeyMs_ = std::max(lastKeyMs_, 0.0);
        run.keySource = [this](std::vector<int32_t>& codes) { exit_->dueKeys(codes); };
    } else {
        run.keySource = [this](std::vector<int32_t>& codes) { tour_->dueKeys(codes); };
    }
    intro_ = std::make_unique<OffscreenIntro>(std::move(run));
    if (options.keys)
        exit_ = std::make_unique<GalleryExit>(*intro_, *options.keys);
    else
        tour_ = std::make_unique<GalleryTour>(*intro_, clock_.milliseconds(1));
}

double ClockedIntro::estimatedEndMs() const
{
    const int64_t musicFrame = intro_->musicStartFrame();
    const double musicMs = musicFrame >= 0 ? clock_.milliseconds(musicFrame)
                                           : OpeningMs + LoadingFrames * clock_.milliseconds(1);
    // At 60 frames a second with no music yet, musicMs is 7000 + 31 * 16.67 = 7517, which puts the
    // gallery at about 72117 ms, or at the present time if that is later.
    const double galleryMs =
        galleryMs_ >= 0 ? galleryMs_ : std::max(musicMs + GalleryAtMusicMs, intro_->introMs());
    if (lastKeyMs_ < 0)
        return galleryMs + GalleryTour::LengthMs;
    return std::max(galleryMs, lastKeyMs_) + GalleryExit::WaitMs + 7000;
}

} // namespace Morvu::capture
