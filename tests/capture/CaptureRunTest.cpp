// Captures of the real intro, in process: the same options give the same
// bytes, frames land exactly on their times with the sound in lockstep, the
// video reads back, and ranges, single frames, key scripts and the default
// tour end where they should.
#include "app/IntroTimeline.h"
#include "engine/Font.h"
#include "gfx/FileManager.h"
#include "tests/capture/CaptureFiles.h"
#include "tools/capture/FrameClock.h"
#include "tools/capture/PictureScale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace Morvu::capture {
namespace {

using namespace Morvu::capture::test;

// Must match the names the capture gives its files: 630 becomes frame_000630.png. The cast is
// there because %lld wants a long long, which int64_t isn't on every platform.
std::string frameName(int64_t n)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(n));
    return name;
}

// --- a short capture, twice ---------------------------------------------------------------

// Two seconds of the main section at 30 frames a second, scale 1, every output.
class ShortCaptureTest : public ::testing::Test {
protected:
    // 21000 to 23010 ms: 61 frames, 2033.3 ms, not a whole millisecond
    static constexpr int64_t First = 630, End = 691;

    // Both runs must differ in nothing but the folder, or comparing their bytes would mean
    // nothing. At 30 frames a second, 21000 ms is frame 630 exactly, while 23010 ms falls at
    // 690.3, so frame 690 is the last one written and End is one past it.
    static std::vector<std::string> argsInto(const TempFolder& folder)
    {
        return {"--fps", "30", "--keys", "0:Space", "--start", "21000", "--end", "23010", "--scale", "1",
                "--video", folder / "a.mp4", "--frames", folder / "f", "--wav", folder / "a.wav", "--quiet"};
    }

    // Both captures run once for the whole suite, and the tests share their files. A test here may
    // therefore only read them: a changed file would upset the others in whatever order they run.
    static void SetUpTestSuite()
    {
        first_ = std::make_unique<TempFolder>();
        second_ = std::make_unique<TempFolder>();
        firstRun_ = runProgram(argsInto(*first_));
        secondRun_ = runProgram(argsInto(*second_));
    }
    // Removes the folders when the suite is done, instead of leaving it to the destruction of
    // statics at the program's exit.
    static void TearDownTestSuite()
    {
        first_.reset();
        second_.reset();
    }

    static inline std::unique_ptr<TempFolder> first_, second_;
    static inline RunResult firstRun_, secondRun_;
};

TEST_F(ShortCaptureTest, SameOptionsGiveTheSameBytes)
{
    ASSERT_EQ(firstRun_.status, ExitDone) << firstRun_.err;
    ASSERT_EQ(secondRun_.status, ExitDone) << secondRun_.err;
    for (const char* name : {"a.mp4", "a.wav"}) {
        const std::vector<uint8_t> a = fileBytes(*first_ / name);
        // Two empty files would be equal as well, so the size is checked first.
        EXPECT_GT(a.size(), 1000u) << name;
        // Compared inside EXPECT_TRUE so that a failure prints the name, not the bytes of both
        // files.
        EXPECT_TRUE(a == fileBytes(*second_ / name)) << name;
    }
    const std::vector<std::string> frames = framesIn(*first_ / "f");
    ASSERT_EQ(frames, framesIn(*second_ / "f"));
    // The "/" binds before the "+": the folder's operator gives a string ending in "f/", and the
    // name is then appended to it.
    for (const std::string& name : frames)
        ASSERT_TRUE(fileBytes(*first_ / "f/" + name) == fileBytes(*second_ / "f/" + name)) << name;
}

TEST_F(ShortCaptureTest, WritesExactlyTheFramesAndSoundOfTheRange)
{
    const std::vector<std::string> frames = framesIn(*first_ / "f");
    // An assertion that ends the test, as front() and back() below need a list that isn't empty.
    ASSERT_EQ(frames.size(), size_t(End - First));
    EXPECT_EQ(frames.front(), frameName(First)) << "frames are named by their number on the capture's clock";
    EXPECT_EQ(frames.back(), frameName(End - 1));
    const std::optional<PngPicture> png = readPng(*first_ / "f/" + frames.front());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 640);
    EXPECT_EQ(png->height, 480);

    const FrameClock clock({30, 1});
    const WavData wav = readWav(*first_ / "a.wav");
    EXPECT_TRUE(wav.consistent());
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.bits, 16);
    // At 30 frames a second each frame has 1470 samples per channel, so the 61 frames come to
    // 89,670.
    EXPECT_EQ(wav.frames(), clock.samplesBefore(End) - clock.samplesBefore(First));
}

TEST_F(ShortCaptureTest, VideoReadsBackWithItsFramesDurationSizeAndSound)
{
    const VideoInfo video = probeVideo(*first_ / "a.mp4");
    ASSERT_TRUE(video.opened);
    EXPECT_EQ(video.videoCodec, "h264");
    EXPECT_EQ(video.audioCodec, "aac");
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 480);
    EXPECT_EQ(video.videoPackets, End - First);
    // 61 / 30 s isn't a whole number of milliseconds, so a duration rounded to them would be off
    // by a third of one and fail this tolerance.
    EXPECT_NEAR(video.videoSeconds, double(End - First) / 30, 1e-9);
    // AAC packs sound in blocks, usually of 1024 samples, and 89,670 isn't a multiple of that. The
    // stated duration must therefore be the true length and not the padded one.
    EXPECT_EQ(video.audioSamples, readWav(*first_ / "a.wav").frames()) << "the same sound as the WAV file";
}

// --- timing -------------------------------------------------------------------------------

// Per frame of 1 ms at 1000 frames a second: the root mean square of the
// WAV's samples of that frame.
std::vector<double> loudnessPerFrame(const WavData& wav, const FrameClock& clock, int64_t first, int64_t end)
{
    std::vector<double> rms;
    // The WAV starts with the sound of the first captured frame, so positions on the capture's
    // clock are moved back by everything before it.
    const int64_t base = clock.samplesBefore(first);
    for (int64_t n = first; n < end; ++n) {
        double sum = 0;
        const int64_t from = clock.samplesBefore(n) - base, to = clock.samplesBefore(n + 1) - base;
        // Doubled because left and right alternate in the samples. The caller must have checked
        // that the WAV is long enough, as the index isn't checked here.
        for (int64_t i = 2 * from; i < 2 * to; ++i)
            sum += double(wav.samples[size_t(i)]) * wav.samples[size_t(i)];
        // A frame of 1 ms has 44 or 45 samples per channel. The divisor is never 0 as long as the
        // frame rate stays at or below the sample rate.
        rms.push_back(std::sqrt(sum / double(2 * (to - from))));
    }
    return rms;
}

TEST(CaptureTimingTest, WhiteFlashAndTheDropComeExactly21619msAfterTheMusicStarts)
{
    constexpr int64_t First = 21500, End = 21700; // frames and milliseconds alike
    TempFolder folder;
    const RunResult run = runProgram({"--fps", "1000", "--keys", "0:Space", "--start", "21500", "--end", "21700",
                                      "--scale", "1", "--frames", folder / "f", "--wav", folder / "a.wav", "--quiet"});
    ASSERT_EQ(run.status, ExitDone) << run.err;
    // At 1000 frames a second a frame's number is also its time in milliseconds, so the 21619 ms
    // can be added to it directly.
    const int64_t music = run.musicStartFrame();
    ASSERT_GE(music, 0) << run.err;
    const int64_t flash = music + 21619;
    // These two bounds also protect the windows below: at - 60 is unsigned and would wrap round,
    // and at + 50 must stay within the 200 frames measured.
    ASSERT_GT(flash, First + 60) << "the range holds the flash, the time before it and after";
    ASSERT_LT(flash, End - 50);

    int64_t firstWhite = -1;
    // Stops at the first white frame, so the comparison after the loop fails for a flash that is
    // early as well as for one that is late. Without any white frame the result stays -1.
    for (int64_t n = First; n < End && firstWhite < 0; ++n) {
        const std::optional<PngPicture> png = readPng(folder / "f/" + frameName(n));
        ASSERT_TRUE(png) << n;
        if (png->uniform(255, 255, 255))
            firstWhite = n;
    }
    EXPECT_EQ(firstWhite, flash);

    const FrameClock clock({1000, 1});
    const WavData wav = readWav(folder / "a.wav");
    ASSERT_EQ(wav.frames(), clock.samplesBefore(End) - clock.samplesBefore(First));
    // The music holds its breath for about 80 ms before the drop: the first
    // frame clearly louder than that quiet is the drop.
    const std::vector<double> rms = loudnessPerFrame(wav, clock, First, End);
    const size_t at = size_t(flash - First);
    // The mean loudness from 60 to 10 ms before the flash, with the division by 50 done term by
    // term. The last 10 ms are left out so that a slightly early drop doesn't raise the level it
    // is measured against.
    double before = 0;
    for (size_t i = at - 60; i < at - 10; ++i)
        before += rms[i] / 50;
    // Starts 10 frames ahead of the flash, so a drop that comes too early is found too. If nothing
    // gets twice as loud, rise ends at the size of the list, far enough from the flash to fail the
    // check.
    size_t rise = at - 10;
    while (rise < rms.size() && rms[rise] < 2 * before)
        ++rise;
    EXPECT_LE(std::abs(int64_t(rise) - int64_t(at)), 1) << "the drop within a frame of the flash";
    // A mean over 50 frames, so a single loud click at the right moment doesn't pass for the drop.
    double after = 0;
    for (size_t i = at; i < at + 50; ++i)
        after += rms[i] / 50;
    EXPECT_GT(after, 2 * before) << "and it stays loud";
}

TEST(CaptureTimingTest, NtscFramesAndSoundKeepTheirTimesOverALongRange)
{
    TempFolder folder;
    const FrameClock clock({60000, 1001});
    int64_t frames = 0, wrong = 0;
    CaptureWatch watch;
    // Sees the frames before --start as well: the count begins at frame 0 although the WAV begins
    // at frame 60.
    watch.frame = [&](const IntroFrame& f, OffscreenIntro&) {
        ++frames;
        // Adds 1 when any of the three conditions holds. The counter has already moved on, so this
        // frame's own number must be frames - 1, which catches gaps and repeats. A tick is 1/60000
        // s, and a frame lasts 1001 of them.
        wrong += f.number != frames - 1 || f.ticks != f.number * 1001 ||
                 std::abs(f.introMs - clock.milliseconds(f.number)) > 1e-6;
    };
    const RunResult run = runProgram({"--fps", "60000/1001", "--keys", "0:Space", "--start", "1000", "--end", "40000",
                                      "--wav", folder / "a.wav", "--quiet"},
                                     watch);
    ASSERT_EQ(run.status, ExitDone) << run.err;
    // 1000 ms falls at 59.94 frames and 40000 ms at 2397.6; both round up to the next frame that
    // starts.
    const int64_t first = clock.firstFrameFrom(1000), end = clock.firstFrameFrom(40000);
    EXPECT_EQ(first, 60);
    EXPECT_EQ(end, 2398);
    // Frames 0 to 2398 make 2399 calls. Number 2398 is seen by the watch but adds no sound to the
    // WAV, as the length below shows.
    EXPECT_EQ(frames, end + 1) << "every frame to the end, and the one that ended the capture";
    EXPECT_EQ(wrong, 0) << "frames whose clock is not n * 1001 ticks";
    const WavData wav = readWav(folder / "a.wav");
    EXPECT_TRUE(wav.consistent());
    EXPECT_EQ(wav.frames(), clock.samplesBefore(end) - clock.samplesBefore(first));
}

// --- where captures end ----------------------------------------------------------------

TEST(CaptureEndTest, OneFrameIsThePictureOnScreenAtThatTimeAndNothingMore)
{
    TempFolder folder;
    // 25000 ms is the exact start of frame 1500 at the default 60 frames a second.
    const int64_t shown = FrameClock({60, 1}).frameShowing(25000);
    std::vector<uint16_t> pixels;
    int64_t lastSeen = -1;
    CaptureWatch watch;
    watch.frame = [&](const IntroFrame& f, OffscreenIntro&) {
        lastSeen = f.number;
        if (f.number != shown)
            return;
        pixels.resize(640 * 480);
        // Copied row by row because the rows of the source are pitch bytes apart, which needn't be
        // the 1280 bytes that 640 pixels of 16 bits take.
        for (int32_t y = 0; y < 480; ++y)
            std::memcpy(&pixels[size_t(y) * 640], f.pixels.pixels + size_t(y) * size_t(f.pixels.pitch), 1280);
    };
    const RunResult run = runProgram({"--frame", "0:25.000", "--out", folder / "one.png", "--keys", "0:Space"}, watch);
    ASSERT_EQ(run.status, ExitDone) << run.err;
    EXPECT_EQ(lastSeen, shown + 1) << "the capture stops at the next frame";
    // Still empty if the wanted frame never came, and the comparison below would then read past
    // the end.
    ASSERT_EQ(pixels.size(), 640u * 480u);
    const std::optional<PngPicture> png = readPng(folder / "one.png");
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 1280) << "scale 2 by default";
    ASSERT_EQ(png->height, 960);
    // Counts the differences and checks them once, so that a wrong picture gives one failure
    // instead of up to 1.2 million.
    int differences = 0;
    for (int32_t y = 0; y < 960; ++y)
        for (int32_t x = 0; x < 1280; ++x) {
            // At scale 2 each source pixel fills a block of 2 x 2: the picture's x = 5, y = 3
            // comes from pixel 2 of row 1, index 642.
            const Rgb8 want = widen565(pixels[size_t(y / 2) * 640 + size_t(x / 2)]);
            const uint8_t* got = &png->rgb[size_t(y * 1280 + x) * 3];
            differences += got[0] != want.r || got[1] != want.g || got[2] != want.b;
        }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(framesIn(folder.path().string()), std::vector<std::string>{"one.png"});
}

// What a run went through, stage by stage and frame by frame.
struct RunLog {
    // A stage that is reached again overwrites its earlier time.
    std::map<IntroStage, double> stageMs; // intro time when each stage was reached
    int64_t lastFrame = -1;
    double lastMs = -1;
    int64_t framesAfterShutdown = 0;
    bool shutdown = false;
    // The callbacks hold a pointer to this log, so it must stay where it is and outlive the run.
    CaptureWatch watch()
    {
        CaptureWatch w;
        w.frame = [this](const IntroFrame& f, OffscreenIntro&) {
            lastFrame = f.number;
            lastMs = f.introMs;
            framesAfterShutdown += shutdown;
        };
        w.stage = [this](IntroStage stage, OffscreenIntro& intro) {
            stageMs[stage] = intro.introMs();
            shutdown = shutdown || stage == IntroStage::Shutdown;
        };
        return w;
    }
    // Uses count because operator[] would add the stage with time 0, and from then on it would
    // seem to have been reached.
    bool reached(IntroStage stage) const { return stageMs.count(stage) != 0; }
};

TEST(CaptureEndTest, AKeyScriptEndsTheIntroWhereItSaysAndTheCaptureWithIt)
{
    TempFolder folder;
    RunLog log;
    const RunResult run = runProgram({"--fps", "20", "--keys", "0:Space,30000:Escape", "--wav", folder / "a.wav",
                                      "--quiet"},
                                     log.watch());
    ASSERT_EQ(run.status, ExitDone) << run.err;
    EXPECT_TRUE(log.reached(IntroStage::Main));
    EXPECT_FALSE(log.reached(IntroStage::Gallery)) << "Escape in the main section ends the intro";
    EXPECT_TRUE(log.reached(IntroStage::Shutdown));
    // At 20 frames a second a frame lasts 50 ms, so 30000 ms is frame 600.
    EXPECT_EQ(log.lastFrame, 600) << "the frame at 30000 ms read the Escape and was the last";
    // Counting up to 601 takes in the whole of frame 600: 601 * 2205 samples. A range cut off by
    // --end, in contrast, leaves out the frame at its end.
    EXPECT_EQ(readWav(folder / "a.wav").frames(), FrameClock({20, 1}).samplesBefore(601))
        << "the sound of every frame, the last one's included";
}

TEST(CaptureEndTest, AScriptThatLeavesTheGalleryWaitingGetsEscapeThreeSecondsLater)
{
    TempFolder folder;
    RunLog log;
    const RunResult run = runProgram({"--fps", "10", "--keys", "0:Space", "--wav", folder / "a.wav", "--quiet"},
                                     log.watch());
    ASSERT_EQ(run.status, ExitDone) << run.err;
    ASSERT_TRUE(log.reached(IntroStage::Gallery));
    ASSERT_TRUE(log.reached(IntroStage::Closing));
    // The tolerance is one and a half frames of 100 ms, since a stage can only change on a frame.
    EXPECT_NEAR(log.stageMs[IntroStage::Closing] - log.stageMs[IntroStage::Gallery], 3000, 150);
    EXPECT_NEAR(log.lastMs - log.stageMs[IntroStage::Closing], 7000, 150) << "the closing page plays out";
    EXPECT_TRUE(log.reached(IntroStage::Shutdown));
}

TEST(CaptureEndTest, TheDefaultTourShowsEveryPhotoScrollsTheLongestCaptionAndPlaysTheClosingOut)
{
    struct Shown {
        // A negative start means the photo hasn't been shown yet. Both times are starts of frames,
        // so their difference is one frame less than the time on screen.
        double fromMs = -1, toMs = -1;
        // Scrolling down makes the position more negative, so the lowest value is the furthest
        // point reached and the last one tells whether it came back.
        float lowestScroll = 0, lastScroll = 0;
    };
    std::map<int32_t, Shown> photos;
    std::vector<int32_t> order;
    int32_t longest = -1, longestLines = 0;
    RunLog log;
    CaptureWatch watch = log.watch();
    // A copy taken before the callback is replaced. The new one calls it first, so the log keeps
    // its stages and last frame while the photos are followed here.
    const auto logFrame = watch.frame;
    watch.frame = [&](const IntroFrame& f, OffscreenIntro& intro) {
        logFrame(f, intro);
        // There may be no timeline, or one without a gallery, on a given frame, and both are
        // checked before use.
        const Gallery* gallery = intro.timeline() ? intro.timeline()->gallery() : nullptr;
        if (!gallery || f.stage != IntroStage::Gallery)
            return;
        const WrappedCaptions& captions = intro.timeline()->captions();
        // The index of the caption with the most lines; among equals max_element gives the first.
        longest = int32_t(std::max_element(captions.lineCount.begin(), captions.lineCount.end()) -
                          captions.lineCount.begin());
        longestLines = captions.lineCount[size_t(longest)];
        Shown& s = photos[gallery->shown];
        // Only a photo's first appearance adds it to the order; later frames just move its end
        // forward.
        if (s.fromMs < 0) {
            order.push_back(gallery->shown);
            s.fromMs = f.introMs;
        }
        s.toMs = f.introMs;
        s.lowestScroll = std::min(s.lowestScroll, gallery->scrollY);
        s.lastScroll = gallery->scrollY;
    };
    TempFolder folder;
    const RunResult run = runProgram({"--fps", "10", "--wav", folder / "a.wav", "--quiet"}, watch);
    ASSERT_EQ(run.status, ExitDone) << run.err;

    ASSERT_EQ(order.size(), size_t(PhotoCount));
    for (int32_t i = 0; i < PhotoCount; ++i) {
        EXPECT_EQ(order[size_t(i)], i);
        const Shown& s = photos[i];
        // The longest caption's photo stays longer because it scrolls, and has its own checks
        // below. For the others, 30 frames have 29 steps of 100 ms between the first and the last.
        if (i != longest) {
            EXPECT_DOUBLE_EQ(s.toMs - s.fromMs, 2900) << "photo " << i << ": 30 frames of 100 ms";
        }
    }
    Font font;
    {
        // The block limits the data folder to the loading of the font.
        InDataFolder data;
        loadFont(FileManager(), "Expo", font);
    }
    // The lines that don't fit, times the line height, as a negative share of the 480 pixel screen
    // height. Ten lines too many at 24 pixels each would give -0.5.
    const float limit = -float((longestLines - Gallery::VisibleLines) * int32_t(font.sheet.height)) / 480;
    const Shown& scrolled = photos[longest];
    EXPECT_LE(scrolled.lowestScroll, limit) << "scrolled to the caption's end";
    // Passing the end is allowed, but by less than one step of ScrollSpeed.
    EXPECT_GT(scrolled.lowestScroll, limit - Gallery::ScrollSpeed);
    // Within one step of the top again when the photo leaves, as steps needn't land on 0 exactly.
    EXPECT_GE(scrolled.lastScroll, -Gallery::ScrollSpeed) << "and back";
    EXPECT_GT(scrolled.toMs - scrolled.fromMs, 3000 + 2000) << "3 s, the scroll and two 1 s holds";

    // One frame later, at 10 frames a second.
    EXPECT_NEAR(log.stageMs[IntroStage::Closing] - photos[PhotoCount - 1].toMs, 100, 1) << "Escape after the last photo";
    EXPECT_NEAR(log.lastMs - log.stageMs[IntroStage::Closing], 7000, 150) << "the closing page plays out";
    EXPECT_TRUE(log.reached(IntroStage::Shutdown)) << "the capture ends when the intro ends";
}

// --- the bench -------------------------------------------------------------------------

TEST(CaptureBenchTest, EveryFrameDrawnCountsInOneSection)
{
    // The opening, the loading behind the cover, the wait and the main
    // section's first second: frames 0 to 300 at 10 a second, the frame at
    // --end included.
    const RunResult run = runProgram({"--bench", "--fps", "10", "--end", "30000", "--quiet"});
    ASSERT_EQ(run.status, ExitDone) << run.err;
    std::map<std::string, size_t> counts;
    std::vector<std::string> order;
    size_t drawn = 0;
    std::istringstream lines(run.out);
    // The header, a line a section, then the totals.
    std::string line;
    std::getline(lines, line);
    // The totals line ends the loop because sscanf then fills in drawn and returns 1. If that line
    // never comes, drawn stays 0 and the check for 301 fails.
    while (std::getline(lines, line) && std::sscanf(line.c_str(), "frames drawn: %zu", &drawn) != 1) {
        char name[32] = {};
        size_t frames = 0;
        // The width of 31 leaves room for the closing zero in name. A line that isn't a word
        // followed by a number is passed over.
        if (std::sscanf(line.c_str(), "%31s %zu", name, &frames) == 2) {
            order.push_back(name);
            counts[name] = frames;
        }
    }
    // Kept in a list of its own, since the map sorts the sections by name and loses the order in
    // which they were printed.
    EXPECT_EQ(order, (std::vector<std::string>{"opening", "loading", "cover", "main"})) << run.out;
    EXPECT_EQ(counts["loading"], size_t(1 + PhotoCount)) << "the cover, then a frame for each photo loaded";
    size_t sum = 0;
    for (const auto& [name, frames] : counts)
        sum += frames;
    EXPECT_EQ(drawn, 301u) << run.out;
    // Together with the exact total this shows that no frame is missing from the sections or
    // counted in two of them.
    EXPECT_EQ(sum, drawn) << run.out;
}

TEST(CaptureBenchTest, PacedFramesStartOnTheirTicks)
{
    // At 100 frames a second, frames 30 to 80 each start on a tick of their
    // own, 10 ms apart: the run takes at least 500 ms however fast it draws
    // (unpaced, the whole run takes about 200 ms here).
    const auto begin = std::chrono::steady_clock::now();
    const RunResult run =
        runProgram({"--bench", "--pace", "--fps", "100", "--start", "300", "--end", "800", "--quiet"});
    const auto took = std::chrono::steady_clock::now() - begin;
    ASSERT_EQ(run.status, ExitDone) << run.err;
    // Only a lower limit: how much longer the run takes depends on the machine.
    EXPECT_GE(took, std::chrono::milliseconds(500));
    EXPECT_NE(run.out.find("frames started on a real-time grid"), std::string::npos) << run.out;
}

} // namespace
} // namespace Morvu::capture
