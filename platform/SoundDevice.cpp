#include "platform/SoundDevice.h"

#include "platform/Counter.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

namespace platform {
namespace {

// The audio output. SDL calls the mixer from its audio thread and holds the
// device lock meanwhile; the program's calls take the same lock, because
// libopenmpt's modules are not thread-safe.
class OutputDevice final : public SoundDevice {
public:
    static std::unique_ptr<SoundDevice> open(int32_t frequency)
    {
        SDL_SetMainReady(); // the program's main is its own, not SDL's (see ConsoleWindow.cpp)
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return nullptr;
        std::unique_ptr<OutputDevice> device(new OutputDevice(frequency));
        SDL_AudioSpec want{};
        want.freq = frequency;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = fill;
        want.userdata = device.get();
        // No changes allowed: SDL converts to whatever the hardware wants.
        device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device->id_ == 0)
            return nullptr; // the destructor quits the subsystem
        return device;
    }

    ~OutputDevice() override
    {
        if (id_ != 0)
            SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);

    }

    void lock() override { SDL_LockAudioDevice(id_); }
    void unlock() override { SDL_UnlockAudioDevice(id_); }
    void start() override { SDL_PauseAudioDevice(id_, 0); }
    void stop() override { SDL_PauseAudioDevice(id_, 1); }

private:
    explicit OutputDevice(int32_t frequency) : SoundDevice(frequency) {}

    // The whole buffer is always filled: silence where nothing plays.
    static void fill(void* self, Uint8* stream, int bytes)
    {
        auto* device = static_cast<OutputDevice*>(self);
        device->mixer().render(reinterpret_cast<int16_t*>(stream), size_t(bytes) / 4);
    }

    SDL_AudioDeviceID id_ = 0;
};

// Writes 16-bit stereo PCM as a WAV file, keeping the header's sizes current
// so the file is complete whenever the program stops.
class WavWriter {
public:
    WavWriter(std::FILE* file, int32_t frequency) : file_(file), frequency_(frequency) { writeHeader(); }
    ~WavWriter() { std::fclose(file_); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    void write(const int16_t* samples, size_t count)
    {
        bytes_.clear();
        for (size_t i = 0; i < count; ++i) {
            const uint16_t v = uint16_t(samples[i]);
            bytes_.push_back(uint8_t(v & 0xFF));
            bytes_.push_back(uint8_t(v >> 8));
        }
        std::fwrite(bytes_.data(), 1, bytes_.size(), file_);
        dataBytes_ += uint32_t(bytes_.size());
    }

    void finishHeader()
    {
        const long end = std::ftell(file_);
        std::fseek(file_, 0, SEEK_SET);
        writeHeader();
        std::fseek(file_, end, SEEK_SET);
        std::fflush(file_);
    }

private:
    void writeHeader()
    {
        uint8_t header[44];
        uint8_t* p = header;
        auto text = [&](const char* s) { for (int i = 0; i < 4; ++i) *p++ = uint8_t(s[i]); };
        auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) *p++ = uint8_t(v >> (8 * i)); };
        auto u16 = [&](uint32_t v) { *p++ = uint8_t(v); *p++ = uint8_t(v >> 8); };
        text("RIFF");
        u32(36 + dataBytes_);
        text("WAVE");
        text("fmt ");
        u32(16);
        u16(1); // PCM
        u16(2); // channels
        u32(uint32_t(frequency_));
        u32(uint32_t(frequency_) * 4); // bytes per second
        u16(4);                        // bytes per frame
        u16(16);                       // bits per sample
        text("data");
        u32(dataBytes_);
        std::fwrite(header, 1, sizeof header, file_);
    }

    std::FILE* file_;
    int32_t frequency_;
    uint32_t dataBytes_ = 0;
    std::vector<uint8_t> bytes_;
};

// Mixes on the program's thread: at every sync, the frames that the counter
// says have passed since the device opened. Stopped, it renders silence for
// the time passing, so a capture stays in step with the clock.
class ClockedDevice final : public SoundDevice {
public:
    ClockedDevice(int32_t frequency, std::unique_ptr<WavWriter> wav, SoundTap tap)
        : SoundDevice(frequency), wav_(std::move(wav)), tap_(std::move(tap)), buffer_(2 * ChunkFrames)
    {
        rebase();
    }

    ~ClockedDevice() override
    {
        sync();
        if (wav_)
            wav_->finishHeader();
    }

    void start() override { started_ = true; }
    void stop() override { started_ = false; }

    void sync() override
    {
        if (counterIsVirtual() != virtualClock_ || QueryPerformanceCounter() < baseTicks_)
            rebase(); // a clock switch (tests) starts the count afresh
        const int64_t target = renderedBeforeBase_ + framesSince(baseTicks_);
        if (target <= rendered_)
            return;
        for (int64_t left = target - rendered_; left > 0;) {
            const size_t chunk = size_t(std::min<int64_t>(left, ChunkFrames));
            if (started_)
                mixer().render(buffer_.data(), chunk);
            else
                std::fill(buffer_.begin(), buffer_.begin() + 2 * chunk, int16_t(0));
            if (wav_)
                wav_->write(buffer_.data(), 2 * chunk);
            if (tap_)
                tap_(buffer_.data(), chunk);
            left -= int64_t(chunk);
        }
        rendered_ = target;
        if (wav_)
            wav_->finishHeader();
    }

private:
    static constexpr size_t ChunkFrames = 4096;

    void rebase()
    {
        virtualClock_ = counterIsVirtual();
        baseTicks_ = QueryPerformanceCounter();
        renderedBeforeBase_ = rendered_;
    }

    int64_t framesSince(int64_t ticks) const
    {
        return scaleTicks(QueryPerformanceCounter() - ticks, mixer().frequency(), QueryPerformanceFrequency());
    }

    std::unique_ptr<WavWriter> wav_;
    SoundTap tap_;
    std::vector<int16_t> buffer_;
    bool started_ = false;
    bool virtualClock_ = false;
    int64_t baseTicks_ = 0;
    int64_t renderedBeforeBase_ = 0;
    int64_t rendered_ = 0;
};

} // namespace

std::unique_ptr<SoundDevice> openOutputDevice(int32_t frequency)
{
    return OutputDevice::open(frequency);
}

std::unique_ptr<SoundDevice> openClockedDevice(int32_t frequency, const std::string& wavPath, SoundTap tap)
{
    std::unique_ptr<WavWriter> wav;
    if (!wavPath.empty()) {
        std::FILE* file = std::fopen(wavPath.c_str(), "wb");
        if (!file)
            return nullptr;
        wav = std::make_unique<WavWriter>(file, frequency);
    }
    return std::make_unique<ClockedDevice>(frequency, std::move(wav), std::move(tap));
}

} // namespace platform
