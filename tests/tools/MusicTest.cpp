// The intro's music as the sound library's decoder plays it: it loads (in a
// second player too), keeps the intro's timeline, has a listener's dynamics
// within broadcast limits and a clean top end, and loops over a gallery part
// long enough not to repeat for a minute.
#include "platform/SoundMixer.h"
#include "tests/support/ScratchFiles.h"
#include "tests/tools/SoundMeasures.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/music/Composition.h"
#include "tools/assets/music/Instruments.h"
#include "tools/writers/ITWriter.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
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
// first heard, and the sound itself.
struct Playback {
    Music music = composeMusic();
    std::vector<uint8_t> bytes = Morvu::writers::writeIT(music.song);
    std::map<std::pair<int, int>, double> rowStart;
    std::vector<float> sound; // interleaved stereo at Rate
    double seconds = 0;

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
            sound.insert(sound.end(), buffer.begin(), buffer.begin() + long(2 * got));
            frames += got;
        }
        seconds = double(frames) / Rate;
    }

    double timeOf(int order, int row) const
    {
        const auto it = rowStart.find({order, row});
        return it == rowStart.end() ? -1.0 : it->second;
    }

    // The sound from `from` to `to` seconds.
    std::vector<float> stretch(double from, double to) const
    {
        const size_t a = std::min(sound.size(), 2 * size_t(from * Rate));
        const size_t b = std::min(sound.size(), 2 * size_t(to * Rate));
        return std::vector<float>(sound.begin() + long(a), sound.begin() + long(b));
    }

    int galleryRows() const
    {
        int rows = 0;
        for (size_t i = size_t(music.loopOrder); i < music.song.orders.size(); ++i)
            rows += music.song.patterns[music.song.orders[i]].rows();
        return rows;
    }
};

const Playback& playback()
{
    static const Playback p;
    return p;
}

TEST(Music, LoadsWithItsInstruments)
{
    const Playback& p = playback();
    Module mod = load(p.bytes);
    ASSERT_TRUE(mod);
    EXPECT_EQ(openmpt_module_get_num_channels(mod.get()), p.music.song.channels);
    EXPECT_EQ(openmpt_module_get_num_orders(mod.get()), int(p.music.song.orders.size()));
    EXPECT_EQ(openmpt_module_get_num_samples(mod.get()), int(p.music.song.samples.size()));
    EXPECT_GT(p.music.song.instruments.size(), 0u);
    EXPECT_EQ(openmpt_module_get_num_instruments(mod.get()), int(p.music.song.instruments.size()));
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

// A second, independent player reads the same file: its own loader reports
// the song's channels, instruments and samples (it prints "Unrecognized
// file format" and nothing of the sort for a file it cannot read).
TEST(Music, ASecondPlayerReadsIt)
{
    if (std::system("command -v xmp >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmp is not installed";
    const Playback& p = playback();
    Morvu::test::TempDir dir;
    const std::string file = dir.write("mx_ul00.it", p.bytes);
    const std::string command = "xmp --load-only -v '" + file + "' 2>&1";
    std::string report;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, pipe))
            report += line;
        pclose(pipe);
    }
    // The number after "Name ... :" on the report's line for `name`.
    const auto field = [&](const std::string& name) {
        const size_t at = report.find("\n" + name);
        const size_t colon = at == std::string::npos ? at : report.find(':', at);
        const size_t digits = colon == std::string::npos ? colon : report.find_first_not_of(' ', colon + 1);
        if (digits == std::string::npos || !std::isdigit(static_cast<unsigned char>(report[digits])))
            return -1;
        return std::atoi(report.c_str() + digits);
    };
    EXPECT_EQ(field("Channels"), p.music.song.channels) << report;
    EXPECT_EQ(field("Instruments"), int(p.music.song.instruments.size())) << report;
    EXPECT_EQ(field("Samples"), int(p.music.song.samples.size())) << report;
}

TEST(Music, PlaysThroughTheIntroAndOneGalleryRound)
{
    const Playback& p = playback();
    Module mod = load(p.bytes);
    ASSERT_TRUE(mod);
    const double duration = openmpt_module_get_duration_seconds(mod.get());
    // The gallery starts at 64.6 s and is the song's last part; at least 48
    // bars at 174 beats a minute.
    const int rows = p.galleryRows();
    EXPECT_GE(rows, 48 * 16);
    EXPECT_NEAR(duration, 64.6 + rows * 15.0 / 174.0, 0.5);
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

// Played once through, as the intro plays it: loud parts and quiet ones a
// listener hears as such, an integrated loudness of streaming and broadcast
// practice with a true peak that leaves an encoder room, and a top octave
// that does not fizz.
TEST(Music, HasDynamicsWithinBroadcastLimits)
{
    const Playback& p = playback();
    ASSERT_GT(p.seconds, 60.0);
    using namespace Morvu::test;
    EXPECT_NEAR(integratedLoudness(p.sound, Rate), -14.0, 1.0);
    EXPECT_GE(loudnessRange(p.sound, Rate), 5.0);
    EXPECT_LE(truePeakDb(p.sound, Rate), -1.0);
    EXPECT_LE(energyAboveDb(p.sound, Rate, 12000.0), -25.0);
    // The main section keeps a module's usual level.
    const std::vector<float> main = p.stretch(21.619, 64.6);
    double squares = 0;
    for (float v : main)
        squares += double(v) * v;
    const double rmsDb = 10.0 * std::log10(squares / double(main.size()));
    EXPECT_GT(rmsDb, -18.0);
    EXPECT_LT(rmsDb, -12.0);
}

// When the cover's strips slide in at 16.5 s, the music hits with them.
TEST(Music, AccentsTheCoverStrips)
{
    const Playback& p = playback();
    const auto strips =
        std::find_if(p.music.cues.begin(), p.music.cues.end(), [](const auto& c) { return c.name == "cover strips"; });
    ASSERT_NE(strips, p.music.cues.end());
    const double at = p.timeOf(strips->order, strips->row);
    ASSERT_GT(at, 1.0);
    using Morvu::test::integratedLoudness;
    EXPECT_GT(integratedLoudness(p.stretch(at, at + 0.5), Rate),
              integratedLoudness(p.stretch(at - 2.5, at), Rate) + 4.0);
}

// The gallery waits for the viewer, so its part loops for as long as they
// take: over a minute no stretch of its loudness envelope (10 ms blocks)
// comes back like a repeat (correlation 0.9), until the loop itself does.
TEST(Music, GalleryPartRunsOverAMinuteBeforeItRepeats)
{
    const Playback& p = playback();
    Module mod = load(p.bytes);
    ASSERT_TRUE(mod);
    openmpt_module_set_repeat_count(mod.get(), -1);
    openmpt_module_set_position_order_row(mod.get(), p.music.loopOrder, 0);
    const double round = p.galleryRows() * 15.0 / 174.0;
    ASSERT_GT(round, 60.0);
    std::vector<float> sound(2 * size_t((round + 61.0) * Rate));
    for (size_t done = 0; done < sound.size() / 2;) {
        const size_t got = openmpt_module_read_interleaved_float_stereo(
            mod.get(), Rate, std::min<size_t>(4096, sound.size() / 2 - done), sound.data() + 2 * done);
        ASSERT_GT(got, 0u);
        done += got;
    }
    using namespace Morvu::test;
    const std::vector<double> envelope = rmsEnvelope(sound, Rate, 0.01);
    const size_t window = size_t(round * 100.0);
    double closest = -1, closestLag = 0;
    for (size_t lag = 100; lag <= 6000; ++lag) {
        const double c = envelopeCorrelation(envelope, 0, window, lag);
        if (c > closest) {
            closest = c;
            closestLag = double(lag) / 100.0;
        }
    }
    EXPECT_LT(closest, 0.9) << "like a repeat after " << closestLag << " s";
    // The measure does see the loop come round (players round ticks to
    // whole samples, so it comes a little early).
    double atLoop = -1;
    for (size_t lag = window - 100; lag <= window + 10; ++lag)
        atLoop = std::max(atLoop, envelopeCorrelation(envelope, 0, 6000, lag));
    EXPECT_GT(atLoop, 0.9);
    // Its phrases differ in level as well: a breakdown and a build.
    EXPECT_GE(loudnessRange(std::vector<float>(sound.begin(), sound.begin() + long(2 * size_t(round * Rate))), Rate),
              4.0);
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
        // On the 16-bit scale, whatever the sample's depth.
        std::vector<int> d(s.data16.begin(), s.data16.end());
        for (int8_t v : s.data8)
            d.push_back(v * 256);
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

// The fundamental of a steady tone, in Hz: the lag of the strongest
// autocorrelation between `lowHz` and `highHz`, refined between samples.
double fundamentalHz(const std::vector<float>& stereo, double lowHz, double highHz)
{
    const size_t frames = stereo.size() / 2;
    const auto at = [&](size_t lag) {
        double sum = 0;
        for (size_t i = 0; i + lag < frames; ++i)
            sum += double(stereo[2 * i]) * stereo[2 * (i + lag)];
        return sum;
    };
    const size_t first = size_t(Rate / highHz), last = size_t(Rate / lowHz) + 1;
    size_t best = first;
    for (size_t lag = first; lag <= last; ++lag)
        if (at(lag) > at(best))
            best = lag;
    const double a = at(best - 1), b = at(best), c = at(best + 1);
    const double shift = 0.5 * (a - c) / (a - 2 * b + c);
    return Rate / (double(best) + shift);
}

// Samples come at their own rates: every pitched instrument still plays the
// note it is given (A at 440 Hz, the bass two octaves lower). Sustained
// tones are heard once their filters have settled, the short ones early.
TEST(Music, PitchedInstrumentsPlayTheirNotes)
{
    using namespace Morvu::assets::music;
    using namespace Morvu::writers;
    const Music music = composeMusic();
    const struct {
        uint8_t instrument;
        int note;
        double hz;
        double from, to; // seconds of the note heard
    } cases[] = {
        {Bass, 45, 110.0, 0.4, 1.0},     {Pad, 69, 440.0, 0.4, 1.0},   {Lead, 69, 440.0, 0.4, 1.0},
        {LeadEcho, 69, 440.0, 0.4, 1.0}, {Pulse, 69, 440.0, 0.4, 1.0}, {PulseEcho, 69, 440.0, 0.4, 1.0},
        {Pluck, 69, 440.0, 0.05, 0.3},   {Stab, 69, 440.0, 0.05, 0.3},
    };
    for (const auto& c : cases) {
        ITSong song = music.song;
        song.channels = 1;
        song.orders = {0};
        song.patterns.assign(1, ITPattern(32));
        song.patterns[0].at(0, 0) = {int16_t(c.note), c.instrument, 64, ITEffect::None, 0};
        Module mod = load(writeIT(song));
        ASSERT_TRUE(mod);
        std::vector<float> sound(2 * size_t(Rate * c.to));
        openmpt_module_read_interleaved_float_stereo(mod.get(), Rate, sound.size() / 2, sound.data());
        const std::vector<float> heard(sound.begin() + 2 * long(Rate * c.from), sound.end());
        EXPECT_NEAR(fundamentalHz(heard, c.hz * 0.8, c.hz * 1.25), c.hz, c.hz * 0.003)
            << music.song.instruments[size_t(c.instrument - 1)].name;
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
