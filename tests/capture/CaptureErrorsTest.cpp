// What a user can run into: files and folders that cannot be written, a disk
// that fills, an encoder the libraries lack, a range the intro never reaches,
// and Ctrl+C or SIGTERM. Each ends with one line naming the file and the
// cause and with its status, and leaves the files written so far complete.
#include "tests/capture/CaptureFiles.h"
#include "tools/capture/FrameClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Morvu::capture {
namespace {

using namespace Morvu::capture::test;

// One line, from the program, that names `file` and says `cause`.
void expectOneLineError(const RunResult& run, const std::string& file, const std::string& cause)
{
    EXPECT_EQ(run.status, ExitError) << run.err;
    const std::string last = run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
    EXPECT_EQ(last.rfind("ulvane-capture: ", 0), 0u) << run.err;
    EXPECT_NE(last.find(file), std::string::npos) << "names " << file << ": " << last;
    EXPECT_NE(last.find(cause), std::string::npos) << "says " << cause << ": " << last;
}

TEST(CaptureErrorsTest, UnwritableFilesAndFoldersAndAFullDisk)
{
    TempFolder folder;
    std::ofstream(folder / "plain") << "a file, not a folder";
    fs::create_symlink("/dev/full", folder / "full.png"); // --out takes only PNG names
    struct Case {
        std::vector<std::string> args;
        std::string file, cause;
    };
    const std::vector<Case> cases = {
        {{"--wav", "/dev/full", "--end", "2000"}, "/dev/full", "No space left on device"},
        {{"--frame", "0", "--out", folder / "full.png"}, folder / "full.png", "No space left on device"},
        {{"--frames", folder / "plain/frames", "--end", "2000"}, folder / "plain/frames", "cannot create the folder"},
        {{"--video", folder / "missing/a.mp4", "--end", "2000"}, folder / "missing/a.mp4", "No such file or directory"},
        {{"--wav", folder / "missing/a.wav", "--end", "2000"}, folder / "missing/a.wav", "No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        for (const char* more : {"--keys", "0:Space", "--quiet"})
            args.push_back(more);
        expectOneLineError(runProgram(args), c.file, c.cause);
    }
}

TEST(CaptureErrorsTest, AVideoOnAFullDiskFailsWithItsNameAndTheOtherFilesAreCompleted)
{
    // /dev/full takes the open and refuses the first buffer written.
    TempFolder folder;
    const std::string video = (folder.path() / "full.mp4").string();
    fs::create_symlink("/dev/full", video);
    const RunResult run = runProgram({"--video", video, "--wav", folder / "a.wav", "--keys", "0:Space", "--start",
                                      "21000", "--end", "22000", "--quiet"});
    expectOneLineError(run, video, "No space left on device");
    EXPECT_TRUE(fs::is_symlink(video)) << "a file that is not ours to remove stays";
    EXPECT_TRUE(readWav(folder / "a.wav").consistent());
}

TEST(CaptureErrorsTest, MissingEncodersAreNamed)
{
    for (const bool video : {true, false}) {
        TempFolder folder;
        CaptureOptions options = parseOptions({"--video", folder / "a.mkv", "--end", "1000"});
        (video ? options.videoEncoder : options.audioEncoder) = "no-such-encoder";
        expectOneLineError(runOptions(options), folder / "a.mkv", "no no-such-encoder encoder");
    }
}

TEST(CaptureErrorsTest, ARangeTheIntroNeverReachesIsAnError)
{
    TempFolder folder;
    const RunResult run = runProgram({"--keys", "0:Space,1000:Escape", "--start", "9:00.000", "--wav",
                                      folder / "a.wav", "--quiet"});
    EXPECT_EQ(run.status, ExitError);
    EXPECT_NE(run.err.find("the intro ended at 0:01.000 (frame 60), before the frame to capture at 9:00.000"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(readWav(folder / "a.wav").consistent()) << "an empty but complete file";
}

// The process may write no file beyond `bytes` while it lives: a disk that
// fills, from the files' point of view.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN); // writes fail with EFBIG instead
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(CaptureErrorsTest, WhenTheDiskFillsMidwayEveryFileLeftIsComplete)
{
    struct Case {
        rlim_t limit;
        const char* fails; // the file the error names
    };
    // From the white flash on: the WAV file grows by 64 KB blocks past the
    // larger limit; the pictures grow with the detail fading in, past the
    // smaller one within a few frames.
    for (const Case c : {Case{300'000, "a.wav"}, Case{20'000, "frame_"}}) {
        TempFolder folder;
        RunResult run;
        {
            FileSizeLimit limit(c.limit);
            run = runProgram({"--fps", "30", "--keys", "0:Space", "--start", "21660", "--end", "25000", "--scale", "1",
                              "--frames", folder / "f", "--wav", folder / "a.wav", "--quiet"});
        }
        SCOPED_TRACE(c.fails);
        expectOneLineError(run, c.fails, "File too large");
        const WavData wav = readWav(folder / "a.wav");
        EXPECT_TRUE(wav.consistent()) << "header " << wav.dataBytes << ", file " << wav.fileBytes;
        EXPECT_EQ(wav.dataBytes % 4, 0u);
        const std::vector<std::string> frames = framesIn(folder / "f");
        EXPECT_FALSE(frames.empty());
        for (const std::string& name : frames)
            EXPECT_TRUE(readPng(folder / "f/" + name)) << "a partial picture was left: " << name;
    }
}

// --- interrupted --------------------------------------------------------------------------

// Starts the real executable beside the test with `args`, its output
// thrown away; returns its process id.
pid_t startCapture(const std::vector<std::string>& args)
{
    const std::string exe = (fs::read_symlink("/proc/self/exe").parent_path() / "ulvane-capture").string();
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

TEST(CaptureInterruptTest, CtrlCOrSigtermLeavesPlayableFilesAndStatus130)
{
    for (const auto& [signal, container] : {std::pair{SIGINT, "mkv"}, std::pair{SIGTERM, "mp4"}}) {
        TempFolder folder;
        const std::string video = folder / (std::string("a.") + container);
        const pid_t pid = startCapture({"--fps", "30", "--scale", "1", "--keys", "0:Space", "--video", video, "--wav",
                                        folder / "a.wav", "--frames", folder / "f", "--quiet"});
        ASSERT_GT(pid, 0);
        // Interrupt once a few dozen frames are out (the whole intro would take
        // minutes).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (framesIn(folder / "f").size() < 30 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        SCOPED_TRACE(container);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), ExitInterrupted);

        const std::vector<std::string> frames = framesIn(folder / "f");
        ASSERT_GE(frames.size(), 30u);
        EXPECT_TRUE(readPng(folder / "f/" + frames.back())) << "the last picture is complete";
        const int64_t written = int64_t(frames.size());
        const WavData wav = readWav(folder / "a.wav");
        EXPECT_TRUE(wav.consistent());
        EXPECT_EQ(wav.frames(), FrameClock({30, 1}).samplesBefore(written)) << "the sound of every frame written";
        const VideoInfo info = probeVideo(video);
        ASSERT_TRUE(info.opened);
        EXPECT_EQ(info.videoPackets, written);
        // The sound's span counts the encoder's 1024 priming samples and
        // ends on a whole AAC frame of 1024 (Matroska keeps no shorter last
        // frame), rounded to the container's clock.
        EXPECT_GE(info.audioSpanSamples - 1024, wav.frames() - 100);
        EXPECT_LE(info.audioSpanSamples - 1024, wav.frames() + 1024 + 100);
    }
}

} // namespace
} // namespace Morvu::capture
