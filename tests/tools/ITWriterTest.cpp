// The module writer: header fields and offset tables checked byte by byte,
// and the same module read back by an independent decoder.
#include "tools/writers/ITWriter.h"

#include "tests/support/FatalError.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <functional>
#include <string>

namespace {

using namespace Morvu::writers;

// Reads two bytes, low byte first: 0x14, 0x02 gives 0x0214. at() throws when the offset lies
// outside the file, so a wrong offset fails the test instead of reading stray memory.
uint16_t u16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b.at(at) | b.at(at + 1) << 8);
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16;
}

// The range is not checked here: four bytes must exist from the offset on.
std::string tag(const std::vector<uint8_t>& b, size_t at)
{
    return std::string(b.begin() + long(at), b.begin() + long(at) + 4);
}

// Two channels, one 32-row pattern played twice, a looped 16-bit sample and
// a one-shot 8-bit sample.
ITSong smallSong()
{
    ITSong song;
    song.name = "writer test";
    song.channels = 2;
    song.initialSpeed = 3;
    song.initialTempo = 150;
    song.mixVolume = 60;
    song.channelPan[1] = 10;
    ITPattern p(32);
    // Cell fields are note, sample, volume, effect and effect parameter; sample numbers start at
    // 1, so 1 means the looped sample below.
    p.at(0, 0) = {ITNote::C5, 1, 64, ITEffect::SetTempo, 0x80};
    p.at(1, 1) = {57, 2, 32, ITEffect::None, 0};
    p.at(4, 1).note = ITNote::Cut;
    // The parameter stays 0, so this jumps to order 0 and reads back as B00.
    p.at(31, 0).effect = ITEffect::JumpToOrder;
    song.patterns.push_back(std::move(p));
    song.orders = {0, 0};

    ITSample looped;
    looped.name = "tone";
    looped.data16 = {0, 1000, -1000, 32767, -32768, 5};
    looped.loop = ITLoop::Forward;
    looped.loopBegin = 1;
    // The loop end is exclusive: 6 is the number of samples, the largest value accepted.
    looped.loopEnd = 6;
    looped.c5Speed = 22050;
    ITSample shot;
    shot.sixteenBit = false;
    shot.data8 = {0, 100, -100, 127, -128};
    shot.defaultPan = 20;
    song.samples = {looped, shot};
    return song;
}

TEST(ITWriter, HeaderAndTablesPointAtTheirParts)
{
    const ITSong song = smallSong();
    ITLayout layout;
    const std::vector<uint8_t> b = writeIT(song, &layout);

    EXPECT_EQ(tag(b, 0), "IMPM");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4])), "writer test");
    EXPECT_EQ(b[30], 4);   // row highlights: beat
    EXPECT_EQ(b[31], 16);  // and measure
    EXPECT_EQ(u16(b, 32), 3); // two orders and the end mark
    EXPECT_EQ(u16(b, 34), 0); // sample mode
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
    EXPECT_EQ(b[194], 255);

    // The parts follow the tables directly: samples, patterns, sample data.
    const size_t tables = 192 + 3;
    // The tables start at 192 + 3 = 195 and hold three 4-byte offsets, two for samples and one for
    // the pattern, so the sample headers begin at 207.
    EXPECT_EQ(layout.sampleHeaders, tables + 4 * 3);
    EXPECT_EQ(u32(b, tables), layout.sampleHeaders);
    EXPECT_EQ(u32(b, tables + 4), layout.sampleHeaders + 80);
    EXPECT_EQ(u32(b, tables + 8), layout.patterns);
    EXPECT_EQ(layout.patterns, layout.sampleHeaders + 160);
    EXPECT_EQ(tag(b, layout.sampleHeaders), "IMPS");
    EXPECT_EQ(tag(b, layout.sampleHeaders + 80), "IMPS");

    // The packed length leaves out the pattern's own 8-byte header, so the sample data begins that
    // many bytes plus 8 after the pattern's start.
    const uint32_t packed = u16(b, layout.patterns);
    EXPECT_EQ(u16(b, layout.patterns + 2), 32);
    EXPECT_EQ(layout.sampleData, layout.patterns + 8 + packed);
    // Six 16-bit and five 8-bit samples make 17 bytes, and nothing may follow them.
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
    // The top bit marks the default panning as used: 20 | 0x80 is 148.
    EXPECT_EQ(b[second + 47], 20 | 0x80);
    // Lengths and loop points count samples, not bytes: six 16-bit samples give 6 here but take 12
    // bytes of data below.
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
    EXPECT_EQ(int16_t(u16(b, data16 + 6)), 32767);   // little-endian words
    EXPECT_EQ(int16_t(u16(b, data16 + 8)), -32768);
    EXPECT_EQ(int8_t(b[data8 + 4]), -128);
}

std::string cellText(openmpt_module* mod, int row, int channel)
{
    const char* text = openmpt_module_format_pattern_row_channel(mod, 0, row, channel, 0, 0);
    // The text is copied before the library's string is freed; a null result becomes an empty
    // string, which no expectation matches.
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
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(openmpt_module_get_num_channels(mod), 2);
    // The header counts three orders with the end mark; the decoder leaves the mark out.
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

TEST(ITWriter, RejectsSongsOutsideTheFormat)
{
    // Each case breaks one rule of a song that is otherwise accepted. Two sit right at the edge:
    // the loop end goes from 6 to 7 with six samples, and a loop that begins at 6 with its end at
    // 6 is empty.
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
        // A fresh song per case keeps one spoiled field from hiding another.
        ITSong song = smallSong();
        c.spoil(song);
        EXPECT_FATAL(writeIT(song), c.message);
    }
    // The constructor checks the row count, so no song is needed; 32 rows, one more than the first
    // value, pass in smallSong().
    EXPECT_FATAL(ITPattern(31), "ITWriter: pattern rows out of range");
    EXPECT_FATAL(ITPattern(201), "ITWriter: pattern rows out of range");
}

} // namespace
