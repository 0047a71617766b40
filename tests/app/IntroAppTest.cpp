/*
 * Drives IntroApp through its life without a window or sound device. FakeSound replaces the sound
 * library and RecordingSections the intro's content, and both write to one shared log, so the
 * order of calls across them can be compared line by line. An offscreen console delivers scripted
 * keys by frame number, counts frames and can fail at a chosen update. The fixture sets up the log
 * and console before an app is built and puts the real console and counter back afterwards.
 */
#include "app/IntroApp.h"
#include "platform/Counter.h"
#include "platform/DisplayConsole.h"
#include "platform/Keys.h"
#include "tests/support/DeathTests.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace Morvu {
namespace {

using platform::ScriptedKey;

// A sound library that records its calls.
struct FakeSound {
    // The state is static because the lambdas in the call table capture nothing. It outlives a
    // test, so SetUp has to reset it.
    static inline std::vector<std::string> log;
    static inline uint32_t version = 0x70000;
    // Results of the init call, where 0 means failure: device -1 answers with initDefault, any
    // other device with initSilent.
    static inline int32_t initDefault = 1;
    static inline int32_t initSilent = 1;
    static inline bool echo = false; // also to standard error, for death tests

    static void record(const std::string& call)
    {
        log.push_back(call);
        if (echo)
            std::fprintf(stderr, "sound: %s\n", call.c_str());
    }
    static void reset()
    {
        log.clear();
        version = 0x70000;
        initDefault = initSilent = 1;
        echo = false;
    }

    static const SoundCalls& calls()
    {
        // The entries are positional and must follow the field order of SoundCalls. Being static,
        // the table outlives the apps that are given a reference to it.
        static const SoundCalls table{
            [] { record("version"); return version; },
            [](int32_t device, uint32_t frequency, uint32_t flags, void*) {
                record("init " + std::to_string(device) + " " + std::to_string(frequency) + " " + std::to_string(flags));
                return device == -1 ? initDefault : initSilent;
            },
            [] { record("start"); return int32_t(1); },
            [] { record("stop"); return int32_t(1); },
            [] { record("free"); return int32_t(1); },
            [](int32_t, const void*, uint32_t, uint32_t, uint32_t) { record("load"); return uint32_t(7); },
            [](uint32_t, uint32_t, int32_t, int32_t) { record("play"); return int32_t(1); },
            [](int32_t, int32_t, int32_t) { record("slide"); return int32_t(1); },
            [](uint32_t h) { record("channelStop " + std::to_string(h)); return int32_t(1); },
            [](uint32_t h) { record("musicFree " + std::to_string(h)); return int32_t(1); },
        };
        return table;
    }
};

// Sections that record their life: loading (with the window already open),
// playing (the music gets handle 7, frames run until Escape) and release.
class RecordingSections final : public IntroSections {
public:
    // The log entry tells whether the console was already open at construction, which makes the
    // order of opening and loading testable.
    RecordingSections(IntroApp& app, MusicHandle& music) : app_(app), music_(music)
    {
        FakeSound::record(app.console.isOpen() ? "sections load (window open)" : "sections load (no window)");
    }
    ~RecordingSections() override { FakeSound::record("sections release"); }

    void play() override
    {
        FakeSound::record("sections play");
        // Setting the handle by hand stands for loaded music, so its release shows up in the log
        // as channelStop 7 and musicFree 7.
        music_.handle = 7;
        // With INT32_MAX as the end time, the loop is left to end by Escape.
        app_.frameLoop(INT32_MAX, [this](int32_t) { app_.backBuffer.clear(); });
    }

private:
    IntroApp& app_;
    MusicHandle& music_;
};

std::unique_ptr<IntroSections> recordingSections(IntroApp& app, MusicHandle& music)
{
    return std::make_unique<RecordingSections>(app, music);
}

class IntroAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeSound::reset();
        // The default script presses Escape after two frames; without a key, play would go on
        // running.
        useOffscreen({{ScriptedKey::Clock::FrameNumber, 2, platform::VirtualKey::Escape}});
    }
    void TearDown() override
    {
        // The observer holds a pointer to this fixture, so the offscreen console must not stay
        // selected once the test is over.
        platform::useWindowConsole();
        platform::useRealCounter();
    }

    // Call this before the app opens its console. A test that needs other keys calls it again and
    // replaces the script from SetUp. The default of -1 lets the updates run without a failure.
    void useOffscreen(std::vector<ScriptedKey> keys, int64_t failAtUpdate = -1)
    {
        platform::OffscreenOptions options;
        options.observer = [this](const platform::ConsoleFrame& frame) {
            ++frames_;
            frameSize_ = {frame.width, frame.height, frame.format.bits};
        };
        options.keys = std::move(keys);
        options.failAtUpdate = failAtUpdate;
        platform::useOffscreenConsole(options);
    }

    int frames_ = 0;
    std::vector<int32_t> frameSize_;
};

TEST_F(IntroAppTest, StartUpAndShutdownFollowTheirOrder)
{
    {
        IntroApp app(FakeSound::calls(), recordingSections);
        app.run();
        EXPECT_STREQ(app.backBuffer.name, "Ulvane Party Intro");
        EXPECT_EQ(app.currentKey, platform::VirtualKey::Escape);
    }
    // The inner scope has closed by now, so the log includes the destructors. Stopping the
    // channel, stop and free appear twice: once from the shutdown at the end of run, once from the
    // holders, which release again on destruction. The sections go before the music and sound
    // holders.
    const std::vector<std::string> expected{
        "version",
        "sections load (window open)",
        "init -1 44100 0",
        "start",
        "sections play",
        "channelStop 7", "stop", "free", // shutdown
        "sections release",              // the run's objects, in reverse order
        "channelStop 7", "musicFree 7",  // the music's holder
        "stop", "free",                  // the sound library's holder
    };
    EXPECT_EQ(FakeSound::log, expected);
    EXPECT_EQ(frames_, 3) << "Escape arrives after two frames and ends the loop after the third";
    EXPECT_EQ(frameSize_, (std::vector<int32_t>{640, 480, 16}));
}

TEST_F(IntroAppTest, SilentDeviceStandsInWhenTheDefaultFails)
{
    FakeSound::initDefault = 0;
    IntroApp app(FakeSound::calls(), recordingSections);
    app.run();
    ASSERT_GE(FakeSound::log.size(), 5u);
    // Entries 0 and 1 are the version check and the loading of the sections, so the first init is
    // entry 2. The silent device is tried with the same frequency and flags.
    EXPECT_EQ(FakeSound::log[2], "init -1 44100 0");
    EXPECT_EQ(FakeSound::log[3], "init -2 44100 0");
    EXPECT_EQ(FakeSound::log[4], "start");
}

TEST_F(IntroAppTest, StartUpFailuresAreFatal)
{
    FakeSound::initDefault = FakeSound::initSilent = 0;
    {
        // This scope destroys the first app before the log is reset; otherwise its release calls
        // would land in the second half's log.
        IntroApp app(FakeSound::calls(), recordingSections);
        EXPECT_FATAL(app.run(), "Can't initialize digital sound system");
    }
    EXPECT_EQ(std::count(FakeSound::log.begin(), FakeSound::log.end(), "start"), 0);

    FakeSound::reset();
    FakeSound::version = 0x10000;
    IntroApp app(FakeSound::calls(), recordingSections);
    EXPECT_FATAL(app.run(), "BASS version 0.7 was not loaded: Incorrect BASS.DLL");
    EXPECT_FALSE(app.console.isOpen()) << "before any window opens";
    // The app is still alive here, so no release calls have been added. The version check comes
    // first and its failure stops the run before the sections load.
    EXPECT_EQ(FakeSound::log, std::vector<std::string>{"version"});
}

TEST_F(IntroAppTest, PollKeyStoresAnyKeyAndKeepsItsValueOtherwise)
{
    // Q is waiting from frame 0, so the first poll finds it. The second key becomes available
    // after one present, which is why the poll in between finds nothing and must leave currentKey
    // alone.
    useOffscreen({{ScriptedKey::Clock::FrameNumber, 0, 'Q'}, {ScriptedKey::Clock::FrameNumber, 1, 0x70}});
    IntroApp app(FakeSound::calls(), recordingSections);
    app.backBuffer.setName("t");
    app.open(0, introDisplayMode());
    app.pollKey();
    EXPECT_EQ(app.currentKey, 'Q');
    app.pollKey();
    EXPECT_EQ(app.currentKey, 'Q') << "no key waiting";
    app.present();
    EXPECT_EQ(app.readKey(), 0x70);
}

TEST_F(IntroAppTest, FrameLoopEndsAtItsTimeOrOnEscapeWhichNoLaterKeyUndoes)
{
    platform::useVirtualCounter(1000);
    useOffscreen({{ScriptedKey::Clock::FrameNumber, 5, platform::VirtualKey::Escape},
                  {ScriptedKey::Clock::FrameNumber, 6, 'A'}});
    IntroApp app(FakeSound::calls(), recordingSections);
    app.open(0, introDisplayMode());
    app.timer.reset();
    std::vector<int32_t> times;
    // At 1000 ticks a second, 30 ticks are 30 ms. Frames start at 0, 30, 60 and 90; the next would
    // start at 120, past the limit of 100, so the loop ends after four updates.
    app.frameLoop(100, [&](int32_t t) {
        times.push_back(t);
        platform::advanceVirtualCounter(30);
    });
    EXPECT_EQ(times, (std::vector<int32_t>{0, 30, 60, 90}));

    app.timer.reset();
    times.clear();
    // The clock stands still here, so just the Escape can end the loop. Four updates are done;
    // this loop makes the fifth, which releases the Escape, and the sixth, in whose frame it is
    // read.
    app.frameLoop(INT32_MAX, [&](int32_t t) { times.push_back(t); });
    EXPECT_EQ(times.size(), 2u) << "the Escape arrives after update 5 and is read in the next frame";
    // currentKey still holds Escape, so the loop returns without calling the frame function,
    // although the A has been due since update 6.
    app.frameLoop(INT32_MAX, [&](int32_t t) { times.push_back(t); });
    EXPECT_EQ(times.size(), 2u) << "the key after the Escape is never read";
    EXPECT_EQ(app.currentKey, platform::VirtualKey::Escape);
}

TEST_F(IntroAppTest, ConsoleErrorReleasesTheHoldersThenEndsWithStatusOne)
{
    // No key is scripted, so the failure at update 3 is what ends the run.
    useOffscreen({}, 3);
    // The exit test runs in a child process whose log cannot be read here, so the calls are echoed
    // to standard error and matched there. The releases are expected before the error text: the
    // app must be destroyed before the message is printed and the process ends.
    FakeSound::echo = true;
    ULVANE_EXPECT_EXIT(runIntroProgram([] {
                    IntroApp app(FakeSound::calls(), recordingSections);
                    app.run();
                }),
                ::testing::ExitedWithCode(1),
                "sound: sections release\nsound: channelStop 7\nsound: musicFree 7\nsound: stop\nsound: free\n"
                "Error: updateConsole: the offscreen console failed");
}

TEST_F(IntroAppTest, ProgramWithoutErrorsReturnsZero)
{
    EXPECT_EQ(runIntroProgram([] {}), 0);
}

} // namespace
} // namespace Morvu
