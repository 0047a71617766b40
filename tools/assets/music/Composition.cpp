#include "tools/assets/music/Composition.h"

#include "tools/assets/music/BeatGrid.h"
#include "tools/assets/music/Instruments.h"
#include "tools/assets/music/Score.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Morvu::assets::music {
namespace {

namespace ITEffect = writers::ITEffect;

enum Channel : int {
    KickCh,
    SnareCh,
    HatCh,
    PercCh,
    BassCh,
    Pad1Ch,
    Pad2Ch,
    Pad3Ch,
    LeadCh,
    EchoCh,  // the lead three rows later, on the left
    Echo2Ch, // and six rows later, on the right
    ArpCh,
    HarmonyCh,
    FxCh,
    CrashCh,
    SwellCh,
    BoomCh,
    Stab1Ch,
    Stab2Ch,
    Stab3Ch,
    ControlCh, // tempo changes and the loop jump
    ChannelCount
};

constexpr int GalleryBars = 48; // the gallery's part, looped
constexpr int SongEnd = Gallery + GalleryBars * Bar;

constexpr int PortraitRows = 8; // 8 rows at 174 = 689.7 ms

// The row that starts closest to `seconds` from the song's start, as
// players count rows.
int rowNearest(double seconds)
{
    int row = 0;
    while (rowMs(row + 1) <= seconds * 1000.0)
        ++row;
    return seconds * 1000.0 - rowMs(row) <= rowMs(row + 1) - seconds * 1000.0 ? row : row + 1;
}

struct Chord {
    int root;               // bass note
    std::array<int, 3> pad; // voicing around middle C
    std::array<int, 4> arp; // an octave and a half for the plucks
};
constexpr Chord Am{33, {57, 60, 64}, {69, 72, 76, 81}};
constexpr Chord F{29, {57, 60, 65}, {65, 69, 72, 77}};
constexpr Chord C{36, {55, 60, 64}, {67, 72, 76, 79}};
constexpr Chord G{31, {55, 59, 62}, {67, 71, 74, 79}};
constexpr Chord Em{28, {55, 59, 64}, {64, 67, 71, 76}};
constexpr Chord E{28, {56, 59, 64}, {64, 68, 71, 76}};
constexpr Chord Dm{26, {57, 62, 65}, {62, 65, 69, 74}};

// One chord per bar.
using Progression = std::array<Chord, 8>;
const Progression hookChords{Am, Am, F, F, C, C, G, G};
const Progression portraitChords{F, G, Em, Am, F, G, Em, Am};
const Progression buildChords{F, G, Em, Am, F, G, E, E};
const Progression bridgeChords{Dm, Dm, Am, Am, F, G, E, E};

struct Note {
    int row;
    int pitch;
    int length;
};

// The hook: eight bars over hookChords, a 3-3-2 figure on each chord.
const std::vector<Note> hook{
    {0, 76, 3},   {3, 76, 3},   {6, 74, 2},   {8, 72, 4},   {12, 74, 2},  {14, 76, 2},  {16, 69, 6},
    {22, 72, 2},  {24, 74, 4},  {28, 76, 4},  {32, 77, 3},  {35, 77, 3},  {38, 76, 2},  {40, 72, 4},
    {44, 74, 2},  {46, 76, 2},  {48, 69, 6},  {54, 72, 2},  {56, 69, 8},  {64, 79, 3},  {67, 79, 3},
    {70, 76, 2},  {72, 72, 4},  {76, 74, 2},  {78, 76, 2},  {80, 79, 6},  {86, 76, 2},  {88, 74, 4},
    {92, 72, 4},  {96, 74, 3},  {99, 74, 3},  {102, 71, 2}, {104, 67, 4}, {108, 69, 2}, {110, 71, 2},
    {112, 74, 6}, {118, 76, 2}, {120, 74, 4}, {124, 71, 4},
};

// The portraits' tune: eight bars over portraitChords, ending upwards.
const std::vector<Note> portraitTune{
    {0, 72, 6},   {6, 69, 2},   {8, 72, 4},   {12, 77, 4},  {16, 74, 6},  {22, 71, 2},  {24, 74, 4},
    {28, 79, 4},  {32, 76, 6},  {38, 79, 2},  {40, 76, 4},  {44, 74, 4},  {48, 72, 8},  {56, 71, 4},
    {60, 69, 4},  {64, 72, 6},  {70, 69, 2},  {72, 72, 4},  {76, 77, 4},  {80, 79, 6},  {86, 77, 2},
    {88, 76, 4},  {92, 74, 4},  {96, 76, 6},  {102, 79, 2}, {104, 76, 4}, {108, 74, 4}, {112, 72, 4},
    {116, 74, 4}, {120, 76, 8},
};

// The gallery's breakdown: long notes over hookChords, for the second lead.
const std::vector<Note> breakdownTune{
    {0, 69, 8},  {8, 72, 4},   {12, 76, 4},  {16, 74, 12}, {28, 72, 4},   {32, 72, 8}, {40, 69, 4},
    {44, 65, 4}, {48, 67, 12}, {60, 69, 4},  {64, 67, 8},  {72, 72, 4},   {76, 76, 4}, {80, 79, 12},
    {92, 76, 4}, {96, 74, 8},  {104, 71, 4}, {108, 74, 4}, {112, 76, 16},
};

// The build's line, rising over its last four bars (buildChords from bar 4).
const std::vector<Note> buildTune{
    {0, 69, 4},  {4, 72, 4},  {8, 77, 8},  {16, 79, 4}, {20, 74, 4}, {24, 71, 8}, {32, 76, 2}, {34, 80, 2},
    {36, 83, 4}, {40, 80, 4}, {44, 76, 4}, {48, 71, 2}, {50, 76, 2}, {52, 80, 2}, {54, 83, 2}, {56, 80, 8},
};

// The bridge over bridgeChords, ending on the E the hook starts from.
const std::vector<Note> bridgeTune{
    {0, 74, 3},  {3, 77, 3},   {6, 81, 2},   {8, 79, 4},   {12, 77, 4},  {16, 76, 6},  {22, 74, 2},  {24, 77, 8},
    {32, 76, 3}, {35, 72, 3},  {38, 69, 2},  {40, 72, 4},  {44, 76, 4},  {48, 74, 6},  {54, 72, 2},  {56, 69, 8},
    {64, 72, 3}, {67, 77, 3},  {70, 81, 2},  {72, 79, 4},  {76, 77, 4},  {80, 79, 6},  {86, 74, 2},  {88, 71, 8},
    {96, 71, 4}, {100, 76, 4}, {104, 80, 4}, {108, 83, 4}, {112, 81, 4}, {116, 80, 4}, {120, 76, 8},
};

// A diatonic third below in A minor.
int thirdBelow(int pitch)
{
    static constexpr int scale[] = {0, 2, 3, 5, 7, 8, 10}; // A B C D E F G
    const int fromA = pitch - 57;
    const int octave = (fromA + 120) / 12 - 10;
    const int inOctave = fromA - octave * 12;
    int degree = 0;
    while (degree < 6 && scale[degree + 1] <= inOctave)
        ++degree;
    const int lower = degree - 2;
    const int octaveShift = lower < 0 ? -1 : 0;
    return 57 + (octave + octaveShift) * 12 + scale[(lower + 7) % 7];
}

bool inChord(int pitch, const Chord& c)
{
    const auto sameClass = [&](int other) { return (pitch - other) % 12 == 0; };
    return sameClass(c.root) || std::any_of(c.pad.begin(), c.pad.end(), sameClass);
}

// The harmony voice under a melody note: the nearest tone of the bar's
// chord a third or a fourth below, else the scale's third below (a passing
// note over a passing note).
int harmonyBelow(int pitch, const Chord& c)
{
    for (int below : {3, 4, 5})
        if (inChord(pitch - below, c))
            return pitch - below;
    return thirdBelow(pitch);
}

// Which voice a tune is played on.
struct Voice {
    uint8_t instrument;
    uint8_t echo;
};
constexpr Voice LeadVoice{Lead, LeadEcho};
constexpr Voice PulseVoice{Pulse, PulseEcho};

class Composer {
public:
    Composer() : score(patternLengths(), ChannelCount) {}

    static std::vector<int> patternLengths()
    {
        std::vector<int> lengths(size_t(Rise / 64), 64);
        lengths.push_back(Gallery - Rise);
        for (int row = Gallery; row < SongEnd; row += 64)
            lengths.push_back(64);
        return lengths;
    }

    Score score;

    // --- drums -------------------------------------------------------------

    void kick(int row, int vol) { score.note(row, KickCh, 60, Kick, vol); }
    void snare(int row, int vol) { score.note(row, SnareCh, 60, Snare, vol); }
    void hat(int row, int vol) { score.note(row, HatCh, 60, ClosedHat, vol); }
    void openHat(int row, int vol) { score.note(row, HatCh, 60, OpenHat, vol); }
    void crash(int row, int vol) { score.note(row, CrashCh, 60, Crash, vol); }
    void boom(int row, int vol) { score.note(row, BoomCh, 60, Boom, vol); }

    // Two-step breakbeat: kicks on 1 and the "and" of 3, snares on 2 and 4.
    // `busy` adds offbeat hats, ghost snares and open hats; `drive` a kick
    // on the "and" of 2 every other bar.
    void twoStep(int bar, int barIndex, bool busy, bool drive = false)
    {
        kick(bar, 48);
        kick(bar + 10, 44);
        if (busy && barIndex % 4 == 3)
            kick(bar + 7, 36);
        if (drive && barIndex % 2 == 0)
            kick(bar + 6, 38);
        snare(bar + 4, 46);
        snare(bar + 12, 46);
        for (int r = 0; r < Bar; r += 2)
            hat(bar + r, r % 4 == 2 ? 36 : 24);
        if (busy) {
            for (int r = 1; r < Bar; r += 2)
                hat(bar + r, 12);
            if (barIndex % 2 == 1)
                openHat(bar + 14, 30);
            score.note(bar + 7, PercCh, 60, Snare, 12);
            if (barIndex % 2 == 1)
                score.note(bar + 15, PercCh, 60, Snare, 16);
        }
    }

    // Half-time: kick on 1, snare on 3; every eighth row falls on a hit.
    void halfTime(int bar)
    {
        kick(bar, 52);
        kick(bar + 14, 34);
        snare(bar + 8, 46);
        for (int r = 0; r < Bar; r += 2)
            hat(bar + r, r % 8 == 0 ? 28 : (r % 4 == 2 ? 22 : 14));
    }

    // Sixteenth snares over the second half of a bar, louder towards its end.
    void fill(int bar)
    {
        for (int r = 8; r < Bar; ++r)
            if (r != 9 && r != 11)
                snare(bar + r, 24 + (r - 8) * 5 / 2);
    }

    // --- tonal parts -------------------------------------------------------

    void bassBar(int bar, const Chord& c, int variant, int vol)
    {
        switch (variant) {
        case 0:
            score.note(bar, BassCh, c.root, Bass, vol, 8);
            score.note(bar + 10, BassCh, c.root, Bass, vol, 3);
            score.note(bar + 14, BassCh, c.root + 12, Bass, vol - 8, 2);
            break;
        case 1:
            score.note(bar, BassCh, c.root, Bass, vol, 5);
            score.note(bar + 6, BassCh, c.root, Bass, vol - 6, 3);
            score.note(bar + 10, BassCh, c.root, Bass, vol, 5);
            break;
        default: score.note(bar, BassCh, c.root, Bass, vol, Bar - 1); break;
        }
    }

    void bassLine(int from, const Progression& chords, int bars, int vol, bool moving)
    {
        for (int b = 0; b < bars; ++b)
            bassBar(from + b * Bar, chords[size_t(b) % 8], moving ? b % 2 : 2, vol);
    }

    void padChord(int row, const Chord& c, int vol)
    {
        for (int i = 0; i < 3; ++i)
            score.note(row, Pad1Ch + i, c.pad[size_t(i)], Pad, vol);
    }

    // Pads over consecutive bars, struck again only where the chord changes,
    // released at the end.
    void pads(int from, const Progression& chords, int bars, int vol)
    {
        for (int b = 0; b < bars; ++b) {
            const Chord& c = chords[size_t(b) % 8];
            if (b == 0 || c.pad != chords[size_t(b - 1) % 8].pad)
                padChord(from + b * Bar, c, vol);
        }
        if (from + bars * Bar < SongEnd)
            for (int ch = Pad1Ch; ch <= Pad3Ch; ++ch)
                score.release(from + bars * Bar, ch);
    }

    // Pads ducking under the kicks of a two-step bar, like a compressor
    // keyed by the kick: down on the hit, back up over two rows.
    void pump(int from, int bars, int vol)
    {
        static constexpr int percent[Bar] = {45, 70, 90, 100, 100, 100, 100, 100, 100, 100, 55, 80, 95, 100, 100, 100};
        for (int ch = Pad1Ch; ch <= Pad3Ch; ++ch)
            for (int r = 0; r < bars * Bar; ++r)
                score.volume(from + r, ch, vol * percent[r % Bar] / 100);
    }

    void padRamp(int from, int to, int v0, int v1)
    {
        for (int ch = Pad1Ch; ch <= Pad3Ch; ++ch)
            score.ramp(ch, from, to, v0, v1);
    }

    // The low-pass cutoff of a channel moving on every row of [from, to),
    // reaching cutoff1 on the last (127 opens the filter fully).
    void sweep(int channel, int from, int to, int cutoff0, int cutoff1)
    {
        for (int row = from; row < to; ++row)
            score.effect(row, channel, ITEffect::FilterCutoff,
                         uint8_t(cutoff0 + (cutoff1 - cutoff0) * (row - from) / (to - 1 - from)));
    }

    // A short chord on the stab channels.
    void stab(int row, const Chord& c, int vol)
    {
        for (int i = 0; i < 3; ++i)
            score.note(row, Stab1Ch + i, c.pad[size_t(i)] + 12, Stab, vol);
    }

    // Sixteenth plucks going up and down the chord.
    void arpBar(int bar, const Chord& c, int vol, int limit = SongEnd)
    {
        static constexpr int order[] = {0, 1, 2, 3, 2, 1};
        for (int r = 0; r < Bar && bar + r < limit; ++r) {
            const int accent = r % Beat == 0 ? 8 : (r % 2 == 0 ? 3 : 0);
            score.note(bar + r, ArpCh, c.arp[size_t(order[(bar / Bar * Bar + r) % 6])], Pluck, vol + accent);
        }
    }

    void arps(int from, const Progression& chords, int bars, int vol)
    {
        for (int b = 0; b < bars; ++b)
            arpBar(from + b * Bar, chords[size_t(b) % 8], vol);
    }

    // A tune with two quieter, darker copies, three rows later on the left
    // and six rows later on the right (a dotted-eighth echo bouncing across),
    // and, given the chords under it, a harmony voice below.
    void tune(int from, const std::vector<Note>& notes, int vol, const Progression* harmony, int limit,
              Voice voice = LeadVoice)
    {
        for (const Note& n : notes) {
            const int row = from + n.row;
            if (row >= limit)
                continue;
            const int length = std::min(n.length, limit - row);
            score.note(row, LeadCh, n.pitch, voice.instrument, vol, length);
            // Long notes get a gentle vibrato once they have settled.
            for (int r = row + 3; length >= 6 && r < row + length; ++r)
                score.effect(r, LeadCh, ITEffect::Vibrato, 0x52);
            if (row + 3 < limit)
                score.note(row + 3, EchoCh, n.pitch, voice.echo, vol * 4 / 10, std::min(length, limit - row - 3));
            if (row + 6 < limit)
                score.note(row + 6, Echo2Ch, n.pitch, voice.echo, vol * 2 / 10, std::min(length, limit - row - 6));
            if (harmony)
                score.note(row, HarmonyCh, harmonyBelow(n.pitch, (*harmony)[size_t(n.row / Bar) % 8]), Lead,
                           vol * 4 / 10, length);
        }
    }

    void pluckTune(int from, const std::vector<Note>& notes, int vol, int limit)
    {
        for (const Note& n : notes)
            if (from + n.row < limit)
                score.note(from + n.row, HarmonyCh, n.pitch, Pluck, vol);
    }

    // --- sections ----------------------------------------------------------

    void opening()
    {
        // Bars 0-3 pads alone, swelling in; plucks join at bar 4; the hook is
        // hinted on plucks from bar 8 over a soft pulse. When the cover's
        // strips arrive the band hits a chord, and bars 12-15 build up.
        pads(Opening, hookChords, 16, 0);
        padRamp(Opening, Opening + 4 * Bar, 4, 30);
        padRamp(Opening + 4 * Bar, Opening + 12 * Bar, 30, 30);
        padRamp(Opening + 12 * Bar, Main, 34, 44);
        for (int b = 4; b < 16; ++b)
            arpBar(Opening + b * Bar, hookChords[size_t(b) % 8], b < 8 ? 6 + (b - 4) * 2 : (b < 12 ? 14 : 20));
        pluckTune(Opening + 8 * Bar, hook, 34, Main - 2);
        for (int b = 8; b < 16; ++b)
            bassBar(Opening + b * Bar, hookChords[size_t(b) % 8], b < 12 ? 2 : b % 2, b < 12 ? 34 : 44);
        for (int b = 8; b < 12; ++b)
            kick(Opening + b * Bar, 40);

        // The hit is pushed three rows past the bar line; the bar holds its
        // breath until then.
        const int strips = rowNearest(16.5);
        kick(strips, 50);
        crash(strips, 46);
        boom(strips, 46);
        snare(strips, 44);
        stab(strips, hookChords[4], 52);
        for (int b = 12; b < 15; ++b) {
            const int bar = Opening + b * Bar;
            if (b > 12)
                kick(bar, 52);
            kick(bar + 8, 48);
            for (int r = 0; r < Bar; r += 2)
                if (bar + r > strips)
                    hat(bar + r, r % 4 == 2 ? 30 : 18);
        }
        // The build: snares in eighths, then sixteenths, getting louder.
        for (int r = 0; r < Bar; r += 2)
            snare(Opening + 14 * Bar + r, 22 + r);
        for (int r = 0; r < Bar - 1; ++r)
            snare(Opening + 15 * Bar + r, 32 + r * 4 / 3);
        riser(Main - 48, Main, 40);
        swellInto(Main, 36);
        // A breath before the drop.
        for (int ch : {BassCh, ArpCh, HarmonyCh, Pad1Ch, Pad2Ch, Pad3Ch})
            score.silence(Main - 1, ch);
    }

    // A reversed cymbal that swells up to `row`, where the next part begins:
    // struck late enough that its loudest end reaches the beat, not a gap
    // before it. Its own channel: the crash that usually starts that part
    // would cut it.
    void swellInto(int row, int vol)
    {
        int start = row;
        while (rowMs(row) - rowMs(start - 1) <= SwellSeconds * 1000.0)
            --start;
        score.note(start, SwellCh, 60, ReverseCrash, vol);
    }

    // A riser: noise through the opening filter, its pitch sliding up.
    void riser(int from, int to, int vol)
    {
        score.note(from, FxCh, 48, Riser, vol);
        for (int r = from + 1; r < to; ++r)
            score.effect(r, FxCh, ITEffect::PortaUp, 0x01);
        if (to < SongEnd)
            score.cut(to, FxCh);
    }

    // A full eight-bar round of the hook; `lift` adds harmony and plucks.
    void hookRound(int from, bool lift, Voice voice = LeadVoice, bool drive = false)
    {
        crash(from, lift ? 44 : 40);
        for (int b = 0; b < 8; ++b)
            twoStep(from + b * Bar, b, true, drive);
        bassLine(from, hookChords, 8, 50, true);
        if (lift)
            arps(from, hookChords, 8, 14);
        fill(from + 7 * Bar);
        pads(from, hookChords, 8, 30);
        pump(from, 8, 30);
        tune(from, hook, 50, lift ? &hookChords : nullptr, from + 8 * Bar, voice);
    }

    void mainSection()
    {
        boom(Main, 46);
        hookRound(Main, false);
    }

    void accent()
    {
        boom(Accent, 40);
        snare(Accent, 40);
        hookRound(Accent, true);
        crash(Accent, 42);
    }

    void portraits()
    {
        crash(Portraits, 36);
        // Four bars of half-time with plucks, then the portraits' tune.
        for (int b = 0; b < 4; ++b)
            halfTime(Portraits + b * Bar);
        bassLine(Portraits, portraitChords, 4, 38, false);
        arps(Portraits, portraitChords, 4, 16);
        pads(Portraits, portraitChords, 12, 26);
        pump(Portraits + 4 * Bar, 8, 28);
        portraitRound(Portraits + 4 * Bar, false);
    }

    // Eight bars of the portraits' tune over the full beat.
    void portraitRound(int from, bool harmony)
    {
        crash(from, 36);
        crash(from + 4 * Bar, 34);
        for (int b = 0; b < 8; ++b)
            twoStep(from + b * Bar, b, b >= 4);
        bassLine(from, portraitChords, 8, 50, true);
        arps(from, portraitChords, 8, 14);
        fill(from + 7 * Bar);
        tune(from, portraitTune, 50, harmony ? &portraitChords : nullptr, from + 8 * Bar);
    }

    void rise()
    {
        // F, G, then E, the dominant, pulling back to A minor in the gallery.
        const Chord chords[] = {F, G, E};
        for (int b = 0; b < 3; ++b) {
            const int bar = Rise + b * Bar;
            const int end = std::min(bar + Bar, WhiteFade);
            score.note(bar, BassCh, chords[b].root, Bass, 50);
            padChord(bar, chords[b], 30);
            arpBar(bar, chords[b], 14 + b * 3, end);
            for (int r = bar; r < end; ++r) {
                if ((r - Rise) % Beat == 0)
                    kick(r, 44);
                if ((r - Rise) % 2 == 0)
                    hat(r, (r - Rise) % 4 == 2 ? 32 : 20);
            }
        }
        // Snare roll: quarters, eighths, then sixteenths up to the fade.
        for (int r = Rise; r < WhiteFade; ++r) {
            const int step = r < Rise + Bar ? Beat : (r < Rise + 2 * Bar ? 2 : 1);
            if ((r - Rise) % step == 0)
                snare(r, 24 + (r - Rise) * 18 / (WhiteFade - Rise));
        }
        score.release(WhiteFade, ArpCh);
        riser(Rise + 14, WhiteFade, 44);
        swellInto(Gallery, 40);
        padRamp(Rise, WhiteFade, 24, 36);
        padRamp(WhiteFade, Gallery, 36, 52);
        // At the fade the drums stop; the lead holds the E that the hook
        // starts from and swells into the gallery.
        for (int ch : {KickCh, SnareCh, HatCh})
            score.cut(WhiteFade, ch);
        score.release(WhiteFade, BassCh);
        boom(WhiteFade, 38);
        tune(Rise + 2 * Bar, {{0, 71, 4}, {4, 74, 4}, {8, 76, 2}}, 44, nullptr, Gallery);
        score.note(WhiteFade, LeadCh, 76, Lead, 24);
        score.ramp(LeadCh, WhiteFade + 1, Gallery, 24, 50);
        score.release(Gallery - 1, LeadCh);
        for (int ch = Pad1Ch; ch <= Pad3Ch; ++ch)
            score.release(Gallery - 1, ch);
    }

    // Six phrases of eight bars: the hook, the portraits' tune with harmony,
    // a breakdown without drums whose filters open, a build, the hook on
    // the second lead, and a bridge on new chords leading back to the hook.
    void gallery()
    {
        const int phrase = 8 * Bar;
        const int hookAgain = Gallery, portraitsAgain = Gallery + phrase, breakdown = Gallery + 2 * phrase,
                  build = Gallery + 3 * phrase, secondLead = Gallery + 4 * phrase, bridge = Gallery + 5 * phrase;

        boom(hookAgain, 46);
        hookRound(hookAgain, false);

        pads(portraitsAgain, portraitChords, 8, 28);
        pump(portraitsAgain, 8, 28);
        portraitRound(portraitsAgain, true);

        breakdownPhrase(breakdown);
        buildPhrase(build);

        boom(secondLead, 30);
        hookRound(secondLead, true, PulseVoice, true);

        bridgePhrase(bridge);
        swellInto(SongEnd, 34);
    }

    void breakdownPhrase(int from)
    {
        // The beat drops out: pads and plucks under closed filters that
        // open over the eight bars, the second lead alone with its echoes,
        // a soft pulse of hats and bass in the second half.
        boom(from, 32);
        crash(from, 26);
        pads(from, hookChords, 8, 24);
        padRamp(from, from + 8 * Bar, 22, 34);
        for (int ch = Pad1Ch; ch <= Pad3Ch; ++ch)
            sweep(ch, from, from + 8 * Bar, 24, 112);
        arps(from, hookChords, 8, 8);
        sweep(ArpCh, from, from + 8 * Bar, 40, 127);
        tune(from, breakdownTune, 32, nullptr, from + 8 * Bar, PulseVoice);
        for (int b = 4; b < 8; ++b) {
            const int bar = from + b * Bar;
            bassBar(bar, hookChords[size_t(b)], 2, 28);
            for (int r = 0; r < Bar; r += 4)
                hat(bar + r + 2, 10 + b * 2);
        }
    }

    void buildPhrase(int from)
    {
        // Half-time comes back, then the full beat; the line climbs, a
        // riser and a snare roll lead into the second lead's hook.
        crash(from, 34);
        for (int b = 0; b < 4; ++b)
            halfTime(from + b * Bar);
        for (int b = 4; b < 8; ++b)
            twoStep(from + b * Bar, b, b >= 6);
        bassLine(from, buildChords, 8, 46, true);
        pads(from, buildChords, 8, 30);
        pump(from + 4 * Bar, 4, 30);
        arps(from, buildChords, 7, 14);
        sweep(ArpCh, from, from + 4 * Bar, 60, 127);
        tune(from + 4 * Bar, buildTune, 46, nullptr, from + 8 * Bar);
        for (int r = 0; r < Bar - 1; ++r)
            snare(from + 7 * Bar + r, 28 + r * 3 / 2);
        riser(from + 5 * Bar, from + 8 * Bar, 38);
        swellInto(from + 8 * Bar, 36);
    }

    void bridgePhrase(int from)
    {
        // New chords, a kick that drives, stabs on the offbeats.
        crash(from, 42);
        for (int b = 0; b < 8; ++b)
            twoStep(from + b * Bar, b, true, true);
        bassLine(from, bridgeChords, 8, 50, true);
        pads(from, bridgeChords, 8, 28);
        pump(from, 8, 28);
        for (int b = 0; b < 8; ++b)
            for (int r : {2, 6, 11})
                stab(from + b * Bar + r, bridgeChords[size_t(b)], 26);
        tune(from, bridgeTune, 50, &bridgeChords, from + 8 * Bar);
        fill(from + 7 * Bar);
    }

    // Where a boom lands, the kick on the same row steps back: the two
    // together would only add a peak, not weight.
    void makeRoomForBooms()
    {
        for (int row = 0; row < score.rows(); ++row) {
            writers::ITCell& kickCell = score.at(row, KickCh);
            if (score.at(row, BoomCh).sample == Boom && kickCell.sample == Kick)
                kickCell.volume = std::min<int16_t>(kickCell.volume, 30);
        }
    }

    void control(int loopOrder)
    {
        for (const TempoChange& t : tempos)
            score.effect(t.row, ControlCh, ITEffect::SetTempo, t.tempo);
        score.effect(SongEnd - 1, ControlCh, ITEffect::JumpToOrder, uint8_t(loopOrder));
    }
};

void setUpChannels(writers::ITSong& song)
{
    static constexpr struct {
        Channel channel;
        uint8_t pan;
    } panning[] = {{HatCh, 40}, {PercCh, 24},    {Pad1Ch, 14},  {Pad3Ch, 50},  {EchoCh, 8},   {Echo2Ch, 56},
                   {ArpCh, 44}, {HarmonyCh, 22}, {CrashCh, 38}, {SwellCh, 26}, {Stab1Ch, 18}, {Stab3Ch, 46}};
    song.channels = ChannelCount;
    for (const auto& p : panning)
        song.channelPan[size_t(p.channel)] = p.pan;
}

} // namespace

Music composeMusic()
{
    Composer composer;
    const int loopOrder = composer.score.position(Gallery).order;
    composer.opening();
    composer.mainSection();
    composer.accent();
    composer.portraits();
    composer.rise();
    composer.gallery();
    composer.makeRoomForBooms();
    composer.control(loopOrder);

    Music music;
    writers::ITSong& song = music.song;
    song.name = "Ulvane party intro";
    song.initialSpeed = 6;
    song.initialTempo = tempos[0].tempo;
    song.globalVolume = 128;
    song.mixVolume = 90;
    song.separation = 100;
    setUpChannels(song);
    song.patterns = composer.score.patterns();
    for (size_t i = 0; i < song.patterns.size(); ++i)
        song.orders.push_back(uint8_t(i));
    Sounds sounds = makeSounds();
    song.samples = std::move(sounds.samples);
    song.instruments = std::move(sounds.instruments);
    music.loopOrder = loopOrder;

    const auto cue = [&](const std::string& name, int row, double seconds) {
        const Position p = composer.score.position(row);
        music.cues.push_back({name, p.order, p.row, seconds});
    };
    cue("music start", Opening, 0.0);
    cue("cover strips", rowNearest(16.5), 16.5);
    cue("main section", Main, 21.619);
    cue("second flash", Accent, 32.3);
    cue("portraits", Portraits, 42.871);
    for (int k = 1; Portraits + k * PortraitRows < Gallery; ++k)
        cue("portrait " + std::to_string(k), Portraits + k * PortraitRows, 42.871 + 0.69 * k);
    cue("fade to white", WhiteFade, 63.0);
    cue("gallery", Gallery, 64.6);
    return music;
}

} // namespace Morvu::assets::music
