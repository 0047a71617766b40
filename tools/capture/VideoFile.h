#pragma once
// The capture's video file: H.264 (libx264, 4:2:0) and the music as AAC in
// an MP4 or Matroska file, encoded in process with libavcodec and written
// with libavformat. Timestamps come from frame and sample numbers. Settings
// that vary between runs are fixed (single encoder configuration, fixed
// thread count, no creation time, bit-exact muxing), so the same input gives
// the same bytes.
#include "tools/capture/FrameClock.h"
#include "tools/capture/PictureScale.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Morvu::capture {

struct VideoSettings {
    std::string path;
    FrameRate fps;
    int32_t width = 1280, height = 960;
    int32_t crf = 18;
    std::string preset = "veryfast";
    std::string videoEncoder = "libx264";
    std::string audioEncoder = "aac";
};

class VideoFile {
public:
    // Opens the encoders and the file and writes the header; throws
    // CaptureError naming the file and the cause.
    explicit VideoFile(const VideoSettings& settings);
    // Without finish(): the file is completed as far as it can be.
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // The planes of the next frame to fill, then hand it over.
    YuvPlanes nextPicture();
    void submitPicture();
    // The music's interleaved stereo 16-bit samples, in order.
    void addSound(const int16_t* samples, size_t frames);
    // Encodes what is pending, writes the trailer and closes the file.
    void finish();

    const std::string& path() const;
    // Seconds spent in each encoder, with the writing of its packets, so far.
    double pictureEncodingSeconds() const;
    double soundEncodingSeconds() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace Morvu::capture
