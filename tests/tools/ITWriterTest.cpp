// The module writer: header fields and offset tables checked byte by byte,
// and the same module read back by an independent decoder.
#include "tools/writers/ITWriter.h"

#include "tests/support/FatalError.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include "tests/tools/SoundMeasures.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace Morvu::writers;

// Reads a little-endian word: the bytes 0x14, 0x02 give 0x0214. The at() calls check the range, so
// an offset past the end throws and fails the test rather than reading stray memory.
uint16_t u16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b.at(at) | b.at(at + 1) << 8);
}

// Joins two words, low half first. Both halves are widened to 32 bits before the shift, so a high
// half of 0x8000 or more cannot run into the sign bit of an int.
uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16;
}

// Takes the four bytes at an offset as text. The iterators are not range-checked as at() is, so at
// + 4 must not pass the end of b.
std::string tag(const std::vector<uint8_t>& b, size_t at)
{
    return std::string(b.begin() + long(at), b.begin() + long(at) + 4);
}

// Two channels, one 32-row pattern played twice, a looped 16-bit sample and
// a one-shot 8-bit sample.
ITSong smallSong()
{
    // The other tests rely on these exact sizes: two orders, one pattern, and 6 * 2 + 5 = 17 bytes
    // of sample data. Changing the song means changing the offsets and counts they expect.
    ITSong song;
    song.name = "writer test";
    song.channels = 2;
    song.initialSpeed = 3;
    song.initialTempo = 150;
    song.mixVolume = 60;
    song.channelPan[1] = 10;
    ITPattern p(32);
    // A cell holds note, sample number, volume, effect and parameter. Sample numbers count from 1.
    p.at(0, 0) = {ITNote::C5, 1, 64, ITEffect::SetTempo, 0x80};
    // Note 57 is three semitones below C-5 at 60, which is why the decoder shows it as A-4.
    p.at(1, 1) = {57, 2, 32, ITEffect::None, 0};
    p.at(4, 1).note = ITNote::Cut;
    p.at(31, 0).effect = ITEffect::JumpToOrder;
    song.patterns.push_back(std::move(p));
    song.orders = {0, 0};

    ITSample looped;
    looped.name = "tone";
    looped.data16 = {0, 1000, -1000, 32767, -32768, 5};
    looped.loop = ITLoop::Forward;
    looped.loopBegin = 1;
    // A sample's loop end is exclusive: 6 is valid for six samples, while 7 is rejected below.
    looped.loopEnd = 6;
    looped.c5Speed = 22050;
    ITSample shot;
    shot.sixteenBit = false;
    shot.data8 = {0, 100, -100, 127, -128};
    shot.defaultPan = 20;
    song.samples = {looped, shot};
    return song;
}

// Checks the file against the layout that writeIT fills in, and the layout against sums worked out
// by hand, so that an error shared by the writer's offsets and its layout still shows.
TEST(ITWriter, HeaderAndTablesPointAtTheirParts)
{
    const ITSong song = smallSong();
    ITLayout layout;
    const std::vector<uint8_t> b = writeIT(song, &layout);

    EXPECT_EQ(tag(b, 0), "IMPM");
    // Reads up to the first zero byte, so this also checks that the name is terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4])), "writer test");
    EXPECT_EQ(b[30], 4);   // row highlights: beat
    EXPECT_EQ(b[31], 16);  // and measure
    EXPECT_EQ(u16(b, 32), 3); // two orders and the end mark
    EXPECT_EQ(u16(b, 34), 0); // sample mode
    // Two samples and one pattern, with no instruments, give the three 4-byte entries of the
    // offset table checked below.
    EXPECT_EQ(u16(b, 36), 2);
    EXPECT_EQ(u16(b, 38), 1);
    EXPECT_EQ(u16(b, 40), 0x0214);
    EXPECT_EQ(u16(b, 42), 0x0214);
    EXPECT_EQ(u16(b, 44), 0x09); // stereo, linear slides
    EXPECT_EQ(b[48], 128);
    EXPECT_EQ(b[49], 60);
    EXPECT_EQ(b[50], 3);
    EXPECT_EQ(b[51], 150);
    EXPECT_EQ(b[64], 32);
    EXPECT_EQ(b[65], 10);
    EXPECT_EQ(b[66], 32 | 0x80); // unused channels are disabled
    EXPECT_EQ(b[192], 0);
    EXPECT_EQ(b[193], 0);
    // The song lists just its two orders; the writer adds this end mark itself, and the header's
    // order count includes it.
    EXPECT_EQ(b[194], 255);

    // The parts follow the tables directly: samples, patterns, sample data.
    const size_t tables = 192 + 3;
    // The table starts at 195 and takes 12 bytes, so the first sample header lies at 207, the
    // second at 287 and the pattern at 367.
    EXPECT_EQ(layout.sampleHeaders, tables + 4 * 3);
    EXPECT_EQ(u32(b, tables), layout.sampleHeaders);
    EXPECT_EQ(u32(b, tables + 4), layout.sampleHeaders + 80);
    EXPECT_EQ(u32(b, tables + 8), layout.patterns);
    EXPECT_EQ(layout.patterns, layout.sampleHeaders + 160);
    EXPECT_EQ(tag(b, layout.sampleHeaders), "IMPS");
    EXPECT_EQ(tag(b, layout.sampleHeaders + 80), "IMPS");

    // The packed size depends on how the cells compress, so it is read from the pattern's own
    // header. That header takes 8 bytes, and the sample data starts right after the packed rows.
    const uint32_t packed = u16(b, layout.patterns);
    EXPECT_EQ(u16(b, layout.patterns + 2), 32);
    EXPECT_EQ(layout.sampleData, layout.patterns + 8 + packed);
    EXPECT_EQ(layout.sampleData + 6 * 2 + 5, b.size());
}

TEST(ITWriter, SampleHeadersDescribeTheirData)
{
    ITLayout layout;
    const std::vector<uint8_t> b = writeIT(smallSong(), &layout);
    const size_t first = layout.sampleHeaders;
    const size_t second = first + 80;
    EXPECT_EQ(b[first + 18], 0x01 | 0x02 | 0x10); // data, 16-bit, looped
    EXPECT_EQ(b[second + 18], 0x01);
    EXPECT_EQ(b[first + 46], 0x01); // signed
    EXPECT_EQ(b[first + 47], 32);   // no default panning
    // The top bit says that the sample's panning applies: 20 | 0x80 is 148. Without it, as in the
    // first sample, the value 32 has no effect.
    EXPECT_EQ(b[second + 47], 20 | 0x80);
    // Length and loop points count samples, not bytes: the 16-bit tone says 6 although it takes 12
    // bytes.
    EXPECT_EQ(u32(b, first + 48), 6u);
    EXPECT_EQ(u32(b, first + 52), 1u);
    EXPECT_EQ(u32(b, first + 56), 6u);
    EXPECT_EQ(u32(b, first + 60), 22050u);
    EXPECT_EQ(u32(b, second + 48), 5u);
    EXPECT_EQ(u32(b, second + 56), 0u);

    const uint32_t data16 = u32(b, first + 72);
    const uint32_t data8 = u32(b, second + 72);
    EXPECT_EQ(data16, layout.sampleData);
    EXPECT_EQ(data8, data16 + 12);
    // Byte 6 is where the fourth 16-bit sample starts, and byte 8 the fifth; the two extremes show
    // that neither sign nor byte order is lost.
    EXPECT_EQ(int16_t(u16(b, data16 + 6)), 32767);   // little-endian words
    EXPECT_EQ(int16_t(u16(b, data16 + 8)), -32768);
    EXPECT_EQ(int8_t(b[data8 + 4]), -128);
}

// Formats one cell of pattern 0. The library owns the text it returns, so it is copied before
// being handed back; a null result becomes an empty string, which matches no expected cell.
std::string cellText(openmpt_module* mod, int row, int channel)
{
    const char* text = openmpt_module_format_pattern_row_channel(mod, 0, row, channel, 0, 0);
    std::string out = text ? text : "";
    openmpt_free_string(text);
    return out;
}

TEST(ITWriter, DecoderReadsTheSongBack)
{
    const std::vector<uint8_t> b = writeIT(smallSong());
    int error = 0;
    openmpt_module* mod = openmpt_module_create_from_memory2(b.data(), b.size(), nullptr, nullptr, nullptr, nullptr,
                                                             &error, nullptr, nullptr);
    // Stops the test here if loading fails, since the calls below need a module. The later checks
    // are EXPECTs, which carry on after a failure, so the destroy at the end is still reached.
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(openmpt_module_get_num_channels(mod), 2);
    // The decoder leaves out the end mark that the header counts, hence 2 here and 3 there.
    EXPECT_EQ(openmpt_module_get_num_orders(mod), 2);
    EXPECT_EQ(openmpt_module_get_num_samples(mod), 2);
    EXPECT_EQ(openmpt_module_get_pattern_num_rows(mod, 0), 32);
    // The decoder shows volumes in hexadecimal: v40 is 64, v20 is 32.
    EXPECT_EQ(cellText(mod, 0, 0), "C-5 01v40 T80");
    EXPECT_EQ(cellText(mod, 1, 1), "A-4 02v20 ...");
    EXPECT_EQ(cellText(mod, 4, 1), "^^^ .. .. ...");
    EXPECT_EQ(cellText(mod, 31, 0), "... .. .. B00");
    EXPECT_EQ(cellText(mod, 2, 0), "... .. .. ...");
    openmpt_module_destroy(mod);
}

// The small song played through two instruments on the one looped sample:
// a held note that fades after its note-off, and a low-passed copy whose
// volume envelope ends in silence and whose filter closes over its notes.
ITSong instrumentSong()
{
    // The pattern is kept as it is, but once a song has instruments its cells' sample numbers name
    // instruments: cell (0, 0) now plays "fading" and cell (1, 1) plays "dark".
    ITSong song = smallSong();
    ITInstrument fading;
    fading.name = "fading";
    fading.sample = 1;
    fading.newNote = ITNewNote::Fade;
    fading.fadeOut = 64;
    fading.defaultPan = 16;
    // Nodes are value, then tick: the volume rises to 64 by tick 4 and drops to 48 at tick 10,
    // where the sustain on node 2 holds it until the note-off.
    fading.volume.nodes = {{0, 0}, {64, 4}, {48, 10}};
    fading.volume.sustainBegin = fading.volume.sustainEnd = 2;
    ITInstrument dark;
    dark.name = "dark";
    dark.sample = 1;
    dark.filterCutoff = 40;
    dark.filterResonance = 20;
    dark.volume.nodes = {{64, 0}, {64, 30}, {0, 36}};
    dark.pitch.nodes = {{32, 0}, {0, 12}, {8, 24}, {0, 36}};
    dark.pitch.loopBegin = 1;
    // Envelope loop ends name the last node inside the loop, unlike the exclusive end of a sample
    // loop: 3 is valid for four nodes, and 4 is rejected.
    dark.pitch.loopEnd = 3;
    dark.pitchIsFilter = true;
    song.instruments = {fading, dark};
    return song;
}

TEST(ITWriter, InstrumentHeadersHoldEnvelopesFilterAndKeyboard)
{
    ITLayout layout;
    const std::vector<uint8_t> b = writeIT(instrumentSong(), &layout);
    EXPECT_EQ(u16(b, 34), 2);    // instruments
    EXPECT_EQ(u16(b, 44), 0x0D); // stereo, instruments, linear slides
    // Offset tables: instruments, then samples, then patterns.
    const size_t tables = 192 + 3;
    EXPECT_EQ(u32(b, tables), layout.instruments);
    EXPECT_EQ(u32(b, tables + 4), layout.instruments + 554);
    EXPECT_EQ(u32(b, tables + 8), layout.sampleHeaders);
    EXPECT_EQ(layout.sampleHeaders, layout.instruments + 2 * 554);

    // Instrument headers are 554 bytes long, so d is the second one, "dark".
    const size_t a = layout.instruments, d = a + 554;
    EXPECT_EQ(tag(b, a), "IMPI");
    EXPECT_EQ(tag(b, d), "IMPI");
    EXPECT_EQ(b[a + 0x11], 3);       // new note: fade
    EXPECT_EQ(u16(b, a + 0x14), 64); // fade-out
    // The top bit works the other way round from the sample header: here it switches panning off,
    // so a plain 16 is in use.
    EXPECT_EQ(b[a + 0x19], 16);      // panning
    EXPECT_EQ(b[d + 0x19], 0x80);    // no panning
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[d + 0x20])), "dark");
    EXPECT_EQ(b[a + 0x3A], 0); // no filter
    EXPECT_EQ(b[d + 0x3A], 40 | 0x80);
    EXPECT_EQ(b[d + 0x3B], 20 | 0x80);
    // The keyboard table holds a note and sample pair for 120 notes. Its 240 bytes from 0x40 end
    // at 0x130, where the volume envelope starts.
    EXPECT_EQ(b[d + 0x40 + 2 * 60], 60);    // C-5 plays C-5 ...
    EXPECT_EQ(b[d + 0x40 + 2 * 60 + 1], 1); // ... of sample 1
    EXPECT_EQ(b[d + 0x40 + 2 * 119], 119);

    const size_t volume = a + 0x130;
    EXPECT_EQ(b[volume], 0x01 | 0x04); // on, sustained
    EXPECT_EQ(b[volume + 1], 3);
    EXPECT_EQ(b[volume + 4], 2);
    EXPECT_EQ(b[volume + 5], 2);
    // Nodes start 6 bytes into an envelope and take 3 bytes each: one for the value, two for the
    // tick.
    EXPECT_EQ(b[volume + 6 + 3], 64); // second node: value, tick
    EXPECT_EQ(u16(b, volume + 6 + 4), 4);
    EXPECT_EQ(b[a + 0x182], 0); // panning envelope off
    const size_t filter = d + 0x1D4;
    EXPECT_EQ(b[filter], 0x01 | 0x02 | 0x80); // on, looped, moving the filter
    EXPECT_EQ(b[filter + 2], 1);
    EXPECT_EQ(b[filter + 3], 3);
    EXPECT_EQ(int8_t(b[filter + 6 + 3 * 2]), 8);
}

// A noise loop played on one channel through an instrument, rendered.
std::vector<float> playNoise(const ITInstrument& instrument, int rows)
{
    // The note starts in row 0 and is released in row 4, at tick 24 or 480 ms, so rows 0 to 3 show
    // the held note and later rows its release.
    ITSong song;
    song.channels = 1;
    song.initialTempo = 125; // 20 ms ticks, 120 ms rows at speed 6
    ITPattern p(32);
    p.at(0, 0) = {ITNote::C5, 1, 64, ITEffect::None, 0};
    p.at(4, 0).note = ITNote::Off;
    song.patterns.push_back(std::move(p));
    song.orders = {0};
    ITSample noise;
    // A fixed seed gives the same noise, and so the same levels, in every run.
    uint32_t x = 12345;
    for (int i = 0; i < 8000; ++i) {
        x = x * 1664525u + 1013904223u;
        // The upper half of x is used because the low bits of such a generator repeat after short
        // cycles. Halving keeps the values within -16384 to 16383.
        noise.data16.push_back(int16_t(int32_t(x >> 16) - 32768) / 2);
    }
    // Looping keeps the source sounding, so that silence in a render comes from the envelope or
    // fade-out and not from the sample running out.
    noise.loop = ITLoop::Forward;
    noise.loopEnd = 8000;
    song.samples = {noise};
    song.instruments = {instrument};
    const std::vector<uint8_t> b = writeIT(song);
    int error = 0;
    std::unique_ptr<openmpt_module, void (*)(openmpt_module*)> mod(
        openmpt_module_create_from_memory2(b.data(), b.size(), nullptr, nullptr, nullptr, nullptr, &error, nullptr,
                                           nullptr),
        openmpt_module_destroy);
    // The buffer starts as zeros, so a module that fails to load comes back as silence and fails
    // the tests' lower bounds. Twelve rows make 63504 stereo frames, or 127008 floats.
    std::vector<float> out(size_t(rows) * 5292 * 2); // 120 ms rows at 44.1 kHz
    if (mod)
        openmpt_module_read_interleaved_float_stereo(mod.get(), 44100, out.size() / 2, out.data());
    return out;
}

// Gives the level of one 120 ms row. The row must lie wholly inside the sound: with 12 rows
// rendered, 11 is the last one allowed.
double rowLevel(const std::vector<float>& sound, int row)
{
    const std::vector<float> part(sound.begin() + row * 5292 * 2, sound.begin() + (row + 1) * 5292 * 2);
    const std::vector<double> rms = Morvu::test::rmsEnvelope(part, 44100, 0.12);
    return rms.empty() ? 0.0 : rms[0];
}

TEST(ITWriter, DecoderPlaysTheInstrumentsEnvelopesAndFilter)
{
    ITInstrument plain;
    const std::vector<float> open = playNoise(plain, 12);
    // Without an envelope or a fade-out the note-off leaves the loop playing.
    EXPECT_GT(rowLevel(open, 2), 0.05);
    EXPECT_NEAR(rowLevel(open, 8), rowLevel(open, 2), 0.2 * rowLevel(open, 2));

    // With a sustained envelope the note-off starts the fade-out: 64/1024 a
    // tick empties the volume in 16 ticks, under three rows.
    ITInstrument fading = instrumentSong().instruments[0];
    const std::vector<float> faded = playNoise(fading, 12);
    // Row 3 is the steady sustain level. In row 4 six ticks take away 384/1024, leaving 0.625 of
    // it at the row's end, so a note cut dead at the note-off would fail here.
    EXPECT_GT(rowLevel(faded, 4), 0.3 * rowLevel(faded, 3));
    EXPECT_LT(rowLevel(faded, 5), rowLevel(faded, 3));
    EXPECT_LT(rowLevel(faded, 8), 1e-4);

    // The filtered instrument keeps a small part of the noise's top octaves
    // while it lasts, and its volume envelope ends it by tick 36 (row 6).
    const ITInstrument dark = instrumentSong().instruments[1];
    const std::vector<float> closed = playNoise(dark, 12);
    // Both takes are cut to the four rows before the note-off, so held notes are compared.
    const std::vector<float> firstRows(closed.begin(), closed.begin() + 4 * 5292 * 2);
    const std::vector<float> openRows(open.begin(), open.begin() + 4 * 5292 * 2);
    EXPECT_LT(Morvu::test::energyAboveDb(firstRows, 44100, 2000.0), -20.0);
    // The unfiltered take is the control: it shows that the noise itself is bright, so the low
    // figure above is the filter's doing.
    EXPECT_GT(Morvu::test::energyAboveDb(openRows, 44100, 2000.0), -3.0);
    // Guards the filter check against passing on near silence.
    EXPECT_GT(rowLevel(closed, 1), 0.003);
    EXPECT_LT(rowLevel(closed, 7), 1e-4);
}

TEST(ITWriter, RejectsSongsOutsideTheFormat)
{
    // Each case spoils one thing in a fresh copy of a song that is otherwise valid, so the message
    // must come from that change. Several values sit just past a limit, such as note 120 after the
    // last key, 119.
    const struct {
        const char* message;
        std::function<void(ITSong&)> spoil;
    } cases[] = {
        {"ITWriter: order names a missing pattern", [](ITSong& s) { s.orders.push_back(3); }},
        {"ITWriter: note in a disabled channel", [](ITSong& s) { s.patterns[0].at(0, 5).note = 60; }},
        {"ITWriter: cell names a missing sample", [](ITSong& s) { s.patterns[0].at(0, 0).sample = 3; }},
        {"ITWriter: note out of range", [](ITSong& s) { s.patterns[0].at(0, 0).note = 120; }},
        {"ITWriter: sample loop outside the sample", [](ITSong& s) { s.samples[0].loopEnd = 7; }},
        {"ITWriter: sample loop outside the sample", [](ITSong& s) { s.samples[0].loopBegin = 6; }},
        {"ITWriter: sample data in the wrong width", [](ITSong& s) { s.samples[1].data16 = {1}; }},
        {"ITWriter: initial tempo or speed out of range", [](ITSong& s) { s.initialTempo = 31; }},
    };
    for (const auto& c : cases) {
        ITSong song = smallSong();
        c.spoil(song);
        EXPECT_FATAL(writeIT(song), c.message);
    }
    // These cases start from the song with instruments. The same edit, sample = 3 in cell (0, 0),
    // is now reported as a missing instrument instead of a missing sample.
    const struct {
        const char* message;
        std::function<void(ITSong&)> spoil;
    } instrumentCases[] =
        {
            {"ITWriter: cell names a missing instrument", [](ITSong& s) { s.patterns[0].at(0, 0).sample = 3; }},
            {"ITWriter: instrument names a missing sample", [](ITSong& s) { s.instruments[1].sample = 3; }},
            {"ITWriter: instrument volume out of range", [](ITSong& s) { s.instruments[0].fadeOut = 257; }},
            {"ITWriter: instrument filter out of range", [](ITSong& s) { s.instruments[1].filterCutoff = 128; }},
            {"ITWriter: envelope value out of range", [](ITSong& s) { s.instruments[0].volume.nodes[1].value = 65; }},
            {"ITWriter: envelope value out of range", [](ITSong& s) { s.instruments[1].pitch.nodes[0].value = 33; }},
            {"ITWriter: envelope ticks must start at 0 and rise",
             [](ITSong& s) { s.instruments[0].volume.nodes[2].tick = 4; }},
            {"ITWriter: envelope ticks must start at 0 and rise",
             [](ITSong& s) { s.instruments[1].volume.nodes[0].tick = 1; }},
            {"ITWriter: envelope loop outside its nodes", [](ITSong& s) { s.instruments[1].pitch.loopEnd = 4; }},
            {"ITWriter: envelope loop outside its nodes", [](ITSong& s) { s.instruments[0].volume.sustainBegin = 3; }},
            {"ITWriter: envelope loop outside its nodes", [](ITSong& s) { s.instruments[0].panning.loopBegin = 0; }},
            {"ITWriter: envelope node count out of range",
             [](ITSong& s) {
        // The added nodes all have tick 0, which also breaks the rule that ticks rise, so this
        // message appears only if the count is checked before the ticks.
        s.instruments[0].volume.nodes.resize(26, {0, 0});
             }},
    };
    for (const auto& c : instrumentCases) {
        ITSong song = instrumentSong();
        c.spoil(song);
        EXPECT_FATAL(writeIT(song), c.message);
    }
    // The row count is checked by the pattern's constructor, so no song is needed to trigger it.
    EXPECT_FATAL(ITPattern(31), "ITWriter: pattern rows out of range");
    EXPECT_FATAL(ITPattern(201), "ITWriter: pattern rows out of range");
}

} // namespace
