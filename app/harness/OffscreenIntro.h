#pragma once
// Runs the real intro in process on the offscreen console and the virtual
// clock: every present is a frame handed to the driver, after which the clock
// moves on by the driver's step. Key presses are scripted on the intro's own
// clock or on the music's. Tests, benchmarks and the capture tool drive the
// intro through this one class.
#include "app/IntroApp.h"
#include "platform/Bass.h"
#include "platform/DisplayConsole.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Morvu {

class IntroTimeline;

// A scripted key press: due once the chosen clock reaches `at` milliseconds.
struct TimedKey {
    enum class Clock { Intro, Music };
    Clock clock;
    int64_t at;
    int32_t code;
};

// One presented frame as the driver sees it.
struct IntroFrame {
    const platform::ConsoleFrame& pixels;
    int64_t number;   // 0 for the first present of the run
    int64_t ticks;    // the virtual counter while the frame was drawn
    double introMs;   // since the run started (the opening's first frame is at 0)
    double musicMs;   // since the music started; negative before
    IntroStage stage; // the last stage reached
};

class OffscreenIntro final : private IntroObserver {
public:
    struct Options {
        // The virtual counter's rate. With 1000, one tick is one millisecond.
        int64_t frequency = 1000;
        // Ticks the clock moves on after the frame: by default one.
        std::function<int64_t(const IntroFrame& frame)> step;
        std::vector<TimedKey> keys;
        // Asked whenever the intro looks for keys, after the timed ones:
        // appends the codes of presses due now (a driver that steers by what
        // it sees). It may be asked several times a frame.
        std::function<void(std::vector<int32_t>& codes)> keySource;
        // Called for every frame before the clock moves on.
        std::function<void(const IntroFrame& frame)> onFrame;
        // Called when a stage is reached, with the frame count so far.
        std::function<void(IntroStage stage, int64_t frames)> onStage;
        // The music is rendered into this WAV file in step with the clock;
        // empty: it plays on the silent device.
        std::string wavPath;
        // Receives the music's samples as the device renders them (see
        // platform::useSoundTap); with or without a WAV file.
        platform::SoundTap soundTap;
    };

    explicit OffscreenIntro(Options options);
    ~OffscreenIntro() override;
    OffscreenIntro(const OffscreenIntro&) = delete;
    OffscreenIntro& operator=(const OffscreenIntro&) = delete;

    // Plays the whole intro; returns when it is over or stopped. A console
    // error passes through as platform::DynamicError.
    void run();
    // From onFrame: the run ends with this frame, without moving the clock
    // on. It unwinds like a console error: the intro's objects and the sound
    // library are released, and the sound device renders up to this frame's
    // time as it closes.
    void requestStop() { stopRequested_ = true; }

    // While running: the intro's timeline (null before its sections load).
    const IntroTimeline* timeline() const { return timeline_; }
    IntroApp* app() const { return app_; }

    int64_t frames() const { return frames_; }
    // The clock now: since the run started, and since the music started
    // (negative before).
    double introMs() const { return millisecondsSince(0); }
    double musicMs() const { return musicStartTicks_ < 0 ? -1.0 : millisecondsSince(musicStartTicks_); }
    // The frame number and counter at which the music started; -1 before.
    int64_t musicStartFrame() const { return musicStartFrame_; }
    int64_t musicStartTicks() const { return musicStartTicks_; }

private:
    void stageReached(IntroStage stage) override;
    void frameShown(const platform::ConsoleFrame& pixels);
    void dueKeys(std::vector<int32_t>& codes);
    double millisecondsSince(int64_t ticks) const;

    Options options_;
    std::vector<bool> keySent_;
    IntroApp* app_ = nullptr;
    const IntroTimeline* timeline_ = nullptr;
    IntroStage stage_ = IntroStage::Opening;
    int64_t frames_ = 0;
    int64_t now_ = 0; // the virtual counter, kept here too
    int64_t musicStartFrame_ = -1;
    int64_t musicStartTicks_ = -1;
    bool stopRequested_ = false;
};

} // namespace Morvu
