// The intro played once through the offscreen driver on the virtual clock,
// timing representative frames on the real clock: main-section frames at
// chosen moments (each drawn again and again at the same time), gallery frames
// that change the photo, keep it, or scroll its caption, the loading behind
// the cover, and the peak memory of the whole run. Prints a table.
#include "app/harness/FrameProfile.h"
#include "app/IntroTimeline.h"
#include "app/harness/OffscreenIntro.h"
#include "platform/Keys.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace Morvu;
namespace Key = platform::VirtualKey;

// Milliseconds since the music started, in the range the main section is expected to cover; the
// step callback lands on each value exactly.
constexpr int64_t MainMoments[] = {35000, 40300, 45000, 63500};
constexpr int RepeatsPerMoment = 201;

TimedKey atMusic(int64_t ms, int32_t code)
{
    return {TimedKey::Clock::Music, ms, code};
}

std::vector<TimedKey> galleryTour()
{
    std::vector<TimedKey> keys;
    // 200 presses, one per millisecond to match the gallery's step of 1; even times go right and
    // odd ones left, 100 of each.
    for (int64_t ms = 64700; ms < 64900; ++ms) // a photo change every frame
        keys.push_back(atMusic(ms, ms % 2 == 0 ? Key::Right : Key::Left));
    for (int64_t ms = 65200; ms < 65204; ++ms) // to the longest caption
        keys.push_back(atMusic(ms, Key::Right));
    // Four rounds, from 65300 to 65600, each going down and then up 50 ms later; the last press at
    // 65650 comes before Escape.
    for (int64_t ms = 65300; ms < 65700; ms += 100) {
        keys.push_back(atMusic(ms, Key::Down));
        keys.push_back(atMusic(ms + 50, Key::Up));
    }
    keys.push_back(atMusic(66000, Key::Escape));
    return keys;
}

// Names the frame's row in the table. It also stores the gallery's index and scroll for the next
// comparison, so it must be called once per frame, in order.
std::string groupOf(const IntroFrame& frame, const Gallery* gallery, int32_t& lastIndex, float& lastScroll)
{
    switch (frame.stage) {
    case IntroStage::Opening:
        return "opening";
    case IntroStage::Main:
        for (int64_t moment : MainMoments)
            if (int64_t(frame.musicMs) == moment)
                return "main at " + std::to_string(moment);
        return "main, other times";
    case IntroStage::Gallery: {
        if (!gallery)
            return {};
        // A negative lastIndex makes the first gallery frame count as a photo change. A change
        // also wins over a scroll in the same frame.
        const bool changed = gallery->index != lastIndex || lastIndex < 0;
        const bool scrolled = gallery->scrollY != lastScroll;
        lastIndex = gallery->index;
        lastScroll = gallery->scrollY;
        return changed ? "gallery, photo change" : scrolled ? "gallery, caption scroll" : "gallery, same photo";
    }
    case IntroStage::Closing:
        return "closing";
    default:
        return {};
    }
}

} // namespace

int main()
{
    // Linux gives the running executable's path through this link, so the data folder is found
    // from any working directory.
    std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data");
    FrameProfile profile;
    double loadingMs = 0;
    int32_t lastIndex = -1;
    float lastScroll = 0;
    int repeats = 0;

    OffscreenIntro::Options options;
    options.keys = galleryTour();
    options.onStage = [&](IntroStage stage, int64_t) {
        if (stage == IntroStage::Cover)
            profile.beginSpan();
        if (stage == IntroStage::LoadingDone)
            loadingMs = profile.spanMs();
    };
    // The callbacks capture this pointer by reference because the driver is built from them; it is
    // set before run() calls them.
    OffscreenIntro* intro = nullptr;
    options.onFrame = [&](const IntroFrame& frame) {
        profile.frameDone(groupOf(frame, intro->timeline()->gallery(), lastIndex, lastScroll));
    };
    // The driver calls onFrame before step, so frameDone precedes driverDone for each frame.
    options.step = [&](const IntroFrame& frame) -> int64_t {
        profile.driverDone();
        if (frame.stage == IntroStage::Main) {
            // A step of 0 keeps the clock still. The first 200 draws of a moment return here and
            // the 201st falls through, resetting the count for the next moment.
            for (int64_t moment : MainMoments)
                if (int64_t(frame.musicMs) == moment && ++repeats < RepeatsPerMoment)
                    return 0; // the same moment drawn again
            repeats = 0;
            const int64_t now = int64_t(frame.musicMs);
            // Shortens the step to hit the next moment: at 34950 it returns 50 and lands on 35000,
            // where a full 100 would skip it.
            for (int64_t moment : MainMoments)
                if (moment > now && moment - now <= 100)
                    return moment - now;
            return 100;
        }
        // The gallery needs 1 ms steps so that the tour's presses fall in separate frames.
        return frame.stage == IntroStage::Gallery ? 1 : 20;
    };
    OffscreenIntro run(options);
    intro = &run;
    run.run();

    std::printf("%-26s %7s %10s %10s %10s\n", "frames", "count", "median ms", "p95 ms", "max ms");
    for (const FrameProfile::Summary& s : profile.summaries())
        std::printf("%-26s %7zu %10.3f %10.3f %10.3f\n", s.group.c_str(), s.frames, s.medianMs, s.p95Ms, s.maxMs);
    std::printf("\nloading (cover to loaded): %.0f ms\npeak resident memory: %.1f MB\n", loadingMs,
                peakResidentMegabytes());
    std::printf("goals: main median <= 0.5 ms, p95 <= 1.0 ms; gallery same photo <= 0.15 ms; "
                "loading <= 1000 ms; peak <= 80 MB\n");
    return 0;
}
