// Plays the whole intro once on the offscreen console and the virtual clock,
// with a fixed key script that pages through the gallery, and prints one line
// per frame: its number, the music's clock and a fingerprint of its pixels.
// Two builds of the same code that print the same lines drew the same
// pixels at the same moments (the browser build against the native one).
//
// usage: intro_frame_digests DATA_DIR [DUMP_DIR FRAME...]
// With DUMP_DIR, the listed frames are also written there as PPM pictures,
// for looking at a frame whose fingerprint differs.
#include "app/harness/OffscreenIntro.h"
#include "platform/Keys.h"
#include "tests/render/FrameHash.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace {

using Morvu::TimedKey;
namespace Key = platform::VirtualKey;

TimedKey atMusic(int64_t ms, int32_t code)
{
    return {TimedKey::Clock::Music, ms, code};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [DUMP_DIR FRAME...]\n", argv[0]);
        return 2;
    }
    const std::string dumpDir = argc > 2 ? std::filesystem::absolute(argv[2]).string() : "";
    std::set<int64_t> dumped;
    for (int i = 3; i < argc; ++i)
        dumped.insert(std::atoll(argv[i]));
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.message().c_str());
        return 2;
    }

    Morvu::OffscreenIntro::Options options;
    // 25 frames a second: the same moments in both builds, whatever their speed.
    options.frequency = 1000;
    options.step = [](const Morvu::IntroFrame&) { return 40; };
    // The gallery opens at about 64.6 s of the music: page on, scroll a
    // caption, hide and show it, page back, then leave for the closing page.
    options.keys = {atMusic(66000, Key::Right), atMusic(67000, Key::Right), atMusic(68000, Key::Down),
                    atMusic(69000, Key::Up),    atMusic(70000, Key::Space), atMusic(71000, Key::Space),
                    atMusic(72000, Key::Left),  atMusic(73000, Key::Escape)};
    options.onFrame = [&](const Morvu::IntroFrame& frame) {
        // The offscreen console's rows are packed: the frame is one run of bytes.
        const platform::ConsoleFrame& p = frame.pixels;
        const uint32_t bytes = uint32_t(p.format.bytesPerPixel());
        std::printf("%" PRId64 " %.0f %016" PRIx64 "\n", frame.number, frame.musicMs,
                    Morvu::test::fnv1a(p.pixels, size_t(p.pitch) * size_t(p.height)));
        if (dumped.count(frame.number))
            Morvu::test::writePpm(dumpDir + "/frame-" + std::to_string(frame.number) + ".ppm", p.pixels,
                                  uint32_t(p.width), uint32_t(p.height), bytes);
    };
    try {
        Morvu::OffscreenIntro intro(std::move(options));
        intro.run();
    } catch (const platform::DynamicError& e) {
        std::fprintf(stderr, "intro_frame_digests: %s\n", e.message());
        return 1;
    }
    return 0;
}
