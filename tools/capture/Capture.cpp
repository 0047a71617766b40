/*
 * Takes a capture from the command line to its exit status. captureProgram parses the arguments,
 * and runCapture prints the help or version, starts the bench, or builds a CaptureRun. That run is
 * driven by callbacks: the intro hands over frames, stages and sound, and what falls inside the
 * chosen range goes on to the outputs. The frame and sound callbacks share drawStart_, which
 * splits real time between drawing and mixing, and soundError_, which carries a failed sound write
 * to the next frame. Outputs are finished after a normal end or an interruption, and abandoned on
 * an error.
 */
#include "tools/capture/Capture.h"

#include "gfx/Exception.h"
#include "platform/Bass.h"
#include "tools/capture/Bench.h"
#include "tools/capture/CaptureError.h"
#include "tools/capture/CaptureOutputs.h"
#include "tools/capture/ClockedIntro.h"
#include "tools/capture/Interrupt.h"
#include "tools/capture/Progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>

namespace Morvu::capture {
namespace {

using Clock = std::chrono::steady_clock;
// The largest value stands for "no end", so the comparisons and std::min calls on ends need no
// special case.
constexpr int64_t Never = std::numeric_limits<int64_t>::max();

double secondsSince(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

[[noreturn]] void throwCaptureError(const Exception& composed)
{
    throw CaptureError(composed.message + readingNote(composed));
}

// While it lives, a fatal error of the intro (bad data, say) unwinds the run
// like the capture's own errors, so the files are completed before the one
// line that reports it: the system's message and the file being read.
class FatalErrorsUnwind {
public:
    // Setting a handler returns the one it replaces, which the destructor puts back; a copy would
    // put it back twice, hence the deleted copies.
    FatalErrorsUnwind() : previous_(setFatalErrorHandler(throwCaptureError)) {}
    ~FatalErrorsUnwind() { setFatalErrorHandler(previous_); }
    FatalErrorsUnwind(const FatalErrorsUnwind&) = delete;
    FatalErrorsUnwind& operator=(const FatalErrorsUnwind&) = delete;

private:
    FatalErrorHandler previous_;
};

// Frames [first, end) of the capture's clock are written.
struct FrameRange {
    int64_t first = 0;
    int64_t end = Never;
};

// --frame becomes a range of one, so the rest of the run treats it like any other: if frame 90 is
// on screen at T, the range is [90, 91).
FrameRange rangeOf(const CaptureOptions& o, const FrameClock& clock)
{
    if (o.frame) {
        const int64_t shown = clock.frameShowing(*o.frame);
        return {shown, shown + 1};
    }
    return {o.start ? clock.firstFrameFrom(*o.start) : 0, o.end ? clock.firstFrameFrom(*o.end) : Never};
}

class CaptureRun {
public:
    // The callbacks hold `this`, so the run must stay where it was built, and `options`, `err` and
    // `watch` are kept by reference and must outlive it.
    CaptureRun(const CaptureOptions& options, std::ostream& err, bool terminal, const CaptureWatch& watch)
        : options_(options),
          err_(err),
          watch_(watch),
          intro_(options, {[this](const IntroFrame& f) { frame(f); },
                           [this](IntroStage s, int64_t frames) { stage(s, frames); },
                           [this](const int16_t* samples, size_t frames) { sound(samples, frames); }}),
          range_(rangeOf(options, intro_.clock())),
          soundBegin_(intro_.clock().samplesBefore(range_.first)),
          progress_(err, !options.quiet, terminal)
    {
    }

    int run();

private:
    void frame(const IntroFrame& f);
    void stage(IntroStage stage, int64_t frames);
    void sound(const int16_t* samples, size_t frames);
    void stopAt(int64_t frame);
    void reportProgress(const IntroFrame& f);
    void summarise() const;
    const FrameClock& clock() const { return intro_.clock(); }

    const CaptureOptions& options_;
    std::ostream& err_;
    const CaptureWatch& watch_;
    // Must stay declared before range_ and soundBegin_: members are initialised in declaration
    // order, and both ask this one's clock.
    ClockedIntro intro_;
    FrameRange range_;
    std::unique_ptr<CaptureOutputs> outputs_;

    // Stereo sample frames received so far, written or not; this is the position that soundBegin_
    // and soundEnd_ are compared with.
    int64_t soundSeen_ = 0;
    int64_t soundBegin_;
    int64_t soundEnd_ = Never;
    std::optional<CaptureError> soundError_; // kept: the tap must not throw
    bool interrupted_ = false;
    // Stays at the last frame before the stop, since the frame that triggers the stop is not
    // counted; -1 until a frame has passed.
    int64_t lastFrame_ = -1;

    Progress progress_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point drawStart_ = Clock::now();
    double drawingSeconds_ = 0;
    double mixingSeconds_ = 0;
};

int CaptureRun::run()
{
    try {
        // Made inside the try so that a CaptureError while opening the files is reported too;
        // outputs_ is then still null, which the handlers check.
        outputs_ = std::make_unique<CaptureOutputs>(options_);
        started_ = drawStart_ = Clock::now();
        intro_.run();
        progress_.finish();
        // An error in the sound after the last frame has no further frame() call to throw it, so
        // it is picked up here.
        if (soundError_)
            throw *soundError_;
        if (outputs_->pictures() == 0 && !interrupted_) {
            throw CaptureError("the intro ended at " + formatTime(clock().milliseconds(lastFrame_)) + " (frame " +
                               std::to_string(lastFrame_) + "), before the frame to capture at " +
                               formatTime(clock().milliseconds(range_.first)) + " (frame " +
                               std::to_string(range_.first) + ")");
        }
        // Reached after an interruption as well, so the files are completed before the interrupted
        // status is returned.
        outputs_->finish();
    } catch (const CaptureError& e) {
        progress_.finish();
        if (outputs_)
            outputs_->abandon();
        err_ << "ulvane-capture: " << e.what() << std::endl;
        return ExitError;
    } catch (const platform::DynamicError& e) {
        progress_.finish();
        if (outputs_)
            outputs_->abandon();
        err_ << "ulvane-capture: " << e.what() << std::endl;
        return ExitError;
    }
    if (!options_.quiet)
        summarise();
    if (interrupted_) {
        err_ << "ulvane-capture: interrupted; the files written are complete up to frame " << lastFrame_ << std::endl;
        return ExitInterrupted;
    }
    return ExitDone;
}

// The order matters: the drawing time is taken before anything else runs, the watch sees even the
// frame that stops the run, and a kept sound error is thrown before more is written.
void CaptureRun::frame(const IntroFrame& f)
{
    drawingSeconds_ += std::chrono::duration<double>(Clock::now() - drawStart_).count();
    if (watch_.frame)
        watch_.frame(f, intro_.intro());
    if (soundError_)
        throw *soundError_;
    if (interruptRequested() || f.number >= range_.end) {
        // An interrupt noticed on the frame where the range ends anyway counts as a normal end:
        // with end 120, frame 120 gives false and frame 119 gives true.
        interrupted_ = f.number < range_.end;
        stopAt(f.number);
        return;
    }
    if (f.pixels.format.bits != 16)
        throw CaptureError("the intro's frames are not 16-bit 565 pixels");
    if (f.number >= range_.first)
        outputs_->picture(f.number, Picture565{f.pixels.pixels, f.pixels.width, f.pixels.height, f.pixels.pitch});
    lastFrame_ = f.number;
    reportProgress(f);
    drawStart_ = Clock::now();
}

void CaptureRun::stopAt(int64_t frame)
{
    // The sound of every frame before this one, and none of this one's.
    platform::syncSoundToClock();
    // Until now the end was Never, so sound delivered during the sync is not cut at the end; from
    // here sound() drops samples at or past this position.
    soundEnd_ = clock().samplesBefore(frame);
    intro_.intro().requestStop();
}

void CaptureRun::stage(IntroStage stage, int64_t frames)
{
    // Written even with --quiet, which silences the progress line and the summary.
    if (stage == IntroStage::MusicStarted) {
        err_ << "ulvane-capture: the music starts at frame " << frames << " ("
             << formatTime(clock().milliseconds(frames)) << ")" << std::endl;
    }
    if (watch_.stage)
        watch_.stage(stage, intro_.intro());
}

void CaptureRun::sound(const int16_t* samples, size_t frames)
{
    // The platform mixes each frame's sound after the frame is handed over;
    // that time is the mixer's, not the drawing's.
    mixingSeconds_ += std::chrono::duration<double>(Clock::now() - drawStart_).count();
    // A destructor restarts the clock on the early return as well, so time spent writing sound
    // counts neither as mixing nor as drawing.
    struct RestartDrawingClock {
        Clock::time_point& at;
        ~RestartDrawingClock() { at = Clock::now(); }
    } restart{drawStart_};
    const int64_t from = soundSeen_;
    soundSeen_ += int64_t(frames);
    // Cuts the chunk to the wanted part. With soundBegin_ 1000, a chunk of 500 frames from 800
    // gives begin 1000 and end 1300: 300 frames are written, starting 2 * 200 = 400 values in, as
    // the two channels are interleaved.
    const int64_t begin = std::max(from, soundBegin_), end = std::min(soundSeen_, soundEnd_);
    if (begin >= end || soundError_)
        return;
    try {
        outputs_->sound(samples + 2 * (begin - from), size_t(end - begin));
    } catch (const CaptureError& e) {
        soundError_ = e;
    }
}

void CaptureRun::reportProgress(const IntroFrame& f)
{
    // The intro's end is only an estimate, so the total can change between updates; an earlier
    // --end caps it. Frames before the range count as 0 done.
    const int64_t estimatedEnd = clock().firstFrameFrom(int64_t(intro_.estimatedEndMs()));
    const int64_t end = std::min(range_.end, estimatedEnd);
    const int64_t done = std::max<int64_t>(0, f.number + 1 - range_.first);
    progress_.update(done, end - range_.first, f.number + 1, f.introMs, end - f.number - 1);
}

void CaptureRun::summarise() const
{
    const double seconds = secondsSince(started_);
    const WorkSeconds work = outputs_->work();
    // Counts intro time from frame 0, including frames played before --start. The ratio is real
    // time over intro time: 30 s spent on 60 s of intro prints 0.50 x.
    const double introSeconds = clock().milliseconds(lastFrame_ + 1) / 1000;
    char text[200];
    std::snprintf(text, sizeof text, "%lld frames and %.3f s of sound written in %.1f s, %.2f x the intro's time",
                  static_cast<long long>(outputs_->pictures()), double(outputs_->soundFrames()) / double(SampleRate),
                  seconds, introSeconds > 0 ? seconds / introSeconds : 0.0);
    std::string line = std::string("ulvane-capture: ") + text + "; ";
    const std::pair<const char*, double> parts[] = {
        {"drawing", drawingSeconds_},      {"sound mixing", mixingSeconds_},
        {"PNG scaling", work.scaling},     {"PNG writing", work.png},
        {"video scaling and colour conversion", work.conversion},
        {"H.264 encoding", work.h264},     {"AAC encoding", work.aac},
        {"WAV writing", work.wav},
    };
    for (const auto& [name, partSeconds] : parts) {
        // Anything shorter would print as 0.0 s; drawing is shown regardless.
        if (partSeconds < 0.05 && std::string(name) != "drawing")
            continue;
        std::snprintf(text, sizeof text, "%s%s %.1f s", line.back() == ' ' ? "" : ", ", name, partSeconds);
        line += text;
    }
    err_ << line << std::endl;
}

} // namespace

int runCapture(const CaptureOptions& options, std::ostream& out, std::ostream& err, bool terminal,
               const CaptureWatch& watch)
{
    if (options.help) {
        out << helpText();
        return ExitDone;
    }
    if (options.version) {
        out << "ulvane-capture " << programVersion() << "\n";
        return ExitDone;
    }
    // Declared before the run so that it outlives it, and it covers the bench too.
    const FatalErrorsUnwind unwind;
    if (options.bench)
        return runBench(options, out, err);
    CaptureRun run(options, err, terminal, watch);
    return run.run();
}

int captureProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal,
                   const std::filesystem::path& callerFolder, const std::string& dataProblem)
{
    CaptureOptions options;
    try {
        options = parseOptions(args, callerFolder);
    } catch (const UsageError& e) {
        err << e.what() << std::endl;
        return ExitUsage;
    }
    // Checked after parsing, so a bad command line is reported first, and help and version work
    // without the data folder.
    if (!dataProblem.empty() && !options.help && !options.version) {
        err << "ulvane-capture: " << dataProblem << std::endl;
        return ExitError;
    }
    if (!callerFolder.empty())
        resolveOutputPaths(options, callerFolder);
    return runCapture(options, out, err, terminal);
}

} // namespace Morvu::capture
