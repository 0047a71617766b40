/*
 * Forwards module-music calls to the mixer of one open sound device, kept with the capture path,
 * tap and failure switch in a single shared state. BASS_Init picks the kind of device from that
 * state, so the capture path, tap and failure switch must be set before it. Calls that work on an
 * open device return 0, or -1 from the two queries, when there is none. Otherwise they build a
 * SoundDeviceAccess first and keep it until the mixer or device has answered.
 */
#include "platform/Bass.h"

#include "platform/SoundDevice.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {
namespace {

struct SoundState {
    std::unique_ptr<SoundDevice> device; // null until BASS_Init
    std::string capturePath;
    SoundTap tap;
    bool failDefaultDevice = false;
};

SoundState& sound()
{
    static SoundState state;
    return state;
}

// Returns an empty vector when the file cannot be opened or the seek fails, so the caller has no
// separate error to test. A file shorter than asked for yields just the bytes that were there.
std::vector<uint8_t> readModuleFile(const char* path, uint32_t offset, uint32_t length)
{
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.seekg(offset))
        return {};
    std::vector<uint8_t> bytes;
    if (length == 0) {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        bytes.resize(length);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(length));
        // With 1000 bytes requested and 600 left after the offset, gcount is 600, and the
        // zero-filled tail is cut off.
        bytes.resize(size_t(in.gcount()));
    }
    return bytes;
}

} // namespace

uint32_t BASS_GetVersion()
{
    return 0x70000;
}

int32_t BASS_Init(int32_t device, uint32_t frequency, uint32_t /*flags*/, void* /*window*/)
{
    SoundState& s = sound();
    // Both limits are accepted themselves, and the check makes the signed conversion below
    // lossless.
    if (s.device || frequency < 8000 || frequency > 192000)
        return 0;
    const int32_t rate = int32_t(frequency);
    // The silent device ignores both the capture path and the forced failure; the forced failure
    // blocks a capture as well as the audio output. Any other device number leaves the pointer
    // null and gives 0.
    if (device == BASS_SILENT_DEVICE)
        s.device = openClockedDevice(rate, "", s.tap);
    else if (device == BASS_DEFAULT_DEVICE && !s.failDefaultDevice)
        s.device = s.capturePath.empty() ? openOutputDevice(rate) : openClockedDevice(rate, s.capturePath, s.tap);
    return s.device ? 1 : 0;
}

int32_t BASS_Start()
{
    SoundState& s = sound();
    if (!s.device)
        return 0;
    SoundDeviceAccess access(*s.device);
    s.device->start();
    return 1;
}

int32_t BASS_Stop()
{
    SoundState& s = sound();
    if (!s.device)
        return 0;
    SoundDeviceAccess access(*s.device);
    s.device->stop();
    return 1;
}

// Takes no SoundDeviceAccess, unlike its neighbours: the access object would outlive the device it
// refers to.
int32_t BASS_Free()
{
    SoundState& s = sound();
    if (!s.device)
        return 0;
    s.device.reset(); // closes the output first, then frees the musics
    return 1;
}

uint32_t BASS_MusicLoad(int32_t memory, const void* file, uint32_t offset, uint32_t length, uint32_t /*flags*/)
{
    SoundState& s = sound();
    if (!s.device || !file)
        return 0;
    std::vector<uint8_t> bytes;
    if (memory) {
        const auto* begin = static_cast<const uint8_t*>(file) + offset;
        bytes.assign(begin, begin + length);
    } else {
        bytes = readModuleFile(static_cast<const char*>(file), offset, length);
    }
    std::vector<std::string> warnings;
    uint32_t handle;
    {
        // The file has been read before this scope and the warnings are printed after it, so slow
        // input and output do not happen while the device is held.
        SoundDeviceAccess access(*s.device);
        handle = access.mixer().load(bytes, &warnings);
    }
    // Like a damaged photo's, one line each on standard error, naming the file.
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "%s: %s\n", memory ? "music in memory" : static_cast<const char*>(file), warning.c_str());
    return handle;
}

int32_t BASS_MusicPlayEx(uint32_t handle, uint32_t position, int32_t flags, int32_t reset)
{
    SoundState& s = sound();
    if (!s.device)
        return 0;
    SoundDeviceAccess access(*s.device);
    return access.mixer().play(handle, position, (flags & BASS_MUSIC_LOOP) != 0, reset != 0) ? 1 : 0;
}

int32_t BASS_SlideVolume(int32_t volume, int32_t time, int32_t /*reserved*/)
{
    SoundState& s = sound();
    if (!s.device || volume < 0 || volume > 100 || time < 0)
        return 0;
    SoundDeviceAccess access(*s.device);
    SoundMixer& mixer = access.mixer();
    // Multiplying in 64 bits before the one division keeps precision and cannot overflow at the
    // accepted rates. At 44100 Hz a time of 20 gives 20 * 350 * 44100 / 1000 = 308700 frames,
    // seven seconds.
    const int64_t frames = int64_t(time) * 350 * mixer.frequency() / 1000;
    mixer.slideVolume(volume / 100.0, frames);
    return 1;
}

int32_t BASS_ChannelStop(uint32_t handle)
{
    SoundState& s = sound();
    if (!s.device)
        return 0;
    SoundDeviceAccess access(*s.device);
    return access.mixer().stop(handle) ? 1 : 0;
}

int32_t BASS_MusicFree(uint32_t handle)
{
    SoundState& s = sound();
    if (!s.device)
        return 0;
    SoundDeviceAccess access(*s.device);
    return access.mixer().free(handle) ? 1 : 0;
}

void useSoundCapture(const std::string& wavPath)
{
    sound().capturePath = wavPath;
}

void useSoundTap(SoundTap tap)
{
    sound().tap = std::move(tap);
}

void syncSoundToClock()
{
    SoundState& s = sound();
    // Building the access object is the whole job: that alone brings the device up to the
    // counter's time.
    if (s.device)
        SoundDeviceAccess access(*s.device);
}

void forceDefaultSoundDeviceFailure(bool fail)
{
    sound().failDefaultDevice = fail;
}

double musicPositionSeconds(uint32_t handle)
{
    SoundState& s = sound();
    if (!s.device)
        return -1.0;
    SoundDeviceAccess access(*s.device);
    return access.mixer().positionSeconds(handle);
}

double soundVolume()
{
    SoundState& s = sound();
    if (!s.device)
        return -1.0;
    SoundDeviceAccess access(*s.device);
    return access.mixer().volume();
}

} // namespace platform
