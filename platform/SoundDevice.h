#pragma once
// The devices the sound calls open: the audio output (SDL, mixing in SDL's
// audio thread) and the clocked devices (silent, or a WAV capture) that mix
// on the program's thread in step with the performance counter.
#include "platform/Bass.h"
#include "platform/SoundMixer.h"

#include <memory>
#include <string>

namespace platform {

class SoundDevice {
public:
    explicit SoundDevice(int32_t frequency) : mixer_(frequency) {}
    virtual ~SoundDevice() = default;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Only between lock and unlock may the program's thread touch the mixer.
    SoundMixer& mixer() { return mixer_; }
    const SoundMixer& mixer() const { return mixer_; }
    virtual void lock() {}
    virtual void unlock() {}
    // Brings a clocked device up to the counter's present time.
    virtual void sync() {}
    virtual void start() = 0;
    virtual void stop() = 0;

private:
    SoundMixer mixer_;
};

// Null when no audio output can be opened.
std::unique_ptr<SoundDevice> openOutputDevice(int32_t frequency);
// A clocked device: silent with an empty path, else a capture into the WAV
// file at `wavPath`; null when that file cannot be created. Either hands what
// it renders to `tap` when there is one.
std::unique_ptr<SoundDevice> openClockedDevice(int32_t frequency, const std::string& wavPath, SoundTap tap = {});

// The lock, and a sync first, for the time of one call.
class SoundDeviceAccess {
public:
    explicit SoundDeviceAccess(SoundDevice& device) : device_(device)
    {
        device_.lock();
        device_.sync();
    }
    ~SoundDeviceAccess() { device_.unlock(); }
    SoundDeviceAccess(const SoundDeviceAccess&) = delete;
    SoundDeviceAccess& operator=(const SoundDeviceAccess&) = delete;

    SoundMixer& mixer() { return device_.mixer(); }

private:
    SoundDevice& device_;
};

} // namespace platform
