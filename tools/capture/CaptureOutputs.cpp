/*
 * Sends pictures and sound to whichever outputs the options ask for, counting them and timing the
 * work. A picture can take two independent paths: scaled to RGB and encoded as PNG, and converted
 * straight into the video's planes and submitted. Sound goes to the WAV file and the video as it
 * comes. The caller feeds picture() and sound(), then ends with finish(), or with abandon() after
 * an error.
 */
#include "tools/capture/CaptureOutputs.h"

#include "tools/capture/CaptureError.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace Morvu::capture {
namespace {

namespace fs = std::filesystem;

// Adds the real seconds of its life to `total`.
class Stopwatch {
public:
    explicit Stopwatch(double& total) : total_(total) {}
    // Runs during an exception too, so the time of a failed step still counts.
    ~Stopwatch() { total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count(); }
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;

private:
    double& total_;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

// Creates the folder when missing and proves it takes files.
void prepareFolder(const std::string& dir)
{
    std::error_code error;
    fs::create_directories(dir, error);
    if (error)
        throw fileError(dir, "cannot create the folder: " + error.message());
    if (!fs::is_directory(dir, error))
        throw fileError(dir, "not a folder");
    // Creating a real file is the test: the constructor throws if it fails, and discard() removes
    // the probe again.
    OutputFile probe((fs::path(dir) / ".ulvane-capture-probe").string());
    probe.discard();
}

std::string framePath(const std::string& dir, int64_t number)
{
    // An int64_t prints in at most 20 characters, so the name needs at most 31 bytes with its
    // terminator. Frame 42 becomes frame_000042.png; the padding keeps names in frame order up to
    // 999999.
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(number));
    return (fs::path(dir) / name).string();
}

// Runs each step, keeping the first CaptureError for the end, so one failed
// output does not leave the others unfinished.
class FirstError {
public:
    template <class Step>
    void attempt(Step step)
    {
        try {
            step();
        } catch (const CaptureError& e) {
            // Later CaptureErrors are dropped; exceptions of other types pass straight through.
            if (!error_)
                error_ = e;
        }
    }
    void rethrow() const
    {
        if (error_)
            throw *error_;
    }

private:
    std::optional<CaptureError> error_;
};

} // namespace

CaptureOutputs::CaptureOutputs(const CaptureOptions& options)
    : scale_(options.scale), framesDir_(options.framesDir)
{
    if (!framesDir_.empty())
        prepareFolder(framesDir_);
    if (options.frame)
        single_ = std::make_unique<OutputFile>(options.frameOut);
    if (!options.wav.empty())
        wav_ = std::make_unique<WavFile>(options.wav, int32_t(SampleRate));
    if (!options.video.empty()) {
        VideoSettings settings;
        settings.path = options.video;
        settings.fps = options.fps;
        // Pictures are taken to be 640 x 480, so scale 2 makes a 1280 x 960 video.
        settings.width = 640 * scale_;
        settings.height = 480 * scale_;
        settings.crf = options.crf;
        settings.preset = options.preset;
        settings.videoEncoder = options.videoEncoder;
        settings.audioEncoder = options.audioEncoder;
        video_ = std::make_unique<VideoFile>(settings);
        converter_.emplace();
    }
}

void CaptureOutputs::picture(int64_t number, const Picture565& picture)
{
    if (single_ || !framesDir_.empty())
        writePng(number, picture);
    if (video_)
        writeVideoFrame(picture);
    // Reached only when the writes above did not throw, whereas soundFrames_ grows before its
    // writes.
    ++pictures_;
}

void CaptureOutputs::writePng(int64_t number, const Picture565& picture)
{
    {
        Stopwatch watch(work_.scaling);
        scaleToRgb(picture, scale_, rgb_);
    }
    Stopwatch watch(work_.png);
    const int32_t width = picture.width * scale_, height = picture.height * scale_;
    if (single_) {
        png_.write(rgb_, width, height, *single_);
        // The first picture to arrive takes the single file. With no folder set, picture() then
        // skips the PNG work for the rest.
        single_.reset();
    } else {
        png_.write(rgb_, width, height, framePath(framesDir_, number));
    }
}

void CaptureOutputs::writeVideoFrame(const Picture565& picture)
{
    {
        // The inner scope keeps submitPicture() out of the conversion time; work() asks video_ for
        // the encoding times.
        Stopwatch watch(work_.conversion);
        converter_->convert(picture, scale_, video_->nextPicture());
    }
    video_->submitPicture();
}

void CaptureOutputs::sound(const int16_t* samples, size_t frames)
{
    soundFrames_ += int64_t(frames);
    if (wav_) {
        Stopwatch watch(work_.wav);
        wav_->append(samples, frames);
    }
    if (video_)
        video_->addSound(samples, frames);
}

void CaptureOutputs::finish()
{
    FirstError first;
    if (single_) {
        // --frame never reached its frame: no empty picture is left behind.
        single_->discard();
        single_.reset();
    }
    if (wav_)
        first.attempt([&] { wav_->finish(); });
    if (video_)
        first.attempt([&] { video_->finish(); });
    // Thrown only after both attempts; if both fail, the WAV file's error is the one reported.
    first.rethrow();
}

void CaptureOutputs::abandon()
{
    try {
        finish();
    } catch (const CaptureError&) {
    }
}

WorkSeconds CaptureOutputs::work() const
{
    WorkSeconds work = work_;
    if (video_) {
        work.h264 = video_->pictureEncodingSeconds();
        work.aac = video_->soundEncodingSeconds();
    }
    return work;
}

} // namespace Morvu::capture
