#pragma once
// Everything a capture writes: PNG frames (a folder of them, or the one
// picture of --frame), the WAV file and the video. Files are opened (and the
// folder tried) before the intro runs, so a path that cannot be written fails
// at once. After an error in one output the others are still completed.
#include "tools/capture/CaptureOptions.h"
#include "tools/capture/OutputFile.h"
#include "tools/capture/PictureScale.h"
#include "tools/capture/PngFile.h"
#include "tools/capture/VideoFile.h"
#include "tools/capture/WavFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Morvu::capture {

// Real seconds spent per kind of work, for the summary.
struct WorkSeconds {
    double scaling = 0;    // to RGB for PNG
    double conversion = 0; // to scaled Y, Cb, Cr for the video
    double png = 0;        // PNG encoding and writing
    double h264 = 0;       // H.264 encoding and writing
    double aac = 0;        // AAC encoding and writing
    double wav = 0;
};

class CaptureOutputs {
public:
    explicit CaptureOutputs(const CaptureOptions& options);

    // Frame `number` of the capture's clock.
    void picture(int64_t number, const Picture565& picture);
    void sound(const int16_t* samples, size_t frames);
    // Completes every file; throws the first error.
    void finish();
    // After an error: completes what still can be; never throws.
    void abandon();

    int64_t pictures() const { return pictures_; }
    int64_t soundFrames() const { return soundFrames_; }
    WorkSeconds work() const;

private:
    void writePng(int64_t number, const Picture565& picture);
    void writeVideoFrame(const Picture565& picture);

    int32_t scale_;
    std::string framesDir_;
    std::unique_ptr<OutputFile> single_; // --frame: opened up front
    std::unique_ptr<WavFile> wav_;
    std::unique_ptr<VideoFile> video_;
    std::optional<YuvConverter> converter_;
    PngEncoder png_;
    std::vector<uint8_t> rgb_;
    int64_t pictures_ = 0;
    int64_t soundFrames_ = 0;
    WorkSeconds work_;
};

} // namespace Morvu::capture
