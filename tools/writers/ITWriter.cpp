/*
 * Turns an ITSong into the bytes of an IT module and can save them to a file. writeIT checks the
 * whole song first, then appends header, orders, offset tables, instruments, sample headers,
 * packed patterns and sample data to one ByteWriter. An offset is known only when its part is
 * reached, so the tables and the samples' data pointers start as zeros and are patched later. The
 * write functions narrow values to small fields without checking, so they depend on the validation
 * having run; a failed check does not return.
 */
#include "tools/writers/ITWriter.h"

#include "gfx/Exception.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/FileOutput.h"

#include <algorithm>

namespace Morvu::writers {
namespace {

// Counted from writeSampleHeader: tag 4, file name 13, three single bytes, name 26 and two more
// bytes make 48, then six 32-bit fields bring it to 72. A field added or moved there must change
// this number.
constexpr uint32_t SampleDataPointerField = 72; // within a sample header
// With at most 200 patterns the highest index is 199, so an order can't be mistaken for either
// mark.
constexpr uint8_t EndOfSong = 255;
constexpr uint8_t SkipOrder = 254;
constexpr int MaxOrders = 256; // including the end mark
constexpr int MaxSamples = 99;
constexpr int MaxPatterns = 200;
constexpr int MinRows = 32;
constexpr int MaxRows = 200;
// The packed length is stored in 16 bits. A full cell takes 7 bytes, so 200 rows of 47 full
// channels, 200 * (47 * 7 + 1) = 66000 bytes, are already too many although each cell is valid.
constexpr uint32_t MaxPackedPattern = 65535;

// Tracker version fields: written as by the tracker's own 2.14 release, the
// version whose format every player reads without guessing.
constexpr uint16_t CreatedWith = 0x0214;
constexpr uint16_t CompatibleWith = 0x0214;

constexpr uint16_t FlagStereo = 0x01;
constexpr uint16_t FlagInstruments = 0x04;
constexpr uint16_t FlagLinearSlides = 0x08;

constexpr int MaxInstruments = 99;
constexpr size_t MaxEnvelopeNodes = 25;
constexpr int Notes = 120;
constexpr uint8_t EnvelopeOn = 0x01;
constexpr uint8_t EnvelopeLoop = 0x02;
constexpr uint8_t EnvelopeSustain = 0x04;
constexpr uint8_t EnvelopeFilter = 0x80; // pitch envelope only
constexpr uint8_t PanUnused = 0x80;      // instrument panning: none
constexpr uint8_t FilterEnabled = 0x80;  // instrument cutoff and resonance

constexpr uint8_t SampleHasData = 0x01;
constexpr uint8_t Sample16Bit = 0x02;
constexpr uint8_t SampleLoop = 0x10;
constexpr uint8_t SamplePingPong = 0x40;
constexpr uint8_t ConvertSigned = 0x01;
constexpr uint8_t PanEnabled = 0x80;
constexpr uint8_t ChannelDisabled = 0x80;

constexpr uint8_t MaskNote = 0x01;
constexpr uint8_t MaskSample = 0x02;
constexpr uint8_t MaskVolume = 0x04;
constexpr uint8_t MaskEffect = 0x08;
constexpr uint8_t ChannelHasMask = 0x80;

[[noreturn]] void invalid(const char* text)
{
    fatalError(ErrorModule::None, ErrorCode::Custom, text);
}

void require(bool condition, const char* text)
{
    if (!condition)
        invalid(text);
}

// The array reference of five accepts just a four-letter literal; its zero byte is not written.
void tag(ByteWriter& out, const char (&text)[5])
{
    for (int i = 0; i < 4; ++i)
        out.u8(uint8_t(text[i]));
}

uint32_t offset(const ByteWriter& out) { return uint32_t(out.bytes.size()); }

// Overwrites bytes that are already there and never grows the buffer, so the place must have been
// reserved with u32(0). Low byte first, like ByteWriter: 0x1234 becomes 34 12 00 00.
void patch32(ByteWriter& out, uint32_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.bytes[at + i] = uint8_t(v >> (8 * i));
}

bool validNote(int16_t note)
{
    return note == ITNote::None || (note >= 0 && note <= 119) || note == ITNote::Cut || note == ITNote::Off;
}

// `sample` is an instrument number as soon as the song has instruments. With 3 instruments and 10
// samples the value 5 is refused, although sample 5 exists. Zero passes in both modes and means
// that the cell names none.
void validateCell(const ITCell& cell, size_t sampleCount, size_t instrumentCount)
{
    require(validNote(cell.note), "ITWriter: note out of range");
    if (instrumentCount > 0)
        require(cell.sample <= instrumentCount, "ITWriter: cell names a missing instrument");
    else
        require(cell.sample <= sampleCount, "ITWriter: cell names a missing sample");
    require(cell.volume == ITNoVolume || (cell.volume >= 0 && cell.volume <= 212),
            "ITWriter: volume column out of range");
    require(cell.effect <= 26, "ITWriter: effect out of range");
}

void validateSample(const ITSample& s)
{
    require(s.globalVolume <= 64 && s.defaultVolume <= 64, "ITWriter: sample volume out of range");
    require(s.defaultPan >= -1 && s.defaultPan <= 64, "ITWriter: sample panning out of range");
    require(s.c5Speed > 0 && s.c5Speed <= 9999999, "ITWriter: C5 speed out of range");
    require(s.vibratoType <= 3 && s.vibratoSpeed <= 64 && s.vibratoDepth <= 64,
            "ITWriter: sample vibrato out of range");
    // writeSampleData writes only the vector that `sixteenBit` selects, so data in the other one
    // would be lost silently.
    require((s.sixteenBit ? s.data8.empty() : s.data16.empty()), "ITWriter: sample data in the wrong width");
    // The end is exclusive and may equal the length: a sample of length 100 can loop from 0 to
    // 100, but not from 50 to 50. Without a loop both fields are ignored and written as 0.
    if (s.loop != ITLoop::None)
        require(s.loopBegin < s.loopEnd && s.loopEnd <= s.length(), "ITWriter: sample loop outside the sample");
}

// Two negative bounds mean no loop; just one is an error. Both are node indices and the end is
// inclusive, so 4 nodes allow at most 3, and a loop on a single node (begin equal to end) is
// valid.
void validateLoop(int begin, int end, size_t nodes)
{
    if (begin < 0 && end < 0)
        return;
    require(begin >= 0 && begin <= end && size_t(end) < nodes, "ITWriter: envelope loop outside its nodes");
}

void validateEnvelope(const ITEnvelope& e, int low, int high)
{
    // An envelope without nodes is valid and is written switched off, so it has nothing for a loop
    // to point at.
    if (e.nodes.empty()) {
        require(e.loopBegin < 0 && e.loopEnd < 0 && e.sustainBegin < 0 && e.sustainEnd < 0,
                "ITWriter: envelope loop outside its nodes");
        return;
    }
    require(e.nodes.size() >= 2 && e.nodes.size() <= MaxEnvelopeNodes, "ITWriter: envelope node count out of range");
    require(e.nodes.front().tick == 0, "ITWriter: envelope ticks must start at 0 and rise");
    for (size_t i = 0; i < e.nodes.size(); ++i) {
        require(e.nodes[i].value >= low && e.nodes[i].value <= high, "ITWriter: envelope value out of range");
        // Ticks must rise strictly: 0, 10, 10 fails. The test for i == 0 comes first to keep i - 1
        // from wrapping round.
        require(i == 0 || e.nodes[i].tick > e.nodes[i - 1].tick, "ITWriter: envelope ticks must start at 0 and rise");
    }
    validateLoop(e.loopBegin, e.loopEnd, e.nodes.size());
    validateLoop(e.sustainBegin, e.sustainEnd, e.nodes.size());
}

// Sample numbers count from 1. Unlike in a cell, 0 is refused, because writeInstrument assigns
// this sample to every note.
void validateInstrument(const ITInstrument& in, size_t sampleCount)
{
    require(in.sample >= 1 && in.sample <= sampleCount, "ITWriter: instrument names a missing sample");
    require(in.fadeOut <= 256 && in.globalVolume <= 128, "ITWriter: instrument volume out of range");
    require(in.defaultPan >= -1 && in.defaultPan <= 64, "ITWriter: instrument panning out of range");
    require(in.filterCutoff >= -1 && in.filterCutoff <= 127 && in.filterResonance >= -1 && in.filterResonance <= 127,
            "ITWriter: instrument filter out of range");
    validateEnvelope(in.volume, 0, 64);
    validateEnvelope(in.panning, -32, 32);
    validateEnvelope(in.pitch, -32, 32);
}

// Songs without orders, samples or instruments pass, but at least one pattern is required. The
// counts are checked before the parts that are compared with them.
void validateSong(const ITSong& song)
{
    require(song.channels >= 1 && song.channels <= ITPattern::Channels, "ITWriter: channel count out of range");
    require(song.orders.size() + 1 <= size_t(MaxOrders), "ITWriter: too many orders");
    require(!song.patterns.empty() && song.patterns.size() <= size_t(MaxPatterns),
            "ITWriter: pattern count out of range");
    require(song.samples.size() <= size_t(MaxSamples), "ITWriter: too many samples");
    require(song.instruments.size() <= size_t(MaxInstruments), "ITWriter: too many instruments");
    require(song.initialTempo >= 32 && song.initialSpeed >= 1, "ITWriter: initial tempo or speed out of range");
    require(song.globalVolume <= 128 && song.mixVolume <= 128 && song.separation <= 128,
            "ITWriter: song volume out of range");
    // This also refuses 255 inside the list, where it would end the song early; writeIT adds that
    // mark itself.
    for (uint8_t order : song.orders)
        require(order == SkipOrder || order < song.patterns.size(), "ITWriter: order names a missing pattern");
    for (int ch = 0; ch < ITPattern::Channels; ++ch)
        require(song.channelPan[ch] <= 64 && song.channelVolume[ch] <= 64, "ITWriter: channel setting out of range");
    for (const ITPattern& p : song.patterns)
        for (int row = 0; row < p.rows(); ++row)
            for (int ch = 0; ch < ITPattern::Channels; ++ch) {
                const ITCell& cell = p.at(row, ch);
                validateCell(cell, song.samples.size(), song.instruments.size());
                // packPattern visits only the first `channels` columns, so content beyond them
                // would vanish from the file.
                require(cell.empty() || ch < song.channels, "ITWriter: note in a disabled channel");
            }
    for (const ITSample& s : song.samples)
        validateSample(s);
    for (const ITInstrument& in : song.instruments)
        validateInstrument(in, song.samples.size());
}

void writeHeader(ByteWriter& out, const ITSong& song)
{
    tag(out, "IMPM");
    out.text(song.name, 26);
    out.u8(song.highlightMinor);
    out.u8(song.highlightMajor);
    // The count includes the end mark that writeIT appends: 3 orders are stored as 4.
    out.u16(uint16_t(song.orders.size() + 1));
    out.u16(uint16_t(song.instruments.size())); // 0: sample mode
    out.u16(uint16_t(song.samples.size()));
    out.u16(uint16_t(song.patterns.size()));
    out.u16(CreatedWith);
    out.u16(CompatibleWith);
    // The instrument flag makes a player read the cells' sample numbers as instruments, the same
    // rule that validateCell applies.
    out.u16(uint16_t(FlagStereo | (song.instruments.empty() ? 0 : FlagInstruments) |
                     (song.linearSlides ? FlagLinearSlides : 0)));
    out.u16(0); // special: no message, no extra blocks
    out.u8(song.globalVolume);
    out.u8(song.mixVolume);
    out.u8(song.initialSpeed);
    out.u8(song.initialTempo);
    out.u8(song.separation);
    out.u8(0);  // pitch wheel depth
    out.u16(0); // message length
    out.u32(0); // message offset
    out.u32(0); // reserved
    // The table has an entry for every possible channel. Panning is at most 64, which leaves the
    // top bit free for the disabled mark: an unused channel with panning 32 is stored as 160.
    for (int ch = 0; ch < ITPattern::Channels; ++ch)
        out.u8(uint8_t(song.channelPan[ch] | (ch < song.channels ? 0 : ChannelDisabled)));
    for (int ch = 0; ch < ITPattern::Channels; ++ch)
        out.u8(song.channelVolume[ch]);
}

// Takes 6 + 25 * 3 + 1 = 82 bytes however many nodes are used; the instrument's fixed size depends
// on that.
void writeEnvelope(ByteWriter& out, const ITEnvelope& e, uint8_t extraFlags)
{
    uint8_t flags = 0;
    if (!e.nodes.empty())
        flags |= uint8_t(EnvelopeOn | extraFlags);
    if (e.loopBegin >= 0)
        flags |= EnvelopeLoop;
    if (e.sustainBegin >= 0)
        flags |= EnvelopeSustain;
    out.u8(flags);
    out.u8(uint8_t(e.nodes.size()));
    // An absent bound (negative) is stored as 0, and the flags above tell it from a real loop
    // starting at node 0.
    out.u8(uint8_t(std::max(e.loopBegin, 0)));
    out.u8(uint8_t(std::max(e.loopEnd, 0)));
    out.u8(uint8_t(std::max(e.sustainBegin, 0)));
    out.u8(uint8_t(std::max(e.sustainEnd, 0)));
    for (size_t i = 0; i < MaxEnvelopeNodes; ++i) {
        const ITEnvelopeNode node = i < e.nodes.size() ? e.nodes[i] : ITEnvelopeNode{0, 0};
        // Negative values go out in two's complement: -32 becomes 0xE0.
        out.u8(uint8_t(node.value));
        out.u16(node.tick);
    }
    out.u8(0);
}

// The instrument header of the tracker's 2.x format, 554 bytes.
void writeInstrument(ByteWriter& out, const ITInstrument& in)
{
    // The fields up to the MIDI bank take 64 bytes, the note table 120 * 2 = 240, the envelopes 3
    // * 82 = 246 and the tail 4, which gives the 554.
    tag(out, "IMPI");
    out.text(in.fileName, 13); // 12 characters and the zero byte
    out.u8(uint8_t(in.newNote));
    out.u8(0); // duplicate check: off
    out.u8(0); // duplicate check action
    out.u16(in.fadeOut);
    out.u8(0);  // pitch-pan separation
    out.u8(60); // pitch-pan centre
    out.u8(in.globalVolume);
    out.u8(in.defaultPan < 0 ? PanUnused : uint8_t(in.defaultPan));
    out.u8(0); // random volume variation: none, so renders repeat exactly
    out.u8(0); // random panning variation
    out.u16(CreatedWith);
    out.u8(1); // samples used
    out.u8(0);
    out.text(in.name, 26);
    // The top bit separates "off" from a real zero: -1 is stored as 0, cutoff 0 as 0x80.
    out.u8(in.filterCutoff < 0 ? 0 : uint8_t(in.filterCutoff | FilterEnabled));
    out.u8(in.filterResonance < 0 ? 0 : uint8_t(in.filterResonance | FilterEnabled));
    out.u8(0);       // MIDI channel
    out.u8(0xFF);    // MIDI program: none
    out.u16(0xFFFF); // MIDI bank: none
    // Each note maps to itself, so nothing is transposed, and all notes play the one sample.
    for (int note = 0; note < Notes; ++note) {
        out.u8(uint8_t(note));
        out.u8(in.sample);
    }
    writeEnvelope(out, in.volume, 0);
    writeEnvelope(out, in.panning, 0);
    writeEnvelope(out, in.pitch, in.pitchIsFilter ? EnvelopeFilter : 0);
    out.zeros(4);
}

void writeSampleHeader(ByteWriter& out, const ITSample& s)
{
    uint8_t flags = SampleHasData;
    if (s.sixteenBit)
        flags |= Sample16Bit;
    if (s.loop != ITLoop::None)
        flags |= SampleLoop;
    // Ping-pong adds to the plain loop bit and does not replace it: a 16-bit ping-pong sample gets
    // 0x01 + 0x02 + 0x10 + 0x40 = 0x53.
    if (s.loop == ITLoop::PingPong)
        flags |= SamplePingPong;
    tag(out, "IMPS");
    out.text(s.fileName, 13); // 12 characters and the zero byte
    out.u8(s.globalVolume);
    out.u8(flags);
    out.u8(s.defaultVolume);
    out.text(s.name, 26);
    out.u8(ConvertSigned);
    // The top bit works the other way round than in an instrument: here it turns the panning on,
    // there it marks it unused.
    out.u8(s.defaultPan < 0 ? 32 : uint8_t(s.defaultPan | PanEnabled));
    out.u32(s.length());
    out.u32(s.loop != ITLoop::None ? s.loopBegin : 0);
    out.u32(s.loop != ITLoop::None ? s.loopEnd : 0);
    out.u32(s.c5Speed);
    out.u32(0); // sustain loop begin
    out.u32(0); // sustain loop end
    out.u32(0); // data offset, patched when the data is placed
    out.u8(s.vibratoSpeed);
    out.u8(s.vibratoDepth);
    out.u8(s.vibratoRate);
    out.u8(s.vibratoType);
}

// Packed rows: for every cell with content, the channel byte (with the bit
// saying a mask follows), the mask, then the fields the mask names; a zero
// byte ends each row. Every cell carries its own mask, so no reader state
// from earlier rows is needed.
std::vector<uint8_t> packPattern(const ITPattern& p, int channels)
{
    ByteWriter out;
    for (int row = 0; row < p.rows(); ++row) {
        for (int ch = 0; ch < channels; ++ch) {
            const ITCell& cell = p.at(row, ch);
            // Skipped cells take no space; a row without content is a single zero byte.
            if (cell.empty())
                continue;
            uint8_t mask = 0;
            if (cell.note != ITNote::None)
                mask |= MaskNote;
            if (cell.sample != 0)
                mask |= MaskSample;
            if (cell.volume != ITNoVolume)
                mask |= MaskVolume;
            if (cell.effect != ITEffect::None)
                mask |= MaskEffect;
            // Channels count from 1 with the top bit set, so this byte can't be taken for the zero
            // that ends a row. Note 60 with sample 1 in the first channel packs to 81 03 3C 01.
            out.u8(uint8_t((ch + 1) | ChannelHasMask));
            out.u8(mask);
            if (mask & MaskNote)
                out.u8(uint8_t(cell.note));
            if (mask & MaskSample)
                out.u8(cell.sample);
            if (mask & MaskVolume)
                out.u8(uint8_t(cell.volume));
            if (mask & MaskEffect) {
                out.u8(cell.effect);
                out.u8(cell.param);
            }
        }
        out.u8(0);
    }
    // A member is not moved implicitly on return; without std::move the buffer would be copied.
    return std::move(out.bytes);
}

void writeSampleData(ByteWriter& out, const ITSample& s)
{
    if (s.sixteenBit) {
        for (int16_t v : s.data16)
            out.u16(uint16_t(v));
    } else {
        for (int8_t v : s.data8)
            out.u8(uint8_t(v));
    }
}

} // namespace

ITPattern::ITPattern(int rows) : rowCount(rows)
{
    // Checked before the resize, where a negative count would turn into a huge size.
    require(rows >= MinRows && rows <= MaxRows, "ITWriter: pattern rows out of range");
    cells.resize(size_t(rows) * Channels);
}

// Cells lie row by row, each row holding all Channels columns, whatever number of channels the
// song uses.
ITCell& ITPattern::at(int row, int channel)
{
    require(row >= 0 && row < rowCount && channel >= 0 && channel < Channels, "ITWriter: cell outside the pattern");
    return cells[size_t(row) * Channels + size_t(channel)];
}

const ITCell& ITPattern::at(int row, int channel) const
{
    require(row >= 0 && row < rowCount && channel >= 0 && channel < Channels, "ITWriter: cell outside the pattern");
    return cells[size_t(row) * Channels + size_t(channel)];
}

// The defaults are centre panning and full volume on a scale of 0 to 64, so an untouched channel
// passes validateSong.
ITSong::ITSong()
{
    channelPan.fill(32);
    channelVolume.fill(64);
}

std::vector<uint8_t> writeIT(const ITSong& song, ITLayout* layout)
{
    validateSong(song);
    ByteWriter out;
    writeHeader(out, song);
    for (uint8_t order : song.orders)
        out.u8(order);
    out.u8(EndOfSong);

    // The offset tables, filled once the parts they point at are placed.
    const uint32_t instrumentTable = offset(out);
    // One 32-bit entry per part, in the order instruments, samples, patterns. With 1 instrument
    // and 2 samples the sample table starts 4 bytes in and the pattern table 12.
    for (size_t i = 0; i < song.instruments.size() + song.samples.size() + song.patterns.size(); ++i)
        out.u32(0);
    const uint32_t sampleTable = instrumentTable + 4 * uint32_t(song.instruments.size());
    const uint32_t patternTable = sampleTable + 4 * uint32_t(song.samples.size());

    ITLayout where;
    where.instruments = offset(out);
    for (size_t i = 0; i < song.instruments.size(); ++i) {
        patch32(out, instrumentTable + 4 * uint32_t(i), offset(out));
        writeInstrument(out, song.instruments[i]);
    }

    where.sampleHeaders = offset(out);
    // Remembered because the sample data follows the patterns, long after the headers whose
    // pointers it completes.
    std::vector<uint32_t> sampleHeaderAt;
    for (size_t i = 0; i < song.samples.size(); ++i) {
        sampleHeaderAt.push_back(offset(out));
        patch32(out, sampleTable + 4 * uint32_t(i), offset(out));
        writeSampleHeader(out, song.samples[i]);
    }

    where.patterns = offset(out);
    for (size_t i = 0; i < song.patterns.size(); ++i) {
        const std::vector<uint8_t> packed = packPattern(song.patterns[i], song.channels);
        // The size is known only after packing, so validateSong can't make this check.
        require(packed.size() <= MaxPackedPattern, "ITWriter: pattern too large to pack");
        // The offset must be taken before the pattern is appended, as it points at the 8-byte
        // pattern header. The length stored next leaves that header out.
        patch32(out, patternTable + 4 * uint32_t(i), offset(out));
        out.u16(uint16_t(packed.size()));
        out.u16(uint16_t(song.patterns[i].rows()));
        out.u32(0);
        out.bytes.insert(out.bytes.end(), packed.begin(), packed.end());
    }

    where.sampleData = offset(out);
    for (size_t i = 0; i < song.samples.size(); ++i) {
        patch32(out, sampleHeaderAt[i] + SampleDataPointerField, offset(out));
        writeSampleData(out, song.samples[i]);
    }
    // Filled only on success; the caller's layout stays as it was when a check fails.
    if (layout)
        *layout = where;
    return std::move(out.bytes);
}

// The module is complete in memory before the file is opened, so an invalid song can't truncate an
// existing file.
void saveIT(const ITSong& song, const std::filesystem::path& path)
{
    writeFile(writeIT(song), path);
}

} // namespace Morvu::writers
