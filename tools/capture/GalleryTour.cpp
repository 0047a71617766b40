#include "tools/capture/GalleryTour.h"

#include "app/IntroTimeline.h"
#include "platform/Keys.h"

#include <algorithm>

namespace Morvu::capture {
namespace {

namespace Key = platform::VirtualKey;

const Gallery* galleryOf(const OffscreenIntro& intro)
{
    return intro.timeline() ? intro.timeline()->gallery() : nullptr;
}

} // namespace

void GalleryTour::press(std::vector<int32_t>& codes, int32_t code, double now)
{
    codes.push_back(code);
    lastPress_ = now;
}

void GalleryTour::enter(Phase phase, double at)
{
    phase_ = phase;
    phaseStart_ = at;
}

void GalleryTour::dueKeys(std::vector<int32_t>& codes)
{
    // Asked while the gallery reads its key, before the frame scrolls: the
    // state seen is the previous frame's. A key pressed now acts in this
    // frame; a new photo shows from the next one.
    const Gallery* gallery = galleryOf(intro_);
    if (!gallery || phase_ == Phase::Done)
        return;
    const double now = intro_.introMs();
    const WrappedCaptions& captions = intro_.timeline()->captions();
    switch (phase_) {
    case Phase::BeforeGallery:
        longest_ = int32_t(std::max_element(captions.lineCount.begin(), captions.lineCount.end()) -
                           captions.lineCount.begin());
        enter(Phase::Showing, now);
        [[fallthrough]];
    case Phase::Showing:
        if (now + frameMs_ < phaseStart_ + PhotoMs)
            return;
        if (gallery->index == longest_ && !scrolled_ && captions.lineCount[size_t(longest_)] > Gallery::VisibleLines) {
            scrolled_ = true;
            enter(Phase::ScrollingDown, now);
            press(codes, Key::Down, now);
        } else if (gallery->index + 1 >= PhotoCount) {
            enter(Phase::Done, now);
            press(codes, Key::Escape, now);
        } else {
            enter(Phase::Showing, now + frameMs_);
            press(codes, Key::Right, now);
        }
        return;
    case Phase::ScrollingDown:
    case Phase::ScrollingUp:
        // Repeated presses keep the scroll at full speed, so it stops only
        // at the caption's end (or its top).
        if (now > lastPress_ && gallery->scrollSpeed == 0) {
            enter(phase_ == Phase::ScrollingDown ? Phase::HoldingEnd : Phase::HoldingTop, now);
        } else if (now - lastPress_ >= RepeatMs) {
            press(codes, phase_ == Phase::ScrollingDown ? Key::Down : Key::Up, now);
        }
        return;
    case Phase::HoldingEnd:
        if (now - phaseStart_ >= HoldMs) {
            enter(Phase::ScrollingUp, now);
            press(codes, Key::Up, now);
        }
        return;
    case Phase::HoldingTop:
        if (now - phaseStart_ >= HoldMs) {
            // The photo's 3 s are over: on to the next one (or the end).
            enter(Phase::Showing, now - PhotoMs);
            dueKeys(codes);
        }
        return;
    case Phase::Done:
        return;
    }
}

GalleryExit::GalleryExit(const OffscreenIntro& intro, const std::vector<TimedKey>& script) : intro_(intro)
{
    for (const TimedKey& key : script)
        lastKeyMs_ = std::max(lastKeyMs_, double(key.at));
}

void GalleryExit::dueKeys(std::vector<int32_t>& codes)
{
    if (sent_ || !galleryOf(intro_))
        return;
    const double now = intro_.introMs();
    if (galleryOpenedMs_ < 0)
        galleryOpenedMs_ = now;
    if (now >= std::max(lastKeyMs_, galleryOpenedMs_) + WaitMs) {
        sent_ = true;
        codes.push_back(platform::VirtualKey::Escape);
    }
}

} // namespace Morvu::capture
