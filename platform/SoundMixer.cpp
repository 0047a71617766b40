/*
 * Keeps loaded libopenmpt modules under integer handles and mixes those that play into 16-bit
 * stereo. Loading parses the bytes, collects the library's log and, for an IT file, compares its
 * size with what its own tables ask for. Rendering works in chunks: the playing modules are summed
 * as floats, scaled by the sliding volume, then clamped and rounded. Control calls and rendering
 * share the handle map and volume state without locking here.
 */
#include "platform/SoundMixer.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

// One loaded module and whether it plays.
class Music {
public:
    // Takes over the module, which must not be null; the destructor gives it back to the library.
    explicit Music(openmpt_module* module) : module_(module)
    {
        // Plain rounding, no dither noise: captures must repeat bit for bit.
        openmpt_module_ctl_set_integer(module_, "dither", 0);
    }
    ~Music() { openmpt_module_destroy(module_); }
    // A copy would destroy the same module twice.
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // The order is checked before anything changes, so a refused start leaves the music playing or
    // stopped as it was. Orders from 2^31 up turn negative in the cast and are refused too.
    bool start(uint32_t order, bool loop, bool reset)
    {
        if (int32_t(order) < 0 || int32_t(order) >= openmpt_module_get_num_orders(module_))
            return false;
        // libopenmpt repeats forever on -1 and plays once on 0.
        openmpt_module_set_repeat_count(module_, loop ? -1 : 0);
        // A music already playing keeps its place unless `reset` is set, and only its looping
        // changes. One that was stopped begins at row 0 of `order` either way, so stop followed by
        // play does not resume.
        if (reset || !playing_)
            openmpt_module_set_position_order_row(module_, int32_t(order), 0);
        playing_ = true;
        return true;
    }
    void stop() { playing_ = false; }
    bool playing() const { return playing_; }
    double positionSeconds() const { return openmpt_module_get_position_seconds(module_); }

    // Adds `frames` stereo frames of the music to `mix`; `voice` is scratch.
    void mixInto(float* mix, float* voice, size_t frames, int32_t frequency)
    {
        // `voice` must hold 2 * frames floats. At the end of the song fewer frames may come back;
        // the rest of `mix` is left as it stands.
        const size_t got = openmpt_module_read_interleaved_float_stereo(module_, frequency, frames, voice);
        for (size_t i = 0; i < 2 * got; ++i)
            mix[i] += voice[i];
        if (got < frames)
            playing_ = false; // the end of a module that does not loop
    }

private:
    openmpt_module* module_;
    bool playing_ = false;
};

namespace {
// Bounds one pass of rendering and so fixes the scratch buffers at 2 * 1024 floats each.
constexpr size_t ChunkFrames = 1024;

extern "C" void collectLogLine(const char* message, void* lines)
{
    static_cast<std::vector<std::string>*>(lines)->push_back(message);
}

// The bytes an IT module's tables account for: the song header with its
// order list and offset tables, each instrument and sample header, each
// pattern's packed data, each uncompressed sample's data and the song
// message. 0 for anything else.
uint64_t itBytesNeeded(const std::vector<uint8_t>& b)
{
    // Fields past the end read as 0 (an absent part).
    auto u8 = [&](uint64_t at) -> uint32_t { return at < b.size() ? b[size_t(at)] : 0; };
    auto u16 = [&](uint64_t at) { return u8(at) | u8(at + 1) << 8; };
    auto u32 = [&](uint64_t at) { return u16(at) | u16(at + 2) << 16; };
    constexpr uint64_t HeaderBytes = 0xC0, InstrumentBytes = 554, SampleBytes = 0x50, PatternHeaderBytes = 8;
    if (b.size() < 4 || std::memcmp(b.data(), "IMPM", 4) != 0)
        return 0;
    const uint64_t instruments = u16(0x22), samples = u16(0x24), patterns = u16(0x26);
    const uint64_t tables = HeaderBytes + u16(0x20); // after the order list
    // Each offset takes four bytes: 2 orders, 1 instrument, 1 sample and 1 pattern give tables at
    // 194 and a need of at least 206. From here on `need` only grows, to the furthest end of any
    // part.
    uint64_t need = tables + 4 * (instruments + samples + patterns);
    if (u16(0x2E) & 1) // a song message
        need = std::max<uint64_t>(need, uint64_t(u32(0x38)) + u16(0x36));
    for (uint64_t i = 0; i < instruments; ++i)
        if (const uint64_t at = u32(tables + 4 * i))
            need = std::max(need, at + InstrumentBytes);
    for (uint64_t i = 0; i < samples; ++i) {
        const uint64_t at = u32(tables + 4 * (instruments + i));
        if (at == 0)
            continue;
        need = std::max(need, at + SampleBytes);
        const uint32_t flags = u8(at + 0x12); // 1 data, 2 16-bit, 4 stereo, 8 compressed
        // A compressed sample's stored size does not follow from its length, so only its header
        // counts. For plain data, flags of 7 (16-bit stereo) make 4 bytes a frame: 1000 frames
        // take 4000 bytes from the data offset.
        if ((flags & 1) && !(flags & 8)) {
            const uint64_t frameBytes = (flags & 2 ? 2 : 1) * (flags & 4 ? 2 : 1);
            need = std::max(need, u32(at + 0x48) + uint64_t(u32(at + 0x30)) * frameBytes);
        }
    }
    for (uint64_t i = 0; i < patterns; ++i)
        if (const uint64_t at = u32(tables + 4 * (instruments + samples + i)))
            need = std::max(need, at + PatternHeaderBytes + u16(at));
    return need;
}

int16_t toSample(float value)
{
    // Scaling by 32767 on both sides keeps the result within -32767 to 32767, so the narrowing
    // cannot overflow.
    const float scaled = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
    return int16_t(std::lrint(scaled));
}
} // namespace

SoundMixer::SoundMixer(int32_t frequency)
    : frequency_(frequency), mix_(2 * ChunkFrames), voice_(2 * ChunkFrames)
{
}

// Defined here, where Music is complete: the header only declares it, and the map's unique_ptr
// needs the full type to delete it.
SoundMixer::~SoundMixer() = default;

uint32_t SoundMixer::load(const std::vector<uint8_t>& bytes, std::vector<std::string>* warnings)
{
    if (bytes.empty())
        return 0;
    std::vector<std::string> log;
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), collectLogLine, &log,
                                                                openmpt_error_func_ignore, nullptr, nullptr,
                                                                nullptr, nullptr);
    if (module) // the log outlives the loading only as the lines taken here
        openmpt_module_set_log_func(module, openmpt_log_func_silent, nullptr);
    if (warnings) {
        *warnings = std::move(log);
        const uint64_t need = module ? itBytesNeeded(bytes) : 0;
        if (need > bytes.size())
            warnings->push_back("the file ends after " + std::to_string(bytes.size()) + " of the " +
                                std::to_string(need) + " bytes its samples and patterns take: what is missing "
                                "plays as silence");
    }
    if (!module)
        return 0;
    const uint32_t handle = nextHandle_;
    nextHandle_ = nextHandle_ == UINT32_MAX ? 1 : nextHandle_ + 1; // 0 is never a handle
    musics_[handle] = std::make_unique<Music>(module);
    return handle;
}

bool SoundMixer::play(uint32_t handle, uint32_t order, bool loop, bool reset)
{
    const auto it = musics_.find(handle);
    return it != musics_.end() && it->second->start(order, loop, reset);
}

bool SoundMixer::stop(uint32_t handle)
{
    const auto it = musics_.find(handle);
    if (it == musics_.end())
        return false;
    it->second->stop();
    return true;
}

bool SoundMixer::free(uint32_t handle)
{
    return musics_.erase(handle) != 0;
}

double SoundMixer::positionSeconds(uint32_t handle) const
{
    const auto it = musics_.find(handle);
    return it == musics_.end() ? -1.0 : it->second->positionSeconds();
}

// A new slide starts from the volume reached so far, even in the middle of an earlier one. Zero or
// negative `frames` jumps to the target at once.
void SoundMixer::slideVolume(double target, int64_t frames)
{
    slideTarget_ = std::clamp(target, 0.0, 1.0);
    if (frames <= 0) {
        volume_ = slideTarget_;
        slideLeft_ = 0;
        return;
    }
    slideLeft_ = frames;
}

void SoundMixer::advanceVolume()
{
    if (slideLeft_ <= 0)
        return;
    // Linear: the remaining distance shared over the remaining frames.
    volume_ += (slideTarget_ - volume_) / double(slideLeft_);
    // From 1 to 0 over 4 frames the volume goes 0.75, 0.5, 0.25, 0. Setting the target on the last
    // step removes any rounding left over.
    if (--slideLeft_ == 0)
        volume_ = slideTarget_;
}

void SoundMixer::render(int16_t* out, size_t frames)
{
    while (frames > 0) {
        const size_t chunk = std::min(frames, ChunkFrames);
        renderChunk(out, chunk);
        out += 2 * chunk;
        frames -= chunk;
    }
}

// `frames` must not exceed ChunkFrames, the size of both scratch buffers.
void SoundMixer::renderChunk(int16_t* out, size_t frames)
{
    std::fill(mix_.begin(), mix_.begin() + 2 * frames, 0.0f);
    for (auto& [handle, music] : musics_)
        if (music->playing())
            music->mixInto(mix_.data(), voice_.data(), frames, frequency_);
    for (size_t i = 0; i < frames; ++i) {
        // Both channels of a frame share one gain, applied to the sum before clamping: a sum of
        // 1.5 at volume 0.5 comes out as 0.75, unclipped. The slide advances by rendered frames,
        // even when no music plays.
        const float gain = float(volume_);
        out[2 * i] = toSample(mix_[2 * i] * gain);
        out[2 * i + 1] = toSample(mix_[2 * i + 1] * gain);
        advanceVolume();
    }
}

} // namespace platform
