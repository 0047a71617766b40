#pragma once
// Writer of Impulse Tracker modules: song settings, an order list, packed
// patterns, uncompressed signed PCM samples and, optionally, instruments
// (envelopes, filter, new-note action) that the patterns play in place of
// bare samples. The data generator composes the intro's music with it; tests
// build small modules with it to check players against known content.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Morvu::writers {

// Note values of a pattern cell (0 = C-0 ... 119 = B-9; 60 is C-5, the note
// that plays a sample at its C5 speed).
namespace ITNote {
constexpr int16_t None = -1;
constexpr int16_t Cut = 254;
constexpr int16_t Off = 255;
constexpr int16_t C5 = 60;
} // namespace ITNote

// Effect letters as stored in the command byte (A = 1 ... Z = 26).
namespace ITEffect {
constexpr uint8_t None = 0;
constexpr uint8_t SetSpeed = 1;        // Axx
constexpr uint8_t JumpToOrder = 2;     // Bxx
constexpr uint8_t PatternBreak = 3;    // Cxx
constexpr uint8_t VolumeSlide = 4;     // Dxy
constexpr uint8_t PortaDown = 5;       // Exx
constexpr uint8_t PortaUp = 6;         // Fxx
constexpr uint8_t TonePorta = 7;       // Gxx
constexpr uint8_t Vibrato = 8;         // Hxy
constexpr uint8_t Arpeggio = 10;       // Jxy
constexpr uint8_t ChannelVolume = 13;  // Mxx
constexpr uint8_t SampleOffset = 15;   // Oxx
constexpr uint8_t Retrigger = 17;      // Qxy
constexpr uint8_t Special = 19;        // Sxy
constexpr uint8_t SetTempo = 20;       // Txx
constexpr uint8_t GlobalVolume = 22;   // Vxx
constexpr uint8_t SetPanning = 24;     // Xxx
constexpr uint8_t FilterCutoff = 26;   // Zxx: 00..7F sets the low-pass cutoff
} // namespace ITEffect

constexpr int16_t ITNoVolume = -1;

struct ITCell {
    int16_t note = ITNote::None;
    uint8_t sample = 0;          // 1..99, 0 = none: an instrument when the song has instruments
    int16_t volume = ITNoVolume; // volume column byte: 0..64 volume, 128..192 panning, ...
    uint8_t effect = ITEffect::None;
    uint8_t param = 0;

    bool empty() const
    {
        return note == ITNote::None && sample == 0 && volume == ITNoVolume && effect == ITEffect::None;
    }
};

class ITPattern {
public:
    static constexpr int Channels = 64;

    explicit ITPattern(int rows);
    int rows() const { return rowCount; }
    ITCell& at(int row, int channel);
    const ITCell& at(int row, int channel) const;

private:
    int rowCount;
    std::vector<ITCell> cells;
};

enum class ITLoop : uint8_t { None, Forward, PingPong };

struct ITSample {
    std::string name;     // up to 25 characters
    std::string fileName; // up to 12 characters
    uint32_t c5Speed = 44100;
    uint8_t globalVolume = 64;  // 0..64
    uint8_t defaultVolume = 64; // 0..64
    int defaultPan = -1;        // 0..64, or -1 for none
    bool sixteenBit = true;
    std::vector<int16_t> data16; // used when sixteenBit
    std::vector<int8_t> data8;   // used otherwise
    ITLoop loop = ITLoop::None;
    uint32_t loopBegin = 0;
    uint32_t loopEnd = 0; // one past the last looped sample
    // Automatic vibrato of the sample: speed, depth, rate (sweep) and type
    // (0 sine, 1 ramp down, 2 square, 3 random).
    uint8_t vibratoSpeed = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint8_t vibratoType = 0;

    uint32_t length() const { return uint32_t(sixteenBit ? data16.size() : data8.size()); }
};

// An envelope of up to 25 nodes, the first at tick 0 and each later one at
// a later tick. Values: volume 0..64, panning and pitch -32..32. Loops name
// node indices (begin <= end); -1 for none. The sustain loop holds while the
// note is on; the loop repeats for the note's whole life.
struct ITEnvelopeNode {
    int8_t value;
    uint16_t tick;
};

struct ITEnvelope {
    std::vector<ITEnvelopeNode> nodes; // empty: the envelope is off
    int loopBegin = -1, loopEnd = -1;
    int sustainBegin = -1, sustainEnd = -1;
};

// What a note still sounding does when the next note starts in its channel.
enum class ITNewNote : uint8_t { Cut, Continue, NoteOff, Fade };

struct ITInstrument {
    std::string name;     // up to 25 characters
    std::string fileName; // up to 12 characters
    uint8_t sample = 1;   // the sample every note plays, 1-based
    ITNewNote newNote = ITNewNote::Cut;
    uint16_t fadeOut = 0;       // 0..256: volume lost per tick once released, in 1/1024
    uint8_t globalVolume = 128; // 0..128
    int defaultPan = -1;        // 0..64, or -1 for none
    int filterCutoff = -1;      // 0..127 low-pass cutoff, or -1 for no filter
    int filterResonance = -1;   // 0..127, or -1
    ITEnvelope volume;
    ITEnvelope panning;
    ITEnvelope pitch;
    bool pitchIsFilter = false; // the pitch envelope moves the filter's cutoff instead
};

struct ITSong {
    std::string name; // up to 25 characters
    uint8_t initialSpeed = 6;    // ticks per row
    uint8_t initialTempo = 125;  // 32..255
    uint8_t globalVolume = 128;  // 0..128
    uint8_t mixVolume = 48;      // 0..128
    uint8_t separation = 128;    // 0..128
    uint8_t highlightMinor = 4;  // rows per beat, shown by editors
    uint8_t highlightMajor = 16; // rows per measure
    bool linearSlides = true;
    int channels = 16;           // channels in use; the others are disabled
    std::array<uint8_t, ITPattern::Channels> channelPan{}; // 0..64 (32 centre)
    std::array<uint8_t, ITPattern::Channels> channelVolume{}; // 0..64
    std::vector<uint8_t> orders; // pattern numbers, 254 = skip; the end mark is added
    std::vector<ITPattern> patterns;
    std::vector<ITSample> samples;
    std::vector<ITInstrument> instruments; // empty: the cells name samples

    ITSong();
};

// Byte offsets of the parts of a written module, as the header's tables hold them.
struct ITLayout {
    uint32_t instruments = 0;   // offset of the first instrument header
    uint32_t sampleHeaders = 0; // offset of the first sample header
    uint32_t patterns = 0;      // offset of the first pattern
    uint32_t sampleData = 0;    // offset of the first sample's PCM data
};

// The complete file. Invalid songs (values out of the format's ranges) end
// in a fatal error naming the field.
std::vector<uint8_t> writeIT(const ITSong& song, ITLayout* layout = nullptr);
// The same into a file; throws std::runtime_error when it cannot be written
// (see FileOutput.h).
void saveIT(const ITSong& song, const std::filesystem::path& path);

} // namespace Morvu::writers
