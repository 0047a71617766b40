/*
 * Collects samples as little-endian bytes and writes them in blocks behind a fixed-size header.
 * append fills the block, flush writes it and then rewrites the header with the new byte count,
 * and finish flushes the rest and closes the file. After a failed write, later append and finish
 * calls do nothing.
 */
#include "tools/capture/WavFile.h"

#include "tools/capture/CaptureError.h"

#include <cstdint>
#include <limits>

namespace Morvu::capture {
namespace {

constexpr size_t HeaderBytes = 44;
constexpr size_t BlockBytes = 1 << 16;
// The RIFF size field holds 36 + the data's bytes in 32 bits.
constexpr uint64_t MaxDataBytes = std::numeric_limits<uint32_t>::max() - 36;

void put16(uint8_t*& p, uint32_t v)
{
    *p++ = uint8_t(v);
    *p++ = uint8_t(v >> 8);
}

void put32(uint8_t*& p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p, v >> 16);
}

void putTag(uint8_t*& p, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        *p++ = uint8_t(tag[i]);
}

} // namespace

WavFile::WavFile(const std::string& path, int32_t sampleRate) : file_(path), sampleRate_(sampleRate)
{
    block_.reserve(BlockBytes);
    uint8_t header[HeaderBytes] = {};
    // Reserves the header's space, so that appended data starts at byte 44 and writeHeader can
    // overwrite the front in place.
    file_.append(header, sizeof header);
    writeHeader(0);
}

void WavFile::append(const int16_t* samples, size_t frames)
{
    if (failed_)
        return;
    // Checked before anything is buffered, so a refused call changes nothing. At 4 bytes a frame
    // the limit is 1073741814 frames.
    if (uint64_t(frames_ + int64_t(frames)) * 4 > MaxDataBytes)
        throw fileError(file_.path(), "the sound is too long for a WAV file (4 GB)");
    for (size_t i = 0; i < 2 * frames; ++i) {
        const uint16_t v = uint16_t(samples[i]);
        block_.push_back(uint8_t(v));
        block_.push_back(uint8_t(v >> 8));
        // 65536 bytes are 16384 whole stereo frames, so a full block does not split one.
        if (block_.size() >= BlockBytes)
            flush();
    }
    frames_ += int64_t(frames);
}

void WavFile::finish()
{
    if (failed_)
        return;
    flush();
    file_.close();
}

void WavFile::flush()
{
    if (block_.empty())
        return;
    try {
        file_.append(block_.data(), block_.size());
        // Counted before the header is written: if the header fails, the truncation below still
        // keeps this block.
        written_ += uint32_t(block_.size());
        block_.clear();
        writeHeader(written_);
    } catch (const CaptureError&) {
        // Keep what is whole: the blocks before this one, under a header
        // that counts them. Best effort: the disk may refuse even that.
        failed_ = true;
        file_.truncate(int64_t(HeaderBytes + written_));
        try {
            writeHeader(written_);
        } catch (const CaptureError&) {
        }
        throw;
    }
}

void WavFile::writeHeader(uint32_t dataBytes)
{
    uint8_t header[HeaderBytes];
    uint8_t* p = header;
    putTag(p, "RIFF");
    put32(p, 36 + dataBytes);
    putTag(p, "WAVE");
    putTag(p, "fmt ");
    put32(p, 16);
    put16(p, 1); // PCM
    put16(p, 2); // channels
    put32(p, uint32_t(sampleRate_));
    put32(p, uint32_t(sampleRate_) * 4); // bytes a second
    put16(p, 4);                          // bytes a sample frame
    put16(p, 16);                         // bits a sample
    putTag(p, "data");
    put32(p, dataBytes);
    file_.writeAt(0, header, sizeof header);
}

} // namespace Morvu::capture
