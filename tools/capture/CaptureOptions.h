#pragma once
// The command line of ulvane-capture: long options in GNU style ("--name
// value" or "--name=value"), checked as a whole before anything runs.
#include "app/CommandLine.h"
#include "app/harness/OffscreenIntro.h"
#include "tools/capture/FrameClock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Morvu::capture {

// A mistake on the command line: the message is one line; the status is 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CaptureOptions {
    FrameRate fps;
    std::string video;     // .mp4 or .mkv
    std::string framesDir; // one PNG per frame
    std::string wav;
    std::string frameOut;              // with `frame`: the one PNG
    std::optional<int64_t> frame;      // ms on the capture's clock
    std::optional<int64_t> start, end; // ms on the capture's clock
    int32_t scale = 2;
    int32_t crf = 18;
    std::string preset = "veryfast";
    // Timed keys on the capture's clock; without them, the default tour.
    std::optional<std::vector<TimedKey>> keys;
    std::string keysFile; // where `keys` came from, when from a file
    bool bench = false;
    bool json = false;
    bool pace = false; // with bench: frames in real time at fps
    bool quiet = false;
    bool help = false;
    bool version = false;

    // Not on the command line: the encoders asked of libavcodec (tests name
    // missing ones).
    std::string videoEncoder = "libx264";
    std::string audioEncoder = "aac";

    bool writesFiles() const { return !video.empty() || !framesDir.empty() || !wav.empty() || frame.has_value(); }
};

// Throws UsageError for unknown, malformed, repeated or conflicting options.
// A relative --keys-file is read from `callerFolder` when one is given.
CaptureOptions parseOptions(const std::vector<std::string>& args, const std::filesystem::path& callerFolder = {});
// Output paths given relative to `folder` (where the user ran the command)
// made absolute, since the capture runs from the data folder.
void resolveOutputPaths(CaptureOptions& options, const std::filesystem::path& folder);
std::string helpText();
// The option table as the help shows it, for the manual page too.
std::vector<OptionSummary> optionSummaries();

// "1500" (milliseconds) or "m:ss.mmm" ("1:02.5" is 62500); throws UsageError.
int64_t parseTime(const std::string& text);
// "N" or "N/D", positive, at most 1000 frames a second.
FrameRate parseFrameRate(const std::string& text);
// "T:KEY,..." with KEY one of Escape, Space, Left, Right, Up, Down (any case)
// or a key code number; T as parseTime. Keys on the intro's clock.
std::vector<TimedKey> parseKeys(const std::string& text);

// "m:ss.mmm" of a time in milliseconds, "-m:ss.mmm" below zero.
std::string formatTime(double ms);

} // namespace Morvu::capture
