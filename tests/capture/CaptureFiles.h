#pragma once
// Helpers for the capture's tests: captures run in process from the data
// folder, and what they wrote read back (PNG with libpng, WAV by hand, video
// with libavformat).
#include "tests/support/DataFolder.h"
#include "tests/support/ScratchFiles.h"
#include "tools/capture/Capture.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Morvu::capture::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

using Morvu::test::InDataFolder;

struct RunResult {
    int status = -1;
    std::string out, err;
    // From the "music starts at frame N" line; -1 when there was none.
    int64_t musicStartFrame() const;
};

// ulvane-capture with these arguments, in process, from the data folder
// (or from `data`, a damaged copy, say).
RunResult runProgram(const std::vector<std::string>& args, const CaptureWatch& watch = {},
                     const fs::path& data = {});
// The same with options already parsed (and perhaps changed).
RunResult runOptions(const CaptureOptions& options, const CaptureWatch& watch = {}, const fs::path& data = {});

struct PngPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb; // packed, 3 bytes a pixel
    bool uniform(uint8_t r, uint8_t g, uint8_t b) const;
};
// Null when the file is not a complete PNG.
std::optional<PngPicture> readPng(const std::string& path);

struct WavData {
    uint32_t riffSize = 0, dataBytes = 0;
    uint64_t fileBytes = 0;
    int32_t sampleRate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples; // interleaved stereo, as many as the header says (and the file has)
    int64_t frames() const { return int64_t(samples.size() / 2); }
    // A header that describes exactly the file's bytes.
    bool consistent() const { return fileBytes == 44u + dataBytes && riffSize == 36u + dataBytes; }
};
WavData readWav(const std::string& path);

struct VideoInfo {
    bool opened = false;
    std::string videoCodec, audioCodec;
    int32_t width = 0, height = 0;
    int64_t videoPackets = 0;
    double videoSeconds = -1; // the video stream's duration, when the file states it
    int64_t audioSamples = -1; // the audio stream's duration in samples, when stated
    // From the first audio packet's start to the last one's end, in samples.
    int64_t audioSpanSamples = 0;
};
VideoInfo probeVideo(const std::string& path);

using Morvu::test::fileBytes;
// The PNG files of a frames folder, by name (none while it is missing).
std::vector<std::string> framesIn(const std::string& dir);

} // namespace Morvu::capture::test
