#pragma once
// Where the music is at a moment of the main section's scenes. The intro
// renders them at s = t - 21619 ms, t on the music's clock, so scene time 0 is
// the drop; the bar lines come from the song's beat grid.
namespace Morvu::assets {

// The main section's scene clock starts at this moment of the music (ms)
// and runs for MainSectionMs, until the gallery at 64600.
inline constexpr int DropMs = 21619;
inline constexpr int MainSectionMs = 64600 - DropMs;

// Scene time (seconds) at which `rows` rows after the drop start.
float sceneSecondsOfRow(int rows);

struct MusicPosition {
    int bar = 0;       // bars since the drop
    int beat = 0;      // beat of the bar, 0..3
    float beatPhase = 0; // 0 on the beat, towards 1 just before the next
    float barPhase = 0;  // the same over the bar
};
// The position at scene time `seconds` (from the drop; earlier times count
// as the drop itself).
MusicPosition musicAt(float seconds);

// The bars at which the main section's parts begin, counted from the drop.
inline constexpr int AccentBar = 8;     // the second flash
inline constexpr int PortraitsBar = 16; // the attendee page

} // namespace Morvu::assets
