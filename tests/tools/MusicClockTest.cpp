// The scenes' clock against the music as the sound library's decoder plays
// it: the bar lines the main-section cameras cut on are the module's.
#include "tools/assets/music/BeatGrid.h"
#include "tools/assets/music/Composition.h"
#include "tools/assets/scenes/MusicClock.h"
#include "tools/writers/ITWriter.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <vector>

namespace Morvu::assets {
namespace {

constexpr int Rate = 44100;
constexpr size_t Chunk = 16; // frames rendered between position reads (0.36 ms)

// When each pattern row of the song's first orders starts, in seconds, as
// libopenmpt renders the module, counting rows from the song's start.
std::vector<double> renderedRowStarts(double untilSeconds)
{
    const music::Music song = music::composeMusic();
    const std::vector<uint8_t> bytes = writers::writeIT(song.song);
    int error = 0;
    openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                             nullptr, &error, nullptr, nullptr);
    std::vector<double> starts;
    if (!mod)
        return starts;
    std::vector<float> buffer(Chunk * 2);
    size_t frames = 0;
    int lastOrder = -1, lastRow = -1;
    while (double(frames) / Rate < untilSeconds) {
        const int order = openmpt_module_get_current_order(mod);
        const int row = openmpt_module_get_current_row(mod);
        if (order != lastOrder || row != lastRow)
            starts.push_back(double(frames) / Rate);
        lastOrder = order, lastRow = row;
        const size_t got = openmpt_module_read_interleaved_float_stereo(mod, Rate, Chunk, buffer.data());
        if (got == 0)
            break;
        frames += got;
    }
    openmpt_module_destroy(mod);
    return starts;
}

TEST(MusicClock, BarLinesAreWhereTheModuleSoundsThem)
{
    const std::vector<double> starts = renderedRowStarts(65.0);
    ASSERT_GT(starts.size(), size_t(music::Gallery)) << "the module plays to the gallery";
    const double tolerance = double(Chunk) / Rate + 0.0005;
    for (int bar = 0; music::Main + bar * music::Bar <= music::Gallery; ++bar) {
        const double heard = starts[size_t(music::Main + bar * music::Bar)];
        const double scene = double(sceneSecondsOfRow(bar * music::Bar)) + DropMs / 1000.0;
        EXPECT_NEAR(scene, heard, tolerance) << "bar " << bar << " after the drop";
    }
    // The parts the cameras change at begin with the flashes' and the
    // attendee page's moments on the intro's timeline.
    EXPECT_NEAR(sceneSecondsOfRow(AccentBar * music::Bar), 32.300 - 21.619, 0.005);
    EXPECT_NEAR(sceneSecondsOfRow(PortraitsBar * music::Bar), 42.871 - 21.619, 0.005);
}

TEST(MusicClock, PositionsCountBarsBeatsAndPhases)
{
    struct Case {
        int row;        // rows after the drop
        float offset;   // fraction of that row's length after its start
        int bar, beat;
        float beatPhase, barPhase;
    };
    const Case cases[] = {
        {0, 0.0f, 0, 0, 0.0f, 0.0f},
        {2, 0.0f, 0, 0, 0.5f, 0.125f},
        {4, 0.0f, 0, 1, 0.0f, 0.25f},
        {15, 0.5f, 0, 3, 0.875f, 0.96875f},
        {AccentBar * 16 + 8, 0.0f, AccentBar, 2, 0.0f, 0.5f},
        {PortraitsBar * 16 + 1, 0.0f, PortraitsBar, 0, 0.25f, 1.0f / 16.0f},
    };
    for (const Case& c : cases) {
        const float start = sceneSecondsOfRow(c.row), next = sceneSecondsOfRow(c.row + 1);
        const MusicPosition p = musicAt(start + c.offset * (next - start));
        EXPECT_EQ(p.bar, c.bar) << "row " << c.row;
        EXPECT_EQ(p.beat, c.beat) << "row " << c.row;
        EXPECT_NEAR(p.beatPhase, c.beatPhase, 1e-3f) << "row " << c.row;
        EXPECT_NEAR(p.barPhase, c.barPhase, 1e-3f) << "row " << c.row;
    }
    // Before the drop the position holds at its start.
    EXPECT_EQ(musicAt(-1.0f).bar, 0);
    EXPECT_NEAR(musicAt(-1.0f).beatPhase, 0.0f, 1e-6f);
}

} // namespace
} // namespace Morvu::assets
