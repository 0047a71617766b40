#pragma once
// The song's beat grid, shared by the music and by the scenes that move with
// it: the rows where the sections start, the tempo table, and the moment each
// row sounds on the music's clock.
//
// Speed 6 throughout, so a row lasts 15 / tempo seconds in theory; players
// count whole samples per tick (44100 * 2.5 / tempo, truncated), which
// shortens rows a little. The tempo steps are chosen so the sections start on
// the intro's timeline when played at 44.1 kHz.
#include <cstdint>

namespace Morvu::assets::music {

inline constexpr int Beat = 4; // rows per beat: a row is a sixteenth note
inline constexpr int Bar = 16;

// Sections, in rows from the song's start.
inline constexpr int Opening = 0;     // 16 bars, cover shown
inline constexpr int Main = 256;      // 8 bars: the drop at 21.62 s
inline constexpr int Accent = 384;    // 8 bars: the second flash at 32.3 s
inline constexpr int Portraits = 512; // 12 bars at 174: two beats (8 rows) last 690 ms
inline constexpr int Rise = 704;      // 60 rows, the build into the gallery
inline constexpr int WhiteFade = Rise + 42; // drums stop: the fade to white at 63.0 s
inline constexpr int Gallery = 764;   // at 174, looped

struct TempoChange {
    int row;
    uint8_t tempo;
};
inline constexpr TempoChange tempos[] = {
    {Opening, 177}, {144, 178}, {Main, 179}, {Main + 64, 180}, {Accent, 181}, {Accent + 64, 182},
    {Portraits, 174}, {WhiteFade, 169}, {Gallery, 174},
};

inline constexpr int SampleRate = 44100;
inline constexpr int TicksPerRow = 6;

// Samples from the song's start to the start of `row` (row >= 0).
constexpr int64_t samplesBeforeRow(int row)
{
    int64_t samples = 0;
    for (int r = 0; r < row; ++r) {
        int tempo = tempos[0].tempo;
        for (const TempoChange& change : tempos)
            if (change.row <= r)
                tempo = change.tempo;
        samples += int64_t(TicksPerRow) * (SampleRate * 5 / (2 * tempo));
    }
    return samples;
}

// When `row` starts, in milliseconds of the music's clock.
constexpr double rowMs(int row) { return double(samplesBeforeRow(row)) * 1000.0 / SampleRate; }

} // namespace Morvu::assets::music
