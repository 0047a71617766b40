// Plays the whole intro once on the offscreen console and the virtual clock,
// with a fixed key script that pages through the gallery, and prints one line
// per frame: its number, the music's clock and a fingerprint of its pixels.
// Two builds of the same code that print the same lines drew the same
// pixels at the same moments (the browser build against the native one).
//
// usage: intro_frame_digests DATA_DIR [DUMP_DIR FRAME...]
// With DUMP_DIR, the listed frames are also written there as PPM pictures,
// for looking at a frame whose fingerprint differs.
#include "app/OffscreenIntro.h"
#include "platform/Keys.h"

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

uint64_t fingerprint(const platform::ConsoleFrame& frame)
{
    uint64_t hash = 0xCBF29CE484222325ull; // FNV-1a, 64 bits
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* row = frame.pixels + size_t(y) * size_t(frame.pitch);
        for (int32_t i = 0; i < frame.width * frame.format.bytesPerPixel(); ++i) {
            hash ^= row[i];
            hash *= 0x100000001B3ull;
        }
    }
    return hash;
}

// The frame as a binary PPM, its 565 pixels widened to 8 bits a channel.
void writePpm(const std::string& path, const platform::ConsoleFrame& frame)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", int(frame.width), int(frame.height));
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.pixels + size_t(y) * size_t(frame.pitch) + size_t(x) * 2;
            const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
            const uint8_t rgb[3] = {uint8_t((v >> 11) << 3), uint8_t(((v >> 5) & 0x3F) << 2), uint8_t((v & 0x1F) << 3)};
            std::fwrite(rgb, 1, 3, file);
        }
    std::fclose(file);
}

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
        std::printf("%" PRId64 " %.0f %016" PRIx64 "\n", frame.number, frame.musicMs, fingerprint(frame.pixels));
        if (dumped.count(frame.number) && frame.pixels.format.bits == 16)
            writePpm(dumpDir + "/frame-" + std::to_string(frame.number) + ".ppm", frame.pixels);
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
