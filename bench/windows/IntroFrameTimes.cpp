// Plays the intro offscreen on the virtual clock at 60 frames a second up to
// the gallery and prints each section's drawing time per frame (median and
// 95th percentile, in milliseconds), one section a line. The same program
// built natively and for Windows compares the builds on one machine in one
// run (see frame-times.sh).
//
// usage: intro_frame_times DATA_DIR
#include "app/harness/FrameProfile.h"
#include "app/harness/OffscreenIntro.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* sectionOf(Morvu::IntroStage stage)
{
    switch (stage) {
    case Morvu::IntroStage::Opening:
        return "opening";
    case Morvu::IntroStage::Cover:
    case Morvu::IntroStage::MusicStarted:
        return "loading";
    case Morvu::IntroStage::LoadingDone:
        return "cover";
    case Morvu::IntroStage::Main:
        return "main";
    default:
        return "";
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.message().c_str());
        return 2;
    }
    Morvu::FrameProfile profile;
    Morvu::OffscreenIntro* driven = nullptr;
    Morvu::OffscreenIntro::Options options;
    options.frequency = 60'000;
    options.step = [](const Morvu::IntroFrame&) { return 1'000; };
    options.onFrame = [&](const Morvu::IntroFrame& frame) {
        profile.frameDone(sectionOf(frame.stage));
        if (frame.stage == Morvu::IntroStage::Gallery)
            driven->requestStop();
        profile.driverDone();
    };
    try {
        Morvu::OffscreenIntro intro(std::move(options));
        driven = &intro;
        intro.run();
    } catch (const platform::DynamicError& e) {
        std::fprintf(stderr, "intro_frame_times: %s\n", e.message());
        return 1;
    }
    for (const Morvu::FrameProfile::Summary& s : profile.summaries())
        std::printf("%s %zu %.4f %.4f\n", s.group.c_str(), s.frames, s.medianMs, s.p95Ms);
    return 0;
}
