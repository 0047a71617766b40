/*
 * Installs the platform's process-wide hooks, then lets IntroApp run and call back in: presents
 * reach frameShown, key polls reach dueKeys and stage changes reach stageReached. These share
 * now_, a copy of the virtual counter that frameShown moves on, so both clocks stand still between
 * presents. A stop leaves the intro as an exception that run catches.
 */
#include "app/harness/OffscreenIntro.h"

#include "app/IntroTimeline.h"
#include "platform/Bass.h"
#include "platform/Counter.h"

#include <memory>

namespace Morvu {
namespace {

// Thrown past the intro to end a run that its driver stopped.
struct RunStopped {};

} // namespace

// keySent_ is sized from options_, which is declared first and so already holds the keys moved out
// of the parameter.
OffscreenIntro::OffscreenIntro(Options options) : options_(std::move(options)), keySent_(options_.keys.size(), false)
{
}

OffscreenIntro::~OffscreenIntro()
{
    // The console callbacks hold this object's address, so the window console must replace them
    // before the object is gone.
    platform::useWindowConsole();
    platform::useSoundCapture("");
    platform::useSoundTap({});
    platform::forceDefaultSoundDeviceFailure(false);
    platform::useRealCounter();
}

void OffscreenIntro::run()
{
    platform::useVirtualCounter(options_.frequency, 0);
    now_ = 0;
    stopRequested_ = false;
    platform::useSoundTap(options_.soundTap);
    if (options_.wavPath.empty())
        platform::forceDefaultSoundDeviceFailure(true); // the silent device stands in
    else
        platform::useSoundCapture(options_.wavPath);

    platform::OffscreenOptions console;
    console.observer = [this](const platform::ConsoleFrame& pixels) { frameShown(pixels); };
    console.keySource = [this](std::vector<int32_t>& codes) {
        dueKeys(codes);
        if (options_.keySource)
            options_.keySource(codes);
    };
    platform::useOffscreenConsole(console);

    auto sections = [this](IntroApp& app, MusicHandle& music) -> std::unique_ptr<IntroSections> {
        auto timeline = std::make_unique<IntroTimeline>(app, music);
        // The caller receives ownership; this raw pointer only serves timeline().
        timeline_ = timeline.get();
        return timeline;
    };
    IntroApp app(librarySoundCalls(), sections);
    app.observer = this;
    app_ = &app;
    // Declared after app, so it is destroyed first and the pointers are null before app goes.
    struct Forget { // the pointers die with the run, also when it throws
        OffscreenIntro& self;
        ~Forget()
        {
            self.app_ = nullptr;
            self.timeline_ = nullptr;
        }
    } forget{*this};
    try {
        app.run();
    } catch (const RunStopped&) {
    }
}

void OffscreenIntro::stageReached(IntroStage stage)
{
    stage_ = stage;
    if (stage == IntroStage::MusicStarted) {
        musicStartFrame_ = frames_;
        musicStartTicks_ = now_;
    }
    if (options_.onStage)
        options_.onStage(stage, frames_);
}

void OffscreenIntro::frameShown(const platform::ConsoleFrame& pixels)
{
    const IntroFrame frame{pixels,
                           frames_,
                           now_,
                           introMs(),
                           musicMs(),
                           stage_};
    if (options_.onFrame)
        options_.onFrame(frame);
    // Checked after onFrame, so a request made there ends this same frame. The count is not
    // raised: stopping in frame 5 leaves frames() at 5.
    if (stopRequested_)
        throw RunStopped{};
    const int64_t ticks = options_.step ? options_.step(frame) : 1;
    platform::advanceVirtualCounter(ticks);
    now_ += ticks;
    ++frames_;
}

void OffscreenIntro::dueKeys(std::vector<int32_t>& codes)
{
    for (size_t i = 0; i < options_.keys.size(); ++i) {
        const TimedKey& key = options_.keys[i];
        if (keySent_[i])
            continue;
        // A clock step may jump past a key's time, so the test is >= and the next poll sends it.
        // Music keys wait until the music has a start tick.
        const bool due = key.clock == TimedKey::Clock::Intro
                             ? millisecondsSince(0) >= double(key.at)
                             : musicStartTicks_ >= 0 && millisecondsSince(musicStartTicks_) >= double(key.at);
        if (due) {
            keySent_[i] = true;
            codes.push_back(key.code);
        }
    }
}

double OffscreenIntro::millisecondsSince(int64_t ticks) const
{
    return double(now_ - ticks) * 1000.0 / double(options_.frequency);
}

} // namespace Morvu
