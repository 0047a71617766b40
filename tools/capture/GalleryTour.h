#pragma once
// Key sources that steer the gallery by what it shows (OffscreenIntro's
// keySource), so the capture never waits on a gallery that waits for keys.
#include "app/harness/OffscreenIntro.h"

#include <cstdint>
#include <vector>

namespace Morvu::capture {

// The default tour: every photo for 3 s; on the photo with the longest
// caption, then the caption scrolled down to its end, held 1 s, scrolled back
// up, held 1 s; after the last photo, Escape (the closing page plays out).
// Scrolling holds Down or Up as a keyboard's repeat would, a press every
// 100 ms, until the gallery's scroll stops at the end.
class GalleryTour {
public:
    static constexpr double PhotoMs = 3000;
    static constexpr double HoldMs = 1000;
    static constexpr double RepeatMs = 100;
    // About how long the tour and the closing page take, for estimates.
    static constexpr double LengthMs = 30 * PhotoMs + 4 * HoldMs + 7000;

    // `frameMs`: the capture's frame period; a photo is on screen from its
    // first frame for the frames that start within its 3 s.
    GalleryTour(const OffscreenIntro& intro, double frameMs) : intro_(intro), frameMs_(frameMs) {}

    void dueKeys(std::vector<int32_t>& codes);

private:
    enum class Phase { BeforeGallery, Showing, ScrollingDown, HoldingEnd, ScrollingUp, HoldingTop, Done };

    void press(std::vector<int32_t>& codes, int32_t code, double now);
    void enter(Phase phase, double at);

    const OffscreenIntro& intro_;
    double frameMs_;
    Phase phase_ = Phase::BeforeGallery;
    double phaseStart_ = 0;
    double lastPress_ = 0;
    int32_t longest_ = -1;
    bool scrolled_ = false;
};

// For a script of timed keys: once the script is done and the gallery has
// waited 3 s after its last key (or after it opened), Escape leaves it, so
// the closing page plays out and the capture ends with the intro.
class GalleryExit {
public:
    static constexpr double WaitMs = 3000;

    GalleryExit(const OffscreenIntro& intro, const std::vector<TimedKey>& script);
    void dueKeys(std::vector<int32_t>& codes);

private:
    const OffscreenIntro& intro_;
    double lastKeyMs_ = 0;
    double galleryOpenedMs_ = -1;
    bool sent_ = false;
};

} // namespace Morvu::capture
