#include "tools/capture/Bench.h"

#include "app/harness/FrameProfile.h"
#include "tools/capture/Capture.h"
#include "tools/capture/CaptureError.h"
#include "tools/capture/ClockedIntro.h"
#include "tools/capture/FramePacer.h"
#include "tools/capture/Interrupt.h"

#include <cstdio>
#include <optional>
#include <string>

namespace Morvu::capture {
namespace {

// The section a frame belongs to. Every frame drawn has one: those drawn
// while the data loads behind the cover (the cover itself and a frame for
// each photo) are "loading", whose time is also given apart as a whole.
std::string sectionOf(IntroStage stage)
{
    switch (stage) {
    case IntroStage::Opening:
        return "opening";
    case IntroStage::Cover:
    case IntroStage::MusicStarted:
        return "loading";
    case IntroStage::LoadingDone:
        return "cover";
    case IntroStage::Main:
        return "main";
    case IntroStage::Gallery:
        return "gallery";
    case IntroStage::Closing:
    case IntroStage::Shutdown:
        return "closing";
    }
    return "closing";
}

struct BenchFigures {
    std::vector<FrameProfile::Summary> sections;
    size_t frames = 0; // drawn: the sections' counts add up to it
    double loadingMs = 0;
    double peakMegabytes = 0;
    bool paced = false; // frames started on a real-time grid
};

void printTable(const BenchFigures& figures, std::ostream& out)
{
    char line[160];
    std::snprintf(line, sizeof line, "%-10s %8s %10s %10s %10s\n", "section", "frames", "median ms", "p95 ms", "max ms");
    out << line;
    for (const FrameProfile::Summary& s : figures.sections) {
        std::snprintf(line, sizeof line, "%-10s %8zu %10.3f %10.3f %10.3f\n", s.group.c_str(), s.frames, s.medianMs,
                      s.p95Ms, s.maxMs);
        out << line;
    }
    std::snprintf(line, sizeof line, "frames drawn: %zu\nloading: %.0f ms\npeak resident memory: %.1f MB\n",
                  figures.frames, figures.loadingMs, figures.peakMegabytes);
    out << line;
    if (figures.paced)
        out << "frames started on a real-time grid (--pace)\n";
}

void printJson(const BenchFigures& figures, std::ostream& out)
{
    char line[200];
    out << "{\n  \"sections\": [";
    for (size_t i = 0; i < figures.sections.size(); ++i) {
        const FrameProfile::Summary& s = figures.sections[i];
        std::snprintf(line, sizeof line,
                      "%s\n    {\"name\": \"%s\", \"frames\": %zu, \"median_ms\": %.4f, \"p95_ms\": %.4f, "
                      "\"max_ms\": %.4f}",
                      i ? "," : "", s.group.c_str(), s.frames, s.medianMs, s.p95Ms, s.maxMs);
        out << line;
    }
    std::snprintf(line, sizeof line,
                  "\n  ],\n  \"frames_drawn\": %zu,\n  \"loading_ms\": %.1f,\n  \"peak_resident_mb\": %.1f,\n"
                  "  \"paced\": %s\n}\n",
                  figures.frames, figures.loadingMs, figures.peakMegabytes, figures.paced ? "true" : "false");
    out << line;
}

} // namespace

int runBench(const CaptureOptions& options, std::ostream& out, std::ostream& err)
{
    FrameProfile profile;
    BenchFigures figures;
    const FrameClock clock(options.fps);
    const int64_t endFrame = options.end ? clock.firstFrameFrom(*options.end) : -1;
    // With --pace, the frames from --start on wait for their tick.
    std::optional<FramePacer> pacer;
    if (options.pace)
        pacer.emplace(options.fps);
    const int64_t firstPacedFrame = clock.firstFrameFrom(options.start.value_or(0));
    bool interrupted = false;
    ClockedIntro* driven = nullptr;
    ClockedIntro::Callbacks callbacks;
    callbacks.frame = [&](const IntroFrame& frame) {
        profile.frameDone(sectionOf(frame.stage));
        ++figures.frames;
        if (interruptRequested() || frame.number == endFrame) {
            interrupted = interruptRequested();
            driven->intro().requestStop();
        } else if (pacer && frame.number + 1 >= firstPacedFrame) {
            pacer->waitForNextTick();
        }
        profile.driverDone();
    };
    // The platform mixes the music after each frame is handed over; the
    // audio thread's work in a real run, so the next frame starts after it.
    callbacks.sound = [&](const int16_t*, size_t) { profile.driverDone(); };
    callbacks.stage = [&](IntroStage stage, int64_t) {
        if (stage == IntroStage::Cover)
            profile.beginSpan();
        if (stage == IntroStage::LoadingDone)
            figures.loadingMs = profile.spanMs();
    };
    ClockedIntro intro(options, std::move(callbacks));
    driven = &intro;
    try {
        intro.run();
    } catch (const platform::DynamicError& e) {
        err << "ulvane-capture: " << e.what() << std::endl;
        return ExitError;
    } catch (const CaptureError& e) {
        err << "ulvane-capture: " << e.what() << std::endl;
        return ExitError;
    }
    figures.sections = profile.summaries();
    figures.peakMegabytes = peakResidentMegabytes();
    figures.paced = options.pace;
    if (options.json)
        printJson(figures, out);
    else
        printTable(figures, out);
    return interrupted ? ExitInterrupted : ExitDone;
}

} // namespace Morvu::capture
