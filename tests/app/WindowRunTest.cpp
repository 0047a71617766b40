// The real `ulvane` binary: in a window on a virtual X display, ended by an
// Escape key press, started full screen, with an error box up, and without
// any display at all.
#include "tests/support/DamagedData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool onPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The intro is built beside the test executables.
fs::path intro()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "ulvane";
}

// Runs a shell command; returns its standard output.
std::string run(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// "key=value" lines of a script's output.
std::map<std::string, std::string> fields(const std::string& output)
{
    std::map<std::string, std::string> result;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos)
            result[line.substr(0, eq)] = line.substr(eq + 1);
    return result;
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[size_t(y * width + x) * 3]; }
};

// A binary PPM (P6, maxval 255) as written by ImageMagick.
Image readPpm(const fs::path& path)
{
    Image image;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> image.width >> image.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255 || image.width <= 0 || image.height <= 0)
        return Image{};
    image.rgb.resize(size_t(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
    return in ? image : Image{};
}

// Script parts. The first starts the intro with $ARGS and waits up to ten
// seconds for its window ("window=ID", empty when there is none). In a
// sanitizer build the intro's leak check is off: SDL loads the X11 and
// D-Bus libraries at run time and unloads them again, and their own small
// leaks then show up with unknown stacks that no suppression can match. The
// unit tests check our code for leaks.
const std::string StartIntro = R"(
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$ULVANE" $ARGS 2>"$WORK/stderr" & pid=$!
for i in $(seq 100); do
    win=$(xdotool search --name "Ulvane Party Intro" 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
echo "window=$win"
)";
// The second, after Escape was sent: "exit=STATUS" (or "hung" when the intro
// was still running after ten seconds) and the tenths of a second it took.
const std::string AwaitExit = R"(
for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then kill $pid; echo "exit=hung"; else wait $pid; echo "exit=$?"; fi
echo "tenths=$i"
)";

// The intro in a window: take a picture of it every second for four seconds
// (when ImageMagick is there), send Escape, and time the exit.
const std::string WindowScript = StartIntro + R"(
[ -z "$win" ] && { kill $pid 2>/dev/null; exit 0; }
xdotool getwindowgeometry --shell "$win"
if command -v import >/dev/null; then
    for n in 1 2 3 4; do
        sleep 1
        import -window "$win" -depth 8 "ppm:$WORK/window$n.ppm" && echo "pictures=$n"
    done
else
    sleep 1
fi
xdotool windowfocus --sync "$win"
xdotool key Escape
)" + AwaitExit;

// The intro started full screen under a window manager (the one that full
// screen asks), then F11 and Escape: the geometry after each, a picture of
// the screen, and the exit.
const std::string FullScreenScript = R"(
openbox --sm-disable --startup "touch '$WORK/wm-ready'" >/dev/null 2>&1 & wm=$!
for i in $(seq 100); do [ -e "$WORK/wm-ready" ] && break; sleep 0.1; done
ARGS=--fullscreen
)" + StartIntro + R"(
[ -z "$win" ] && { kill $pid $wm 2>/dev/null; exit 0; }
sleep 2
xdotool getwindowgeometry --shell "$win" | sed 's/^/full_/'
import -window root -depth 8 "ppm:$WORK/screen.ppm" && echo "picture=1"
xdotool windowfocus --sync "$win"
xdotool key F11
sleep 1
xdotool getwindowgeometry --shell "$win" | sed 's/^/window_/'
xdotool key Escape
)" + AwaitExit + "kill $wm\n";

class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        work_ = fs::temp_directory_path() / ("ulvane-window-" + std::to_string(getpid()));
        fs::create_directories(work_);
        ASSERT_TRUE(fs::exists(intro())) << intro() << " is not built";
    }
    void TearDown() override { fs::remove_all(work_); }

    // Runs `script` (which starts the intro) on a virtual 1280 x 1024 X
    // display; returns the script's "key=value" lines and keeps the intro's
    // standard error in stderr_.
    std::map<std::string, std::string> runOnVirtualDisplay(const std::string& script)
    {
        std::ofstream(work_ / "run.sh") << script;
        // -noreset: by default the server resets whenever its last client
        // leaves, and a connection made during that reset fails. The
        // script's xdotool polls connect and leave while the intro connects,
        // so without it the intro finds no display in about one start out of
        // twenty.
        const std::string command = "cd '" + work_.string() + "' && ULVANE='" + fs::absolute(intro()).string() +
                                    "' WORK='" + work_.string() +
                                    "' SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 1280x1024x24 "
                                    "-noreset' sh run.sh";
        const auto result = fields(run(command));
        std::ifstream errors(work_ / "stderr");
        stderr_.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
        return result;
    }

    fs::path work_;
    std::string stderr_;
};

TEST_F(WindowRunTest, ShowsTheIntroAndEndsOnEscape)
{
    if (!onPath("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_TRUE(onPath("xdotool"));
    const auto result = runOnVirtualDisplay(WindowScript);
    const std::string& stderrText = stderr_;

    ASSERT_FALSE(result.count("window") == 0 || result.at("window").empty()) << "no window; stderr:\n" << stderrText;
    const int width = std::atoi(result.at("WIDTH").c_str());
    const int height = std::atoi(result.at("HEIGHT").c_str());
    const int scale = width / 640;
    EXPECT_TRUE(scale >= 1 && width == 640 * scale && height == 480 * scale) << width << " x " << height;
    EXPECT_EQ(scale, 2) << "a 1280 x 1024 desktop has room for twice the size";
    EXPECT_EQ(result.at("exit"), "0") << stderrText;
    EXPECT_LE(std::atoi(result.at("tenths").c_str()), 50) << "the exit took more than 5 seconds";

    const int pictures = result.count("pictures") ? std::atoi(result.at("pictures").c_str()) : 0;
    if (pictures == 0) {
        std::printf("ImageMagick's import is not installed: the window's picture was not checked\n");
        return;
    }
    bool lit = false;
    for (int n = 1; n <= pictures; ++n) {
        const Image image = readPpm(work_ / ("window" + std::to_string(n) + ".ppm"));
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        // Nearest-neighbour scaling: each console pixel is a uniform block.
        int mismatches = 0;
        for (int y = 0; y < height; y += scale)
            for (int x = 0; x < width; x += scale)
                for (int k = 1; k < scale * scale; ++k)
                    mismatches += std::memcmp(image.at(x, y), image.at(x + k % scale, y + k / scale), 3) != 0;
        EXPECT_EQ(mismatches, 0) << "picture " << n;
        for (uint8_t value : image.rgb)
            lit = lit || value != 0;
    }
    EXPECT_TRUE(lit) << "the window showed only black for four seconds";
}

TEST_F(WindowRunTest, FullScreenFillsTheScreenAndF11GoesBackToTheWindow)
{
    for (const char* program : {"xvfb-run", "openbox", "import"})
        if (!onPath(program))
            GTEST_SKIP() << program << " is not installed";
    const auto result = runOnVirtualDisplay(FullScreenScript);
    const std::string& stderrText = stderr_;

    ASSERT_FALSE(result.count("window") == 0 || result.at("window").empty()) << "no window; stderr:\n" << stderrText;
    EXPECT_EQ(result.at("full_WIDTH") + " x " + result.at("full_HEIGHT"), "1280 x 1024") << "the whole screen";
    EXPECT_EQ(result.at("window_WIDTH") + " x " + result.at("window_HEIGHT"), "1280 x 960") << "twice the size";
    EXPECT_EQ(result.at("exit"), "0") << stderrText;

    // 640 x 480 doubled fills the width; the 64 rows left are bars above and below.
    ASSERT_EQ(result.count("picture"), 1u);
    const Image screen = readPpm(work_ / "screen.ppm");
    ASSERT_EQ(screen.width, 1280);
    ASSERT_EQ(screen.height, 1024);
    bool barsBlack = true, pictureLit = false;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const uint8_t* p = screen.at(x, y);
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            if (y < 32 || y >= 992)
                barsBlack = barsBlack && black;
            else
                pictureLit = pictureLit || !black;
        }
    EXPECT_TRUE(barsBlack);
    EXPECT_TRUE(pictureLit);
}

TEST_F(WindowRunTest, TheCommandLineGivesItsTextsAndStatusesWithoutOpeningAWindow)
{
    struct Case {
        const char* args;
        const char* status;
        const char* out; // the start of standard output
        const char* err; // all of standard error
    };
    const std::string version = std::string("ulvane ") + ULVANE_VERSION + "\n";
    const Case cases[] = {
        {"--version", "0", version.c_str(), ""},
        {"--help", "0", "Usage: ulvane [--fullscreen | --window]\n", ""},
        {"--fullscreen --bogus", "2", "",
         "ulvane: unknown argument '--bogus'; usage: ulvane [--fullscreen | --window | --version | --help]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string command = "cd '" + work_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                                    intro().string() + "' " + c.args + " >out 2>err; echo $?";
        EXPECT_EQ(run(command), std::string(c.status) + "\n");
        std::ifstream out(work_ / "out"), err(work_ / "err");
        const std::string outText((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
        const std::string errText((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_EQ(outText.substr(0, std::strlen(c.out)), c.out);
        EXPECT_EQ(errText, c.err);
    }
}

// Damaged data in a window: the error box stays up, and a SIGTERM or
// SIGINT ends the program at once with the error's status, box and all. The
// box has no window class, which `xdotool search --name` needs: it is found
// by the names of all windows.
const char* ErrorBoxScript = R"sh(
box_up() {
    for w in $(xdotool search --class '' 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Exception ] && return 0
    done
    return 1
}
for signal in TERM INT; do
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$ULVANE" 2>"$WORK/stderr-$signal" & pid=$!
    for i in $(seq 100); do
        box_up && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    box_up || { echo "box_$signal=none"; kill -KILL $pid 2>/dev/null; continue; }
    sleep 0.5
    kill -0 $pid 2>/dev/null && echo "waited_$signal=yes"
    kill -$signal $pid
    for i in $(seq 20); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
    if kill -0 $pid 2>/dev/null; then kill -KILL $pid; echo "exit_$signal=hung"; else wait $pid; echo "exit_$signal=$?"; fi
    sleep 0.3
    box_up && echo "box_$signal=left" || echo "box_$signal=gone"
done
)sh";

TEST_F(WindowRunTest, SigtermOrSigintEndsTheProgramWhileItsErrorBoxIsUp)
{
    if (!onPath("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_TRUE(onPath("xdotool"));
    // The opening's first picture is cut short: the error comes at once.
    const Morvu::test::DamagedData data("ulvane-window-damaged", {"morvu/trama1.PCX", Morvu::test::Damage::CutTo, 300});
    const fs::path copy = data.bin() / "ulvane";
    fs::copy_file(intro(), copy);
    std::ofstream(work_ / "box.sh") << ErrorBoxScript;
    const std::string command = "cd '" + work_.string() + "' && ULVANE='" + copy.string() + "' WORK='" +
                                work_.string() +
                                "' SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' sh "
                                "box.sh";
    const auto result = fields(run(command));
    for (const char* signal : {"TERM", "INT"}) {
        SCOPED_TRACE(signal);
        std::ifstream errors(work_ / ("stderr-" + std::string(signal)));
        const std::string stderrText((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
        const std::string key = signal;
        ASSERT_EQ(result.count("waited_" + key), 1u) << "the box was not up; stderr:\n" << stderrText;
        EXPECT_EQ(result.at("exit_" + key), "1") << "ended within a second with the error's status";
        EXPECT_EQ(result.at("box_" + key), "gone");
        EXPECT_EQ(stderrText, "Exception: PCX: Unable to read from: PCX::load8()\n(morvu/trama1.PCX)\n");
    }
}

TEST_F(WindowRunTest, WithoutADisplayExitsWithStatusOneAndSaysWhy)
{
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 60 '" +
                                intro().string() + "' 2>&1; echo \"exit=$?\"";
    const std::string output = run(command);
    EXPECT_NE(output.find("exit=1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("no display could be reached"), std::string::npos) << output;
    EXPECT_NE(output.find("ulvane-capture"), std::string::npos) << output;
}

} // namespace
