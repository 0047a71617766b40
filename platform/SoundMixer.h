#pragma once
// The music mixer behind the sound calls: the loaded modules, which of them
// play, and the output volume with its slide. It renders 16-bit interleaved
// stereo. Not thread-safe: the devices call it under their lock.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Music;

class SoundMixer {
public:
    explicit SoundMixer(int32_t frequency);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    int32_t frequency() const { return frequency_; }

    // 0 when the bytes are not a module. `warnings`, when given, receives
    // what the module library reported while loading, and a line when the
    // module's own tables ask for more bytes than it has (a file cut short
    // loads, and what is missing plays as silence).
    uint32_t load(const std::vector<uint8_t>& bytes, std::vector<std::string>* warnings = nullptr);
    bool play(uint32_t handle, uint32_t order, bool loop, bool reset);
    bool stop(uint32_t handle);
    bool free(uint32_t handle);
    double positionSeconds(uint32_t handle) const;

    // Moves the volume (0 to 1) linearly to `target` over `frames` frames.
    void slideVolume(double target, int64_t frames);
    double volume() const { return volume_; }

    // Fills `frames` stereo frames (2 * frames samples) with the playing music.
    void render(int16_t* out, size_t frames);

private:
    void renderChunk(int16_t* out, size_t frames);
    void advanceVolume();

    int32_t frequency_;
    std::map<uint32_t, std::unique_ptr<Music>> musics_;
    uint32_t nextHandle_ = 1;

    double volume_ = 1.0;
    double slideTarget_ = 1.0;
    int64_t slideLeft_ = 0; // frames until the slide ends

    std::vector<float> mix_;
    std::vector<float> voice_;
};

} // namespace platform
