// The intro's music as the sound library's decoder plays it: it loads, keeps
// the intro's timeline, stays below full scale and loops over the gallery.
#include "platform/SoundMixer.h"
#include "tests/support/ScratchFiles.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/music/Composition.h"
#include "tools/writers/ITWriter.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

namespace {

using Morvu::assets::music::composeMusic;
using Morvu::assets::music::Music;

constexpr int Rate = 44100;
constexpr size_t Chunk = 32; // frames rendered between position reads (0.7 ms)

struct ModuleDeleter {
    void operator()(openmpt_module* m) const { openmpt_module_destroy(m); }
};
using Module = std::unique_ptr<openmpt_module, ModuleDeleter>;

Module load(const std::vector<uint8_t>& bytes)
{
    int error = 0;
    return Module(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr,
                                                     &error, nullptr, nullptr));
}

// One complete playback, shared by the tests: when every (order, row) was
// first heard, and the level of the sound.
struct Playback {
    Music music = composeMusic();
    std::vector<uint8_t> bytes = Morvu::writers::writeIT(music.song);
    std::map<std::pair<int, int>, double> rowStart;
    double seconds = 0;
    float peak = 0;
    double mainSquares = 0;
    size_t mainFrames = 0;

    Playback()
    {
        Module mod = load(bytes);
        if (!mod)
            return;
        std::vector<float> buffer(Chunk * 2);
        size_t frames = 0;
        for (;;) {
            const int order = openmpt_module_get_current_order(mod.get());
            const int row = openmpt_module_get_current_row(mod.get());
            rowStart.emplace(std::make_pair(order, row), double(frames) / Rate);
            const size_t got = openmpt_module_read_interleaved_float_stereo(mod.get(), Rate, Chunk, buffer.data());
            if (got == 0)
                break;
            for (size_t i = 0; i < got * 2; ++i) {
                peak = std::max(peak, std::fabs(buffer[i]));
                const double t = double(frames + i / 2) / Rate;
                if (t >= 21.619 && t < 64.6) {
                    mainSquares += double(buffer[i]) * buffer[i];
                    ++mainFrames;
                }
            }
            frames += got;
        }
        seconds = double(frames) / Rate;
    }

    double timeOf(int order, int row) const
    {
        const auto it = rowStart.find({order, row});
        return it == rowStart.end() ? -1.0 : it->second;
    }
};

const Playback& playback()
{
    static const Playback p;
    return p;
}

TEST(Music, LoadsAsASampleModeModule)
{
    const Playback& p = playback();
    Module mod = load(p.bytes);
    ASSERT_TRUE(mod);
    EXPECT_EQ(openmpt_module_get_num_channels(mod.get()), p.music.song.channels);
    EXPECT_EQ(openmpt_module_get_num_orders(mod.get()), int(p.music.song.orders.size()));
    EXPECT_EQ(openmpt_module_get_num_samples(mod.get()), int(p.music.song.samples.size()));
    EXPECT_EQ(openmpt_module_get_num_instruments(mod.get()), 0);
    const char* type = openmpt_module_get_metadata(mod.get(), "type");
    EXPECT_STREQ(type, "it");
    openmpt_free_string(type);

    // The intro's own loading finds every byte that the module's tables
    // account for, and nothing to warn of.
    platform::SoundMixer mixer(Rate);
    std::vector<std::string> warnings;
    EXPECT_NE(mixer.load(p.bytes, &warnings), 0u);
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST(Music, PlaysThroughTheIntroAndOneGalleryRound)
{
    const Playback& p = playback();
    Module mod = load(p.bytes);
    ASSERT_TRUE(mod);
    const double duration = openmpt_module_get_duration_seconds(mod.get());
    // The gallery starts at 64.6 s; one round of it lasts 24 bars (33 s).
    EXPECT_GT(duration, 95.0);
    EXPECT_LT(duration, 100.0);
    EXPECT_NEAR(p.seconds, duration, 0.5);
}

TEST(Music, TimelineRowsSoundWithinOneRowOfTheirMoment)
{
    const Playback& p = playback();
    ASSERT_FALSE(p.music.cues.empty());
    for (const auto& cue : p.music.cues) {
        const double heard = p.timeOf(cue.order, cue.row);
        const double next = p.timeOf(cue.order, cue.row + 1);
        ASSERT_GE(heard, 0.0) << cue.name << " never played";
        ASSERT_GT(next, heard) << cue.name;
        const double rowLength = next - heard;
        EXPECT_LT(rowLength, 0.1) << cue.name;
        EXPECT_LE(std::fabs(heard - cue.seconds), rowLength) << cue.name << " at " << heard << " s";
    }
}

TEST(Music, StaysBelowFullScaleAtAModuleLikeLoudness)
{
    const Playback& p = playback();
    ASSERT_GT(p.mainFrames, 0u);
    EXPECT_LT(p.peak, 0.98f);
    const double rmsDb = 10.0 * std::log10(p.mainSquares / double(p.mainFrames));
    EXPECT_GT(rmsDb, -17.0);
    EXPECT_LT(rmsDb, -11.0);
}

TEST(Music, ReturnsToTheGalleryAfterItsEnd)
{
    const Playback& p = playback();
    Module mod = load(p.bytes);
    ASSERT_TRUE(mod);
    openmpt_module_set_repeat_count(mod.get(), -1);
    const int lastOrder = int(p.music.song.orders.size()) - 1;
    const int lastRows = p.music.song.patterns[p.music.song.orders.back()].rows();
    openmpt_module_set_position_order_row(mod.get(), lastOrder, lastRows - 4);
    std::vector<float> buffer(Chunk * 2);
    bool wrapped = false;
    for (int i = 0; i < 3 * Rate / int(Chunk) && !wrapped; ++i) {
        ASSERT_EQ(openmpt_module_read_interleaved_float_stereo(mod.get(), Rate, Chunk, buffer.data()), Chunk);
        const int order = openmpt_module_get_current_order(mod.get());
        ASSERT_TRUE(order == lastOrder || order == p.music.loopOrder) << "went to order " << order;
        wrapped = order == p.music.loopOrder;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_LT(openmpt_module_get_current_row(mod.get()), 2);
    // The gallery's first order is where the timeline's gallery cue sits.
    EXPECT_EQ(p.music.cues.back().order, p.music.loopOrder);
    EXPECT_EQ(p.music.cues.back().row, 0);
}

// Clicks come from jumps: a sample must start from silence, a one-shot must
// end in silence, and a loop's last sample must be the one that leads into
// its first, as the sample just before the loop does on the first pass.
TEST(Music, SamplesStartEndAndLoopWithoutJumps)
{
    using Morvu::writers::ITLoop;
    constexpr int Quiet = 330; // 1 % of full scale
    const auto samples = composeMusic().song.samples;
    ASSERT_FALSE(samples.empty());
    for (const auto& s : samples) {
        ASSERT_TRUE(s.sixteenBit) << s.name;
        const auto& d = s.data16;
        ASSERT_GT(d.size(), 100u) << s.name;
        EXPECT_LE(std::abs(d.front()), Quiet) << s.name;
        if (s.loop == ITLoop::None) {
            EXPECT_LE(std::abs(d.back()), Quiet) << s.name;
            continue;
        }
        ASSERT_GT(s.loopBegin, 0u) << s.name;
        EXPECT_NEAR(d[s.loopEnd - 1], d[s.loopBegin - 1], Quiet) << s.name;
    }
}

TEST(Music, GeneratorWritesTheSameBytesEveryRun)
{
    const auto dir = Morvu::test::freshFolder("ulvane_music_test");
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    ASSERT_TRUE(Morvu::assets::generateOne("music", dir / "a"));
    ASSERT_TRUE(Morvu::assets::generateOne("music", dir / "b"));
    const std::vector<uint8_t> first = Morvu::test::fileBytes(dir / "a" / "mx_ul00.it");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, Morvu::test::fileBytes(dir / "b" / "mx_ul00.it"));
    EXPECT_EQ(first, playback().bytes);
    std::filesystem::remove_all(dir);
}

} // namespace
