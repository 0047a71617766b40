// The command line and the capture's clock: what parses into what, the
// mistakes that end with status 2, and frame times that never drift.
#include "platform/Keys.h"
#include "tests/support/ScratchFiles.h"
#include "tools/capture/Capture.h"
#include "tools/capture/CaptureOptions.h"
#include "tools/capture/FrameClock.h"
#include "tools/capture/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Morvu::capture {
namespace {

namespace Key = platform::VirtualKey;

TEST(CaptureOptionsTest, TimesRatesKeysAndDefaults)
{
    EXPECT_EQ(parseTime("1500"), 1500);
    // The digits after the point are a fraction of a second, not a count of milliseconds: .5 adds
    // 500, so the sum is 60000 + 2000 + 500.
    EXPECT_EQ(parseTime("1:02.5"), 62500);
    EXPECT_EQ(parseTime("0:07.016"), 7016);
    // Minutes may pass 59, as there is no field for hours: 75 * 60000.
    EXPECT_EQ(parseTime("75:00"), 4'500'000);

    const FrameRate ntsc = parseFrameRate("60000/1001");
    EXPECT_EQ(ntsc.num, 60000);
    EXPECT_EQ(ntsc.den, 1001);

    // Three forms in one script: a name, a name in lower case after a time that has a colon
    // itself, and a bare key code.
    const std::vector<TimedKey> keys = parseKeys("0:Space,1:02.500:escape,500:65");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].at, 0);
    EXPECT_EQ(keys[0].code, Key::Space);
    EXPECT_EQ(keys[1].at, 62500) << "the key's name follows the last colon";
    EXPECT_EQ(keys[1].code, Key::Escape);
    EXPECT_EQ(keys[2].code, 65);
    for (const TimedKey& k : keys)
        EXPECT_EQ(k.clock, TimedKey::Clock::Intro) << "times on the capture's clock";

    // Mixes "--name=value" with "--name value" and takes an upper-case extension. The crf of 0 is
    // a real value here and must not fall back to the default of 18.
    const CaptureOptions o = parseOptions({"--fps=30", "--video", "a.MKV", "--start", "1:00.000", "--end=61000",
                                           "--scale", "1", "--crf", "0", "--quiet"});
    EXPECT_EQ(o.fps.num, 30);
    EXPECT_EQ(o.video, "a.MKV");
    EXPECT_EQ(o.start, 60000);
    EXPECT_EQ(o.end, 61000);
    EXPECT_EQ(o.scale, 1);
    EXPECT_EQ(o.crf, 0);
    EXPECT_TRUE(o.quiet);

    const CaptureOptions defaults = parseOptions({"--wav", "x.wav"});
    EXPECT_EQ(defaults.fps.num, 60);
    EXPECT_EQ(defaults.fps.den, 1);
    EXPECT_EQ(defaults.scale, 2);
    EXPECT_EQ(defaults.crf, 18);
    // An empty optional, not an empty list, is what stands for the default tour.
    EXPECT_FALSE(defaults.keys) << "the default tour";
}

TEST(CaptureOptionsTest, FormatsTimesAsMinutesSecondsAndMilliseconds)
{
    const std::pair<double, const char*> cases[] = {
        {0.0, "0:00.000"},      {16.4, "0:00.016"},        {59999.6, "1:00.000"},
        {62500.0, "1:02.500"},  {4'500'000.0, "75:00.000"}, {-16.0, "-0:00.016"},
        {-62500.4, "-1:02.500"}, {-0.3, "0:00.000"},
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(formatTime(ms), text) << ms;
        if (ms >= 0) {
            EXPECT_EQ(parseTime(formatTime(ms)), std::llround(ms)) << "reads back";
        }
    }
}

TEST(CaptureOptionsTest, RelativeOutputsStayWhereTheCommandRan)
{
    CaptureOptions options = parseOptions({"--video", "out/intro.mp4", "--wav", "/abs/music.wav", "--frames", "pngs"});
    // Parsing leaves the paths as typed; this separate step joins relative ones to the given
    // folder. An absolute path stays as it is, and an empty one must stay empty, or an output
    // nobody asked for would appear to be wanted.
    resolveOutputPaths(options, "/home/viewer");
    EXPECT_EQ(options.video, "/home/viewer/out/intro.mp4");
    EXPECT_EQ(options.wav, "/abs/music.wav");
    EXPECT_EQ(options.framesDir, "/home/viewer/pngs");
    EXPECT_EQ(options.frameOut, "") << "no path given, none made";
}

TEST(CaptureOptionsTest, MistakesEndWithOneLineAndStatusTwo)
{
    const std::filesystem::path keysFolder = test::freshFolder("ulvane-capture-keys");
    std::ofstream(keysFolder / "bad.txt") << "0:Space\n\n1000:Left,2000:Right,9000:Enter\n";
    std::ofstream(keysFolder / "empty.txt") << "# nothing yet\n\n";
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each case pairs arguments with a piece of the message they must give. Most carry a valid
    // --wav, so that the mistake under test is reported and not "nothing to do". The range case
    // with --fps 1 has frames at 0 and 1000 ms, so none starts between 100 and 500. The time
    // 1:60.000 fails because seconds after a colon stop at 59, and both spellings of --fps count
    // towards "given twice".
    const Case cases[] = {
        {{"--wav", "x.wav", "--colour"}, "unknown option '--colour'"},
        {{"--wav"}, "--wav needs a value"},
        {{"--wav", "x.wav", "--quiet=yes"}, "--quiet takes no value"},
        {{"--wav", "x.wav", "extra"}, "unexpected argument 'extra'"},
        {{"--wav", "x.wav", "--fps", "0"}, "--fps"},
        {{"--wav", "x.wav", "--fps", "60/"}, "--fps"},
        {{"--wav", "x.wav", "--fps", "2000"}, "--fps"},
        {{"--wav", "x.wav", "--start", "1:60.000"}, "--start"},
        {{"--wav", "x.wav", "--end", "-5"}, "--end"},
        {{"--wav", "x.wav", "--scale", "9"}, "--scale"},
        {{"--wav", "x.wav", "--crf", "52"}, "--crf"},
        {{"--wav", "x.wav", "--preset", "warp"}, "--preset"},
        {{"--wav", "x.wav", "--keys", "100:Enter"}, "unknown key"},
        {{"--wav", "x.wav", "--keys", "Space"}, "--keys"},
        {{"--video", "x.avi"}, ".mp4 or .mkv"},
        {{"--frame", "100"}, "--frame and --out go together"},
        {{"--frame", "100", "--out", "a.png", "--wav", "x.wav"}, "--frame writes one picture"},
        {{"--bench", "--wav", "x.wav"}, "--bench writes nothing"},
        {{"--wav", "x.wav", "--json"}, "--json goes with --bench"},
        {{"--wav", "x.wav", "--pace"}, "--pace goes with --bench"},
        {{"--wav", "x.wav", "--start", "2000", "--end", "2000"}, "--end must be later than --start"},
        {{"--wav", "x.wav", "--end", "0"}, "--end must be later than 0"},
        {{"--bench", "--end", "0"}, "--end must be later than 0"},
        {{"--wav", "x.wav", "--fps", "1", "--start", "100", "--end", "500"}, "no frame starts"},
        {{"--wav", "x.wav", "--keys", "0:Space", "--keys", "100:Left"}, "--keys is given twice"},
        {{"--wav", "x.wav", "--fps", "30", "--fps=60"}, "--fps is given twice"},
        {{"--frame", "100", "--out", "a.jpg"}, "must end in .png: 'a.jpg'"},
        {{"--wav", "x.wav", "--keys-file", keysFolder / "missing.txt"}, "cannot read"},
        {{"--wav", "x.wav", "--keys-file", keysFolder / "bad.txt"}, "bad.txt:3: unknown key in '9000:Enter'"},
        {{"--wav", "x.wav", "--keys-file", keysFolder / "empty.txt"}, "holds no key presses"},
        {{"--wav", "x.wav", "--keys-file", keysFolder / "bad.txt", "--keys", "0:Space"}, "give one key script"},
        {{}, "nothing to do"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        // Goes through the whole program rather than parseOptions, so the status, the prefix and
        // the choice of stream are tested too.
        EXPECT_EQ(captureProgram(c.args, out, err), ExitUsage) << c.says;
        const std::string text = err.str();
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(text.rfind("ulvane-capture: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        // The first line break must be the last character. For empty text both sides would be npos
        // and agree, but the prefix check above has failed by then.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
        EXPECT_TRUE(out.str().empty());
    }
    std::filesystem::remove_all(keysFolder);
}

TEST(CaptureOptionsTest, AKeysFileHoldsAScriptLongerThanACommandLine)
{
    // 12,000 presses, one to three a line, with comments, blank lines,
    // blanks after commas and Windows line ends.
    const std::filesystem::path folder = test::freshFolder("ulvane-capture-keys");
    {
        // The inner block closes the stream, so the whole script is on disk before it is parsed.
        std::ofstream script(folder / "script.txt");
        script << "# the tour by hand\r\n\n";
        // Each pass writes three presses 10 ms apart: i = 3 gives "30:Right, 40:Left,50:40", where
        // the last 40 is the code of the Down key.
        for (int i = 0; i < 12000; i += 3)
            script << i * 10 << ":Right, " << i * 10 + 10 << ":Left," << i * 10 + 20 << ":40\r\n";
    }
    // The second argument is the folder in which the relative script name is looked up.
    const CaptureOptions o = parseOptions({"--wav", "x.wav", "--keys-file", "script.txt"}, folder);
    ASSERT_TRUE(o.keys);
    ASSERT_EQ(o.keys->size(), 12000u);
    // Time and key both follow from the index, so a lost, doubled or reordered press shows at
    // once: press 4 is at 40 ms and, as 4 % 3 is 1, a Left.
    for (size_t i = 0; i < o.keys->size(); ++i) {
        const TimedKey& k = (*o.keys)[i];
        ASSERT_EQ(k.at, int64_t(i) * 10) << i;
        ASSERT_EQ(k.code, i % 3 == 0 ? Key::Right : i % 3 == 1 ? Key::Left : Key::Down) << i;
    }
    std::filesystem::remove_all(folder);
}

TEST(CaptureOptionsTest, HelpListsTheOptionsWithTheirDefaults)
{
    std::ostringstream out, err;
    EXPECT_EQ(captureProgram({"--help"}, out, err), ExitDone);
    // The open brackets are meant: only the start of each default is fixed, and the wording after
    // the number is free.
    for (const char* part : {"--fps N[/D]", "(default 60", "--scale K", "(default 2", "--crf Q", "(default 18",
                             "--keys", "--keys-file FILE", "--bench", "--json", "--quiet", "--frame T", "--out FILE.png", "130"})
        EXPECT_NE(out.str().find(part), std::string::npos) << part;
}

TEST(FrameClockTest, NtscRateKeepsFramesTimesAndSamplesExactOverHours)
{
    const FrameClock clock({60000, 1001});
    // Multiplies before dividing, which gives 431,568 whole frames; the remainder of the division
    // is under one frame.
    const int64_t twoHours = 2 * 3600 * 60000 / 1001;
    int64_t samples = 0;
    for (int64_t n = 0; n <= twoHours; ++n) {
        // A frame's share is the difference of two running totals, so rounding never builds up.
        // Giving every frame a flat 735 samples would lose about 317,000 of them over these two
        // hours, some seven seconds of sound.
        const int64_t perFrame = clock.samplesBefore(n + 1) - clock.samplesBefore(n);
        ASSERT_TRUE(perFrame == 735 || perFrame == 736) << "frame " << n; // 735.735 on average
        samples += perFrame;
    }
    EXPECT_EQ(samples, clock.samplesBefore(twoHours + 1)) << "the per-frame shares add up to the whole";
    EXPECT_EQ(clock.samplesBefore(twoHours + 1), (twoHours + 1) * 1001 * 44100 / 60000);

    // The first frames, the two around one second, the last to start within the first hour and the
    // last of two hours. Frame 60 matters because it starts on a whole millisecond, 1001.
    for (int64_t n : {int64_t(0), int64_t(1), int64_t(59), int64_t(60), int64_t(215784), twoHours}) {
        // Frame n starts at n * 1001 / 60 ms: exactly, however late.
        const double ms = clock.milliseconds(n);
        // Compares sixtieths of a millisecond, where the expected value is a whole number and
        // brings no rounding of its own.
        EXPECT_NEAR(ms * 60, double(n * 1001), 1e-6) << n;
        const int64_t whole = n * 1001 / 60; // the whole milliseconds of its start
        // Frame 1 starts at 16.683 ms, so at 16 ms frame 0 is still on screen, though frame 1 is
        // the first to start from then on. Frame 60 starts at 1001 ms exactly and is already
        // showing.
        EXPECT_EQ(clock.frameShowing(whole), (n * 1001) % 60 == 0 ? n : n - 1) << n;
        EXPECT_EQ(clock.firstFrameFrom(whole), n) << n;
        EXPECT_EQ(clock.frameShowing(whole + 1), n) << "still on screen a millisecond later: " << n;
    }
}

TEST(FramePacerTest, NextTickIsTheFirstGridTickStrictlyAfterNow)
{
    using std::chrono::nanoseconds;
    // Well away from the clock's zero and not a whole number of 60000/1001 frames from it, so a
    // grid counted from zero instead of the origin would fail those rows.
    const FramePacer::Clock::time_point origin{std::chrono::hours(5)};
    // Ticks are rounded up to whole nanoseconds from their exact time, not added up: the third at
    // 60 a second is 50,000,000, while three times the rounded 16,666,667 would be 50,000,001.
    const struct {
        FrameRate rate;
        int64_t nowNs, tickNs; // from the origin
    } cases[] = {
        {{60, 1}, -5'000'000, 0},                       // before the grid: its first tick
        {{60, 1}, 0, 16'666'667},                       // on a tick: the next one
        {{60, 1}, 16'666'667, 33'333'334},              // a rounded-up tick counts as reached
        {{60, 1}, 20'000'000, 33'333'334},              // between ticks
        {{60, 1}, 40'000'000, 50'000'000},              // a frame that overran waits for the tick after
        {{60000, 1001}, 0, 16'683'334},                 // 1001/60000 s
        {{60000, 1001}, 3'600'000'000'000, 3'600'013'083'334}, // an hour on: tick 215785, no drift
    };
    for (const auto& c : cases) {
        const FramePacer pacer(c.rate, origin);
        const nanoseconds tick = std::chrono::duration_cast<nanoseconds>(pacer.nextTick(origin + nanoseconds(c.nowNs)) - origin);
        EXPECT_EQ(tick.count(), c.tickNs)
            << c.rate.num << "/" << c.rate.den << " at " << c.nowNs;
    }
}

} // namespace
} // namespace Morvu::capture
