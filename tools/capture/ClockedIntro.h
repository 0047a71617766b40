#pragma once
// The intro as the capture drives it: on the capture's clock (N ticks a
// second, D a frame), with the command line's timed keys (and the gallery's
// exit after them) or the default tour.
#include "app/harness/OffscreenIntro.h"
#include "tools/capture/CaptureOptions.h"
#include "tools/capture/FrameClock.h"
#include "tools/capture/GalleryTour.h"

#include <functional>
#include <memory>

namespace Morvu::capture {

class ClockedIntro {
public:
    struct Callbacks {
        std::function<void(const IntroFrame& frame)> frame;
        std::function<void(IntroStage stage, int64_t frames)> stage;
        platform::SoundTap sound;
    };

    ClockedIntro(const CaptureOptions& options, Callbacks callbacks);

    void run() { intro_->run(); }
    OffscreenIntro& intro() { return *intro_; }
    const FrameClock& clock() const { return clock_; }

    // When the intro will about end on the capture's clock (ms), from what
    // is known so far: for the progress line's estimate.
    double estimatedEndMs() const;

private:
    // The opening, then a frame for the cover and each photo while loading.
    static constexpr double OpeningMs = 7000;
    static constexpr int LoadingFrames = 31;
    static constexpr double GalleryAtMusicMs = 64600;

    FrameClock clock_;
    double lastKeyMs_ = -1; // of the command line's script; -1: the tour
    double galleryMs_ = -1; // when the gallery opened
    std::unique_ptr<OffscreenIntro> intro_;
    std::unique_ptr<GalleryTour> tour_;
    std::unique_ptr<GalleryExit> exit_;
};

} // namespace Morvu::capture
