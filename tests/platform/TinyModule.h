#pragma once
// A tiny tracker module built byte by byte: one 64-row pattern that starts a
// looped square-wave sample on its first row, at speed 6 and tempo 125, so
// the song lasts 64 * 6 * 2.5 / 125 = 7.68 seconds.
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::test {

inline constexpr double TinyModuleSeconds = 7.68;

inline std::vector<uint8_t> tinyModule()
{
    std::vector<uint8_t> m;
    auto u8 = [&](uint32_t v) { m.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) { u8(v & 0xFF); u8(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    auto text = [&](const char* s, size_t size) {
        for (size_t i = 0; i < size; ++i)
            u8(i < std::strlen(s) ? uint8_t(s[i]) : 0);
    };
    auto patch32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m[at + i] = uint8_t(v >> (8 * i));
    };

    // Song header.
    text("IMPM", 4);
    text("tiny", 26);
    u16(0x1004);                    // row highlights
    u16(2);                         // orders
    u16(0);                         // instruments
    u16(1);                         // samples
    u16(1);                         // patterns
    u16(0x0214);                    // created with
    u16(0x0200);                    // compatible with
    u16(0x0009);                    // stereo, linear slides, sample mode
    u16(0);                         // special
    u8(128); u8(48); u8(6); u8(125); // global volume, mix volume, speed, tempo
    u8(128); u8(0);                 // separation, pitch wheel depth
    u16(0); u32(0); u32(0);         // message length and offset, reserved
    for (int c = 0; c < 64; ++c)
        u8(c == 0 ? 32 : 32 + 128); // pan: only channel 1 enabled
    for (int c = 0; c < 64; ++c)
        u8(64);                     // channel volume
    u8(0); u8(255);                 // orders: pattern 0, end
    const size_t sampleOffsetAt = m.size();
    u32(0);
    const size_t patternOffsetAt = m.size();
    u32(0);

    // Sample header: 8-bit signed, looped over its 32 bytes.
    const uint32_t sampleLength = 32;
    patch32(sampleOffsetAt, uint32_t(m.size()));
    text("IMPS", 4);
    text("square.raw", 12);
    u8(0); u8(64); u8(0x11); u8(64); // reserved, global volume, flags (data, loop), volume
    text("square", 26);
    u8(1); u8(32);                   // signed samples, default pan
    u32(sampleLength); u32(0); u32(sampleLength);
    u32(8363); u32(0); u32(0);       // C-5 speed, sustain loop
    const size_t sampleDataAt = m.size();
    u32(0);
    u8(0); u8(0); u8(0); u8(0);      // vibrato

    // Pattern: row 0, channel 1: note C-5, sample 1, volume 64; 63 empty rows.
    std::vector<uint8_t> packed{0x81, 0x07, 60, 1, 64, 0};
    for (int row = 1; row < 64; ++row)
        packed.push_back(0);
    patch32(patternOffsetAt, uint32_t(m.size()));
    u16(uint32_t(packed.size()));
    u16(64);
    u32(0);
    m.insert(m.end(), packed.begin(), packed.end());

    patch32(sampleDataAt, uint32_t(m.size()));
    for (uint32_t i = 0; i < sampleLength; ++i)
        u8(i < sampleLength / 2 ? 0x60 : 0xA0);
    return m;
}

} // namespace platform::test
