// Damaged data: the capture ends as an interrupted one does, with every file
// complete up to the last frame written, and then one line with the
// system's message and the file being read. `ulvane` prints the same words
// before its box, and the file on a line of its own.
#include "app/IntroApp.h"
#include "app/harness/OffscreenIntro.h"
#include "app/PartyData.h"
#include "platform/Keys.h"
#include "tests/capture/CaptureFiles.h"
#include "tests/support/DamagedData.h"
#include "tests/support/DeathTests.h"
#include "tools/capture/FrameClock.h"

#include <gtest/gtest.h>

namespace Morvu::capture {
namespace {

using namespace Morvu::capture::test;
using Morvu::test::Damage;
using Morvu::test::DamagedData;

// The last line a run printed.
std::string lastLine(const std::string& text)
{
    const size_t end = text.size() - (!text.empty() && text.back() == '\n');
    const size_t begin = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1));
}

// `text` as a regular expression that matches it literally.
std::string literally(const std::string& text)
{
    std::string pattern;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// What `ulvane` runs, on the offscreen console, from `data`; Space ends the
// opening at once.
void playIntroFrom(const fs::path& data)
{
    Morvu::test::InFolder folder(data);
    runIntroProgram([] {
        OffscreenIntro::Options options;
        options.keys = {TimedKey{TimedKey::Clock::Intro, 0, platform::VirtualKey::Space}};
        OffscreenIntro intro(std::move(options));
        intro.run();
    });
}

TEST(CaptureDataErrorsTest, EachDamagedFileIsNamedAfterTheSystemsWords)
{
    struct Case {
        Damage damage;
        std::string words; // the message as the system composes it
        std::string file;  // what follows it; empty when the words name the file
    };
    const Case cases[] = {
        {{"morvu/trama1.PCX", Damage::CutTo, 300}, "PCX: Unable to read from: PCX::load8()", "morvu/trama1.PCX"},
        {{"portada.TGA", Damage::CutTo, 100000}, "TGA: Unable to read from: TGA::load24()", "portada.TGA"},
        {{"Rectangulo.BMP", Damage::Overwrite, 0, "XX"}, "BMP: Bad file data format: BMP::(file)Header::check()",
         "Rectangulo.BMP"},
        {{"mx_ul00.it", Damage::Remove}, "Can't load music", "mx_ul00.it"},
        // The font's picture Expo.PCX is there; its description is not.
        {{"Expo.TFT", Damage::Remove}, "FileManager: File not supported", "Expo: no .TFT file"},
        {{"cartel.TSC", Damage::CutTo, 100000}, "TSC: Unable to read from: cartel.TSC", ""},
        {{photoFiles[3], Damage::Overwrite, 0, "garbage"},
         std::string("Bad file data format: ") + photoFiles[3] + ": Not a JPEG file: starts with 0x67 0x61", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage.file);
        const DamagedData data("ulvane-damaged", c.damage);
        TempFolder out;
        const RunResult run =
            runProgram({"--wav", out / "a.wav", "--keys", "0:Space", "--end", "30000", "--quiet"}, {}, data.path());
        EXPECT_EQ(run.status, ExitError) << run.err;
        EXPECT_EQ(lastLine(run.err), "ulvane-capture: " + c.words + (c.file.empty() ? "" : " (" + c.file + ")"));
        EXPECT_TRUE(readWav(out / "a.wav").consistent());

        // The message box shows the words alone; standard error has the
        // file too, on the next line.
        ULVANE_EXPECT_EXIT(playIntroFrom(data.path()), testing::ExitedWithCode(1),
                           "(^|\n)" + literally("Exception: " + c.words + "\n" + (c.file.empty() ? "" : "(" + c.file + ")\n")) +
                               "$");
    }
}

std::string frameName(int64_t n)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(n));
    return name;
}

// A capture at 10 frames a second into every kind of file, from `firstFrame`
// on (--start), that `damage` ends: exit 1, a line that names `named`, and
// files complete up to the last frame written.
void expectCompleteFilesAfterTheFault(const Damage& damage, const std::string& named, const std::string& video,
                                      int64_t firstFrame)
{
    const DamagedData data("ulvane-damaged", damage);
    TempFolder out;
    const std::string start = std::to_string(firstFrame * 100);
    const RunResult run = runProgram({"--fps", "10", "--scale", "1", "--keys", "0:Space", "--start", start, "--video",
                                      out / video, "--wav", out / "a.wav", "--frames", out / "f", "--quiet"},
                                     {}, data.path());
    EXPECT_EQ(run.status, ExitError) << run.err;
    const std::string line = lastLine(run.err);
    EXPECT_EQ(line.rfind("ulvane-capture: ", 0), 0u) << line;
    EXPECT_NE(line.find(named), std::string::npos) << line;

    const std::vector<std::string> frames = framesIn(out / "f");
    ASSERT_FALSE(frames.empty());
    for (const std::string& name : frames)
        EXPECT_TRUE(readPng(out / "f/" + name)) << "a partial picture was left: " << name;
    const int64_t written = int64_t(frames.size());
    EXPECT_EQ(frames.front(), frameName(firstFrame));
    EXPECT_EQ(frames.back(), frameName(firstFrame + written - 1)) << "no gap";

    const FrameClock clock({10, 1});
    const WavData wav = readWav(out / "a.wav");
    EXPECT_TRUE(wav.consistent()) << "header " << wav.dataBytes << ", file " << wav.fileBytes;
    EXPECT_EQ(wav.frames(), clock.samplesBefore(firstFrame + written) - clock.samplesBefore(firstFrame))
        << "the sound of every frame written";
    const VideoInfo info = probeVideo(out / video);
    ASSERT_TRUE(info.opened) << "the video has its index";
    EXPECT_EQ(info.videoPackets, written);
    // The sound's span counts the encoder's 1024 priming samples and ends
    // on a whole AAC frame of 1024.
    EXPECT_GE(info.audioSpanSamples - 1024, wav.frames() - 100);
    EXPECT_LE(info.audioSpanSamples - 1024, wav.frames() + 1024 + 100);
}

TEST(CaptureDataErrorsTest, AFaultWhileLoadingLeavesCompleteFiles)
{
    // The last photo loads after a frame for each of the others.
    const std::string photo = photoFiles[PhotoCount - 1];
    expectCompleteFilesAfterTheFault({photo, Damage::Overwrite, 0, "garbage"}, photo, "a.mkv", 0);
}

TEST(CaptureDataErrorsTest, AFaultOfTheClosingPictureLeavesCompleteFiles)
{
    // The closing picture is read only when the gallery is left; only the
    // last seconds before it are written.
    expectCompleteFilesAfterTheFault({"vkl_zpr.PCX", Damage::CutTo, 23875}, "(vkl_zpr.PCX)", "a.mp4", 600);
}

TEST(CaptureDataErrorsTest, ASingleFrameThatAFaultPreventsLeavesNoPicture)
{
    const DamagedData data("ulvane-damaged", {"Rectangulo.BMP", Damage::Overwrite, 0, "XX"});
    TempFolder out;
    const RunResult run =
        runProgram({"--frame", "30000", "--out", out / "one.png", "--keys", "0:Space", "--quiet"}, {}, data.path());
    EXPECT_EQ(run.status, ExitError) << run.err;
    EXPECT_NE(lastLine(run.err).find("(Rectangulo.BMP)"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out / "one.png"));
}

} // namespace
} // namespace Morvu::capture
