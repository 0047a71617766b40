#pragma once
// The sound library: module music played through the default audio output, a
// silent device or a capture into a WAV file. Every call returns 0 when it
// cannot work; the other results are documented per call.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// 0x70000: version 0.7.
uint32_t BASS_GetVersion();

// Opens a device: -1 the default output (or the capture file, when one is
// selected), -2 a silent device that always opens and plays the music on the
// performance counter's clock. `frequency` is the mixing rate in Hz (8000 to
// 192000); `flags` and `window` are not used. 0 when a device is already open.
int32_t BASS_Init(int32_t device, uint32_t frequency, uint32_t flags, void* window);
// Starts (resumes) and stops (pauses) the output; playing music keeps its place.
int32_t BASS_Start();
int32_t BASS_Stop();
// Closes the device and frees every loaded music; their handles become invalid.
int32_t BASS_Free();

// Loads a module: from the file named by `file` when `memory` is 0 (from
// `offset`, `length` bytes or, with 0, to the end), else from `length` bytes
// at `file`. `flags` is not used. Returns the music's handle, or 0 when no
// device is open or the data is missing, unreadable or not a module.
uint32_t BASS_MusicLoad(int32_t memory, const void* file, uint32_t offset, uint32_t length, uint32_t flags);
// Plays the music from order `position`, from its start when `reset` is not 0
// or it is not playing. Flag 4 loops it at its end; otherwise it stops there.
int32_t BASS_MusicPlayEx(uint32_t handle, uint32_t position, int32_t flags, int32_t reset);
// Slides the output volume smoothly (a change with every sample) to `volume`
// percent (0-100) over `time` units of 350 ms: 20 is seven seconds, 0 at once.
// `reserved` is not used.
int32_t BASS_SlideVolume(int32_t volume, int32_t time, int32_t reserved);
int32_t BASS_ChannelStop(uint32_t handle);
int32_t BASS_MusicFree(uint32_t handle);

inline constexpr int32_t BASS_DEFAULT_DEVICE = -1;
inline constexpr int32_t BASS_SILENT_DEVICE = -2;
inline constexpr int32_t BASS_MUSIC_LOOP = 4;

// --- beyond the library's own calls: capture, tests ---------------------------------

// Device -1 opens a capture into `wavPath` (16-bit stereo PCM) instead of the
// audio output; the music is rendered in step with the performance counter,
// so a virtual counter gives the same file on every run. An empty path goes
// back to the audio output.
void useSoundCapture(const std::string& wavPath);
// Receives every sample frame a clocked device (silent or capture) renders,
// in order, as it renders them: interleaved stereo, 16 bits. It is called on
// the program's thread from within the sound calls and syncSoundToClock, also
// while a device closes, so it must not throw.
using SoundTap = std::function<void(const int16_t* interleavedStereo, size_t frames)>;
// Devices opened from now on hand their samples to `tap`; an empty function
// removes it.
void useSoundTap(SoundTap tap);
// Renders the silent or capture device up to the counter's present time.
// Every sound call does this first; a capture driver may call it per frame.
void syncSoundToClock();
// Test hook: device -1 fails to open while set.
void forceDefaultSoundDeviceFailure(bool fail);
// Seconds the music has played from its start (after a sync; a looping music
// keeps counting); -1 for an invalid handle.
double musicPositionSeconds(uint32_t handle);
// The output volume, 0 to 1 (after a sync); -1 when no device is open.
double soundVolume();

} // namespace platform
