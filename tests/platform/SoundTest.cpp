/*
 * Runs the BASS-style music calls against a silent device, a capture into a WAV file and the real
 * audio output. The first two render by the counter, so most tests step a virtual clock and get
 * the same result on each run; the real output plays in a thread of its own. The order is to
 * choose capture and tap, open the device, then load and play, and the music moves on once
 * BASS_Start has been called. Closing the device renders up to the clock and ends its handles.
 */
#include "platform/Bass.h"
#include "platform/Counter.h"
#include "tests/platform/TinyModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The process id keeps test programs running at the same time from sharing files.
fs::path tempPath(const std::string& name)
{
    return fs::temp_directory_path() / ("ulvane-sound-" + std::to_string(getpid()) + "-" + name);
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = tempPath("tiny.it");
        writeFile(module_, test::tinyModule());
        // One tick is one millisecond in the tests that keep this setting.
        useVirtualCounter(1000);
    }
    void TearDown() override
    {
        // The device goes first, since closing it may still render by the counter into its capture
        // and tap. With no device open the call returns 0, which is ignored here.
        BASS_Free();
        forceDefaultSoundDeviceFailure(false);
        useSoundCapture("");
        useSoundTap({});
        useRealCounter();
        fs::remove(module_);
    }

    // The first argument 0 means that the second is a file's path; with 1 it points to the module
    // in memory.
    uint32_t loadTiny() { return BASS_MusicLoad(0, module_.string().c_str(), 0, 0, 1); }

    fs::path module_;
};

TEST_F(SoundTest, VersionIsZeroPointSeven)
{
    EXPECT_EQ(BASS_GetVersion(), 0x70000u);
}

TEST_F(SoundTest, DefaultDeviceFailureFallsBackToTheSilentDevice)
{
    // The forced failure concerns the default device, -1; the silent device, -2, still opens.
    forceDefaultSoundDeviceFailure(true);
    EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr), 0);
    EXPECT_EQ(BASS_Init(-2, 44100, 0, nullptr), 1);
    EXPECT_EQ(BASS_Init(-2, 44100, 0, nullptr), 0) << "a second device while one is open";
    EXPECT_EQ(BASS_Start(), 1);
    EXPECT_NE(loadTiny(), 0u);
}

TEST_F(SoundTest, CallsWithoutADeviceFail)
{
    EXPECT_EQ(BASS_Start(), 0);
    EXPECT_EQ(BASS_Stop(), 0);
    EXPECT_EQ(BASS_Free(), 0);
    EXPECT_EQ(loadTiny(), 0u);
    EXPECT_EQ(BASS_SlideVolume(0, 20, 1), 0);
    EXPECT_EQ(BASS_Init(-2, 100, 0, nullptr), 0) << "frequency out of range";
    EXPECT_EQ(BASS_Init(5, 44100, 0, nullptr), 0) << "unknown device";
}

TEST_F(SoundTest, MissingOrCorruptModulesDoNotLoad)
{
    ASSERT_EQ(BASS_Init(-2, 44100, 0, nullptr), 1);
    std::vector<uint8_t> bytes = test::tinyModule();
    const fs::path corrupt = tempPath("corrupt.it");
    std::vector<uint8_t> garbage(bytes.size(), 0x5A);
    writeFile(corrupt, garbage);
    EXPECT_EQ(BASS_MusicLoad(0, tempPath("missing.it").string().c_str(), 0, 0, 1), 0u);
    EXPECT_EQ(BASS_MusicLoad(0, corrupt.string().c_str(), 0, 0, 1), 0u);
    // Offset 4 skips the four letters "IMPM" that mark the format.
    EXPECT_EQ(BASS_MusicLoad(0, module_.string().c_str(), 4, 0, 1), 0u) << "starting past the magic";
    // 40 bytes end inside the song header. The same bytes load at full length below, so the length
    // is what fails.
    EXPECT_EQ(BASS_MusicLoad(1, bytes.data(), 0, 40, 1), 0u) << "truncated in memory";
    EXPECT_NE(BASS_MusicLoad(1, bytes.data(), 0, uint32_t(bytes.size()), 1), 0u);
    fs::remove(corrupt);
}

// A module cut short still loads (what is missing plays as silence), with a
// line on standard error naming the file and how much of it is there.
TEST_F(SoundTest, AModuleCutShortLoadsWithAWarningNamingItsFile)
{
    ASSERT_EQ(BASS_Init(-2, 44100, 0, nullptr), 1);
    const std::vector<uint8_t> whole = test::tinyModule();
    const fs::path cut = tempPath("cut.it");
    // The tiny module ends with the pattern's 70 bytes and the sample's 32.
    for (const size_t keep : {whole.size(), whole.size() - 16, whole.size() - 32 - 40}) {
        // The second length loses half of the sample, the third the whole sample and 40 bytes of
        // the pattern before it.
        SCOPED_TRACE(keep);
        writeFile(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + ptrdiff_t(keep)));
        // Capturing spans just the load, so the exact comparison below sees no other output.
        testing::internal::CaptureStderr();
        const uint32_t music = BASS_MusicLoad(0, cut.string().c_str(), 0, 0, 1);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(music, 0u);
        if (keep == whole.size())
            EXPECT_EQ(printed, "");
        else
            EXPECT_EQ(printed, cut.string() + ": the file ends after " + std::to_string(keep) + " of the " +
                                   std::to_string(whole.size()) +
                                   " bytes its samples and patterns take: what is missing plays as silence\n");
    }
    fs::remove(cut);
}

TEST_F(SoundTest, SilentDeviceRunsTheModuleOnTheCounter)
{
    ASSERT_EQ(BASS_Init(-2, 44100, 0, nullptr), 1);
    const uint32_t music = loadTiny();
    ASSERT_NE(music, 0u);
    // Playing before the output starts is accepted, but the position stays at 0 until BASS_Start.
    ASSERT_EQ(BASS_MusicPlayEx(music, 0, 0, 1), 1);
    advanceVirtualCounter(500);
    EXPECT_DOUBLE_EQ(musicPositionSeconds(music), 0.0) << "the output has not started";

    BASS_Start();
    advanceVirtualCounter(1000);
    // The tolerance is a little more than one row of the module, which lasts 6 * 2.5 / 125 = 0.12
    // s.
    EXPECT_NEAR(musicPositionSeconds(music), 1.0, 0.13);
    BASS_Stop();
    advanceVirtualCounter(1000);
    EXPECT_NEAR(musicPositionSeconds(music), 1.0, 0.13) << "stopped output keeps the music's place";

    BASS_Start();
    // The music stands near 1 s here; the last argument 1 sends it back to the beginning.
    ASSERT_EQ(BASS_MusicPlayEx(music, 0, 0, 1), 1);
    advanceVirtualCounter(250);
    EXPECT_NEAR(musicPositionSeconds(music), 0.25, 0.13) << "reset plays from the start";
}

TEST_F(SoundTest, HandlesDieWithTheDevice)
{
    ASSERT_EQ(BASS_Init(-2, 44100, 0, nullptr), 1);
    const uint32_t music = loadTiny();
    EXPECT_EQ(BASS_ChannelStop(music), 1);
    // A number that was not handed out as a handle fails, even next to a valid one.
    EXPECT_EQ(BASS_ChannelStop(music + 1), 0);
    EXPECT_EQ(BASS_Free(), 1);
    // A new device is open again, so the calls below fail because of the old handle and not for
    // want of a device.
    ASSERT_EQ(BASS_Init(-2, 44100, 0, nullptr), 1);
    EXPECT_EQ(BASS_ChannelStop(music), 0);
    EXPECT_EQ(BASS_MusicFree(music), 0);
    EXPECT_EQ(BASS_MusicPlayEx(music, 0, 0, 1), 0);
}

TEST_F(SoundTest, SlideFadesLinearlyToSilenceOverSevenSeconds)
{
    ASSERT_EQ(BASS_Init(-2, 44100, 0, nullptr), 1);
    BASS_Start();
    // A volume outside 0 to 100 is refused and starts no slide, so the volume stays at 1.
    EXPECT_EQ(BASS_SlideVolume(101, 20, 1), 0);
    EXPECT_EQ(BASS_SlideVolume(0, -1, 1), 0);
    EXPECT_DOUBLE_EQ(soundVolume(), 1.0);
    // The second argument sets the duration at 350 ms a unit: 20 gives 7000 ms. Half the volume is
    // left at 3500 ms, a little at 6900 ms and none at 7000 ms.
    ASSERT_EQ(BASS_SlideVolume(0, 20, 1), 1);
    advanceVirtualCounter(3500);
    EXPECT_NEAR(soundVolume(), 0.5, 0.001);
    advanceVirtualCounter(3400);
    EXPECT_GT(soundVolume(), 0.0);
    advanceVirtualCounter(100);
    EXPECT_DOUBLE_EQ(soundVolume(), 0.0);
}

// The loudest left sample from `from` to `to` seconds of a capture.
int peak(const std::vector<uint8_t>& wav, double from, double to)
{
    int p = 0;
    // After the 44 header bytes each frame takes 4 bytes, left sample first, low byte first. Index
    // 47 + 4 * f is the frame's last byte, so the loop reads whole frames and stops at the end of
    // the file. A range beyond it gives 0.
    for (size_t f = size_t(from * 44100); f < size_t(to * 44100) && 47 + 4 * f < wav.size(); ++f)
        p = std::max(p, std::abs(int(int16_t(wav[44 + 4 * f] | wav[45 + 4 * f] << 8))));
    return p;
}

// Renders 1.5 s of the tiny module into a WAV file on the virtual clock,
// with a fade starting at 1 s.
std::vector<uint8_t> captureOnce(const fs::path& module, const fs::path& wav)
{
    useSoundCapture(wav.string());
    // Sets up the counter again, so that each capture starts from the same clock.
    useVirtualCounter(1000);
    EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
    BASS_Start();
    advanceVirtualCounter(100); // silence before the music starts
    const uint32_t music = BASS_MusicLoad(0, module.string().c_str(), 0, 0, 1);
    BASS_MusicPlayEx(music, 0, BASS_MUSIC_LOOP, 1);
    // 90 steps of 10 ms with a sync after each, as a program drawing frames would do. With the 100
    // ms before and the 500 ms after, the capture is 1500 ms long.
    for (int frame = 0; frame < 90; ++frame) {
        advanceVirtualCounter(10);
        syncSoundToClock();
    }
    BASS_SlideVolume(0, 1, 1);
    advanceVirtualCounter(500);
    // Renders the last 500 ms and finishes the file, so it must come before the file is read.
    BASS_Free();
    return readFile(wav);
}

TEST_F(SoundTest, CaptureWritesTheClocksTimeAsRepeatableWav)
{
    const fs::path wav = tempPath("capture.wav");
    const std::vector<uint8_t> first = captureOnce(module_, wav);
    const std::vector<uint8_t> second = captureOnce(module_, wav);
    fs::remove(wav);

    // 1.5 s are 66150 frames, so the data takes 264600 bytes after the header.
    const size_t frames = 44100 * 3 / 2;
    ASSERT_EQ(first.size(), 44 + frames * 4);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(first.begin() + 8, first.begin() + 16), "WAVEfmt ");
    // The length is stored low byte first. The top byte is widened to unsigned before the shift,
    // as its high bit would not fit a signed int.
    const uint32_t dataBytes = first[40] | first[41] << 8 | first[42] << 16 | uint32_t(first[43]) << 24;
    EXPECT_EQ(dataBytes, frames * 4);
    EXPECT_EQ(first, second) << "the same clock gives the same bytes";

    EXPECT_EQ(peak(first, 0.0, 0.1), 0) << "silence before the music";
    EXPECT_GT(peak(first, 0.2, 0.9), 1000) << "the music";
    // The fade of one unit starts at 1 s and ends at 1.35 s, so the last 50 ms are quiet and from
    // 1.36 s on nothing is left.
    EXPECT_LT(peak(first, 1.3, 1.35), peak(first, 0.2, 0.9)) << "fading";
    EXPECT_EQ(peak(first, 1.36, 1.5), 0) << "silent after the 350 ms fade";
}

TEST_F(SoundTest, TapReceivesWhatAClockedDeviceRendersSampleForSample)
{
    std::vector<int16_t> tapped;
    // The tap counts frames, and a frame is two samples, hence 2 * frames.
    useSoundTap([&](const int16_t* samples, size_t frames) { tapped.insert(tapped.end(), samples, samples + 2 * frames); });

    // With a capture: the tap sees exactly the samples of the WAV file.
    const fs::path wav = tempPath("tap.wav");
    const std::vector<uint8_t> bytes = captureOnce(module_, wav);
    fs::remove(wav);
    ASSERT_EQ(tapped.size() * 2, bytes.size() - 44);
    EXPECT_EQ(std::memcmp(tapped.data(), bytes.data() + 44, bytes.size() - 44), 0);

    // The silent device at an awkward rate: floor(ticks * 44100 / frequency)
    // frames so far, whatever the steps.
    tapped.clear();
    // A step of 1001 ticks is 735.735 frames. The total after two steps must be 1471; rounding
    // each step down would give 1470.
    useVirtualCounter(60000);
    ASSERT_EQ(BASS_Init(-2, 44100, 0, nullptr), 1);
    BASS_Start();
    ASSERT_EQ(BASS_MusicPlayEx(loadTiny(), 0, BASS_MUSIC_LOOP, 1), 1);
    for (int64_t frame = 1; frame <= 7; ++frame) {
        advanceVirtualCounter(1001);
        syncSoundToClock();
        EXPECT_EQ(int64_t(tapped.size() / 2), frame * 1001 * 44100 / 60000) << "frame " << frame;
    }
    // Counting frames would also pass on silence, so at least one sample must differ from zero.
    EXPECT_NE(std::count(tapped.begin(), tapped.end(), int16_t(0)), int64_t(tapped.size())) << "the music";
    advanceVirtualCounter(1001);
    // Clearing the tap does not reach the open device. The tap refers to the local vector, which
    // is gone before TearDown, so the device is closed here. The total is then floor(5885.88) =
    // 5885 frames.
    useSoundTap({});
    BASS_Free();
    EXPECT_EQ(int64_t(tapped.size() / 2), 8 * 1001 * 44100 / 60000)
        << "a device keeps its tap and renders up to the clock as it closes";
}

TEST_F(SoundTest, LoopFlagPlaysOnPastTheModulesEnd)
{
    const fs::path wav = tempPath("loop.wav");
    for (const int32_t flags : {0, BASS_MUSIC_LOOP}) {
        useSoundCapture(wav.string());
        ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr), 1);
        BASS_Start();
        const uint32_t music = loadTiny();
        ASSERT_EQ(BASS_MusicPlayEx(music, 0, flags, 1), 1);
        // The module's one pattern is order 0 and an end mark follows, so order 1 is refused. The
        // music that is already playing goes on.
        EXPECT_EQ(BASS_MusicPlayEx(music, 1, flags, 1), 0) << "order past the song's end";
        // A single step of 10 s runs past the module's 7.68 s; closing the device renders it.
        advanceVirtualCounter(10000);
        BASS_Free();
        const std::vector<uint8_t> bytes = readFile(wav);
        EXPECT_GT(peak(bytes, 7.0, 7.5), 1000);
        if (flags == BASS_MUSIC_LOOP)
            EXPECT_GT(peak(bytes, 9.0, 9.5), 1000) << "looped";
        else
            EXPECT_EQ(peak(bytes, 7.8, 10.0), 0) << "ended at 7.68 s";
    }
    fs::remove(wav);
}

TEST_F(SoundTest, AudioOutputPlaysInItsOwnThread)
{
    // Replaces the virtual counter from SetUp, which would stand still while the audio thread
    // plays.
    useRealCounter();
    if (BASS_Init(-1, 44100, 0, nullptr) == 0)
        GTEST_SKIP() << "no audio output (the tests set SDL_AUDIODRIVER=dummy)";
    const uint32_t music = loadTiny();
    ASSERT_EQ(BASS_MusicPlayEx(music, 0, 0, 1), 1);
    BASS_Start();
    // The wait ends at 0.2 s of music or after 5 s, so an output that does not move fails the
    // check below and does not hang the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (musicPositionSeconds(music) < 0.2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(musicPositionSeconds(music), 0.2);
    EXPECT_EQ(BASS_ChannelStop(music), 1);
    EXPECT_EQ(BASS_Stop(), 1);
}

} // namespace
} // namespace platform
