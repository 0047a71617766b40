#pragma once
// The capture's WAV file: 16-bit stereo PCM. The header is brought up to
// date with every block written, so the file is complete whenever the
// capture stops; when a write fails (a full disk), the file is cut back to
// the last whole block and its header says so, and the error names the file.
#include "tools/capture/OutputFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Morvu::capture {

class WavFile {
public:
    WavFile(const std::string& path, int32_t sampleRate);

    // Interleaved stereo sample frames; buffered.
    void append(const int16_t* samples, size_t frames);
    // Writes what is buffered and the final header, and closes the file.
    void finish();

    int64_t frames() const { return frames_; }
    const std::string& path() const { return file_.path(); }

private:
    void flush();
    void writeHeader(uint32_t dataBytes);

    OutputFile file_;
    int32_t sampleRate_;
    std::vector<uint8_t> block_;
    uint32_t written_ = 0; // data bytes in the file, all whole blocks
    int64_t frames_ = 0;
    bool failed_ = false;
};

} // namespace Morvu::capture
