#include "tools/assets/music/Composition.h"

#include "tools/assets/music/BeatGrid.h"
#include "tools/assets/music/Instruments.h"
#include "tools/assets/music/Score.h"

#include <algorithm>
#include <array>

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
    EchoCh,
    ArpCh,
    HarmonyCh,
    FxCh,
    CrashCh,
    BoomCh,
    ControlCh, // tempo changes and the loop jump
    ChannelCount
};

constexpr int SongEnd = Gallery + 24 * 16;

constexpr int PortraitRows = 8; // 8 rows at 174 = 689.7 ms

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

// One chord per bar.
const std::array<Chord, 8> hookChords{Am, Am, F, F, C, C, G, G};
const std::array<Chord, 4> portraitChords{F, G, Em, Am};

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

// The portraits' tune: eight bars over portraitChords twice, ending upwards.
const std::vector<Note> portraitTune{
    {0, 72, 6},   {6, 69, 2},   {8, 72, 4},   {12, 77, 4},  {16, 74, 6},  {22, 71, 2},  {24, 74, 4},
    {28, 79, 4},  {32, 76, 6},  {38, 79, 2},  {40, 76, 4},  {44, 74, 4},  {48, 72, 8},  {56, 71, 4},
    {60, 69, 4},  {64, 72, 6},  {70, 69, 2},  {72, 72, 4},  {76, 77, 4},  {80, 79, 6},  {86, 77, 2},
    {88, 76, 4},  {92, 74, 4},  {96, 76, 6},  {102, 79, 2}, {104, 76, 4}, {108, 74, 4}, {112, 72, 4},
    {116, 74, 4}, {120, 76, 8},
};

// A diatonic third below in A minor, for the harmony voice.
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
    void twoStep(int bar, int barIndex, bool busy)
    {
        kick(bar, 48);
        kick(bar + 10, 44);
        if (busy && barIndex % 4 == 3)
            kick(bar + 7, 36);
        snare(bar + 4, 46);
        snare(bar + 12, 46);
        for (int r = 0; r < Bar; r += 2)
            hat(bar + r, r % 4 == 2 ? 38 : 26);
        if (busy) {
            for (int r = 1; r < Bar; r += 2)
                hat(bar + r, 13);
            if (barIndex % 2 == 1)
                openHat(bar + 14, 30);
            score.note(bar + 7, PercCh, 60, Snare, 14);
            if (barIndex % 2 == 1)
                score.note(bar + 15, PercCh, 60, Snare, 18);
        }
    }

    // Half-time: kick on 1, snare on 3; every eighth row falls on a hit.
    void halfTime(int bar)
    {
        kick(bar, 54);
        kick(bar + 14, 36);
        snare(bar + 8, 50);
        for (int r = 0; r < Bar; r += 2)
            hat(bar + r, r % 8 == 0 ? 30 : (r % 4 == 2 ? 24 : 16));
    }

    // Sixteenth snares over the second half of a bar, louder towards its end.
    void fill(int bar)
    {
        for (int r = 8; r < Bar; ++r)
            if (r != 9 && r != 11)
                snare(bar + r, 28 + (r - 8) * 3);
    }

    // --- tonal parts -------------------------------------------------------

    void bassBar(int bar, const Chord& c, int variant, int vol)
    {
        switch (variant) {
        case 0:
            score.note(bar, BassCh, c.root, Bass, vol, 10);
            score.note(bar + 10, BassCh, c.root, Bass, vol, 4);
            score.note(bar + 14, BassCh, c.root + 12, Bass, vol - 8, 2);
            break;
        case 1:
            score.note(bar, BassCh, c.root, Bass, vol, 6);
            score.note(bar + 6, BassCh, c.root, Bass, vol - 6, 4);
            score.note(bar + 10, BassCh, c.root, Bass, vol, 6);
            break;
        default:
            score.note(bar, BassCh, c.root, Bass, vol, Bar);
            break;
        }
    }

    void padChord(int row, const Chord& c, int vol, int length)
    {
        for (int i = 0; i < 3; ++i)
            score.note(row, Pad1Ch + i, c.pad[i], Pad, vol, length);
    }

    // Pads over consecutive bars, struck again only where the chord changes.
    template <size_t N>
    void pads(int from, const std::array<Chord, N>& chords, int bars, int vol)
    {
        for (int b = 0; b < bars; ++b) {
            const Chord& c = chords[size_t(b) % N];
            const Chord& previous = chords[size_t(b + int(N) - 1) % N];
            if (b == 0 || c.pad != previous.pad)
                padChord(from + b * Bar, c, vol, 0);
        }
        if (from + bars * Bar < SongEnd)
            for (int ch = Pad1Ch; ch <= Pad3Ch; ++ch)
                score.cut(from + bars * Bar, ch);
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

    // Sixteenth plucks going up and down the chord.
    void arpBar(int bar, const Chord& c, int vol, int limit = SongEnd)
    {
        static constexpr int order[] = {0, 1, 2, 3, 2, 1};
        for (int r = 0; r < Bar && bar + r < limit; ++r) {
            const int accent = r % Beat == 0 ? 8 : (r % 2 == 0 ? 3 : 0);
            score.note(bar + r, ArpCh, c.arp[size_t(order[(bar / Bar * Bar + r) % 6])], Pluck, vol + accent);
        }
    }

    // A tune on the lead, with a quieter copy three rows later on the echo
    // channel (a dotted-eighth delay) and optionally a third below.
    void tune(int from, const std::vector<Note>& notes, int vol, bool harmony, int limit)
    {
        for (const Note& n : notes) {
            const int row = from + n.row;
            if (row >= limit)
                continue;
            const int length = std::min(n.length, limit - row);
            score.note(row, LeadCh, n.pitch, Lead, vol, length);
            // Long notes get a gentle vibrato once they have settled.
            for (int r = row + 3; length >= 6 && r < row + length; ++r)
                score.effect(r, LeadCh, ITEffect::Vibrato, 0x52);
            if (row + 3 < limit)
                score.note(row + 3, EchoCh, n.pitch, Lead, vol * 3 / 10, std::min(length, limit - row - 3));
            if (harmony)
                score.note(row, HarmonyCh, thirdBelow(n.pitch), Lead, vol * 6 / 10, length);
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
        // Bars 0-3 pads alone, fading in; plucks join at bar 4; the hook is
        // hinted on plucks from bar 8 over a soft pulse; bars 14-15 build up.
        pads(Opening, hookChords, 16, 0);
        padRamp(Opening, Opening + 4 * Bar, 6, 34);
        padRamp(Opening + 4 * Bar, Opening + 14 * Bar, 34, 34);
        padRamp(Opening + 14 * Bar, Main, 34, 42);
        for (int b = 4; b < 16; ++b)
            arpBar(Opening + b * Bar, hookChords[size_t(b) % 8], b < 8 ? 10 + (b - 4) * 3 : 20);
        pluckTune(Opening + 8 * Bar, hook, 40, Main - 2);
        for (int b = 8; b < 16; ++b)
            bassBar(Opening + b * Bar, hookChords[size_t(b) % 8], b < 12 ? 2 : b % 2, 40);
        for (int b = 8; b < 12; ++b)
            kick(Opening + b * Bar, 46);
        for (int b = 12; b < 15; ++b) {
            const int bar = Opening + b * Bar;
            kick(bar, 54);
            kick(bar + 8, 50);
            for (int r = 0; r < Bar; r += 2)
                hat(bar + r, r % 4 == 2 ? 30 : 18);
        }
        // The build: snares in eighths, then sixteenths, getting louder.
        for (int r = 0; r < Bar; r += 2)
            snare(Opening + 14 * Bar + r, 22 + r);
        for (int r = 0; r < Bar - 1; ++r)
            snare(Opening + 15 * Bar + r, 38 + r * 5 / 3);
        score.note(Main - 48, FxCh, 60, Riser, 40);
        score.note(Main - 26, CrashCh, 60, ReverseCrash, 36);
        // A breath before the drop.
        for (int ch : {BassCh, ArpCh, HarmonyCh, Pad1Ch, Pad2Ch, Pad3Ch})
            score.silence(Main - 1, ch);
    }

    // A full eight-bar round of the hook; `lift` adds harmony and plucks.
    void hookRound(int from, bool lift)
    {
        crash(from, lift ? 44 : 40);
        for (int b = 0; b < 8; ++b) {
            const int bar = from + b * Bar;
            twoStep(bar, b, true);
            bassBar(bar, hookChords[size_t(b)], b % 2, 50);
            if (lift)
                arpBar(bar, hookChords[size_t(b)], 16);
        }
        fill(from + 7 * Bar);
        pads(from, hookChords, 8, 30);
        pump(from, 8, 32);
        tune(from, hook, 52, lift, from + 8 * Bar);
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
        crash(Portraits, 40);
        // Four bars of half-time with plucks, then the portraits' tune.
        for (int b = 0; b < 4; ++b) {
            const int bar = Portraits + b * Bar;
            halfTime(bar);
            bassBar(bar, portraitChords[size_t(b)], 2, 46);
            arpBar(bar, portraitChords[size_t(b)], 22);
        }
        pads(Portraits, portraitChords, 12, 32);
        pump(Portraits + 4 * Bar, 8, 28);
        portraitRound(Portraits + 4 * Bar, false);
    }

    // Eight bars of the portraits' tune over the full beat.
    void portraitRound(int from, bool harmony)
    {
        crash(from, 36);
        crash(from + 4 * Bar, 34);
        for (int b = 0; b < 8; ++b) {
            const int bar = from + b * Bar;
            twoStep(bar, b, b >= 4);
            bassBar(bar, portraitChords[size_t(b) % 4], b % 2, 50);
            arpBar(bar, portraitChords[size_t(b) % 4], 16);
        }
        fill(from + 7 * Bar);
        tune(from, portraitTune, 52, harmony, from + 8 * Bar);
    }

    void rise()
    {
        // F, G, then E, the dominant, pulling back to A minor in the gallery.
        const Chord chords[] = {F, G, E};
        for (int b = 0; b < 3; ++b) {
            const int bar = Rise + b * Bar;
            const int end = std::min(bar + Bar, WhiteFade);
            score.note(bar, BassCh, chords[b].root, Bass, 50);
            padChord(bar, chords[b], 30, 0);
            arpBar(bar, chords[b], 18 + b * 4, end);
            for (int r = bar; r < end; ++r) {
                if ((r - Rise) % Beat == 0)
                    kick(r, 44);
                if ((r - Rise) % 2 == 0)
                    hat(r, (r - Rise) % 4 == 2 ? 34 : 22);
            }
        }
        // Snare roll: quarters, eighths, then sixteenths up to the fade.
        for (int r = Rise; r < WhiteFade; ++r) {
            const int step = r < Rise + Bar ? Beat : (r < Rise + 2 * Bar ? 2 : 1);
            if ((r - Rise) % step == 0)
                snare(r, 26 + (r - Rise) * 24 / (WhiteFade - Rise));
        }
        score.cut(WhiteFade, ArpCh);
        score.note(Rise + 14, FxCh, 60, Riser, 46);
        score.note(Gallery - 26, CrashCh, 60, ReverseCrash, 40);
        padRamp(Rise, WhiteFade, 24, 38);
        padRamp(WhiteFade, Gallery, 38, 54);
        // At the fade the drums stop; the lead holds the E that the hook
        // starts from and swells into the gallery.
        for (int ch : {KickCh, SnareCh, HatCh, BassCh})
            score.cut(WhiteFade, ch);
        boom(WhiteFade, 38);
        tune(Rise + 2 * Bar, {{0, 71, 4}, {4, 74, 4}, {8, 76, 2}}, 44, false, Gallery);
        score.note(WhiteFade, LeadCh, 76, Lead, 24);
        score.ramp(LeadCh, WhiteFade + 1, Gallery, 24, 52);
        score.cut(Gallery - 1, LeadCh);
        for (int ch = Pad1Ch; ch <= Pad3Ch; ++ch)
            score.cut(Gallery - 1, ch);
    }

    void gallery()
    {
        // The hook, the portraits' tune with harmony, the hook lifted; a
        // reversed cymbal leads back into the first round.
        boom(Gallery, 46);
        hookRound(Gallery, false);
        pads(Gallery + 8 * Bar, portraitChords, 8, 28);
        pump(Gallery + 8 * Bar, 8, 28);
        portraitRound(Gallery + 8 * Bar, true);
        hookRound(Gallery + 16 * Bar, true);
        score.note(SongEnd - 26, FxCh, 60, ReverseCrash, 30);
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
    } panning[] = {{HatCh, 40},  {PercCh, 24},    {Pad1Ch, 16}, {Pad3Ch, 48}, {EchoCh, 10},
                   {ArpCh, 46},  {HarmonyCh, 22}, {CrashCh, 38}};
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
    composer.control(loopOrder);

    Music music;
    writers::ITSong& song = music.song;
    song.name = "Ulvane party intro";
    song.initialSpeed = 6;
    song.initialTempo = tempos[0].tempo;
    song.globalVolume = 128;
    song.mixVolume = 78;
    song.separation = 100;
    setUpChannels(song);
    song.patterns = composer.score.patterns();
    for (size_t i = 0; i < song.patterns.size(); ++i)
        song.orders.push_back(uint8_t(i));
    song.samples = makeSamples();
    music.loopOrder = loopOrder;

    const auto cue = [&](const std::string& name, int row, double seconds) {
        const Position p = composer.score.position(row);
        music.cues.push_back({name, p.order, p.row, seconds});
    };
    cue("music start", Opening, 0.0);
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
