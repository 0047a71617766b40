#pragma once
// Abstract byte stream read by the picture and scene readers. A stream never
// reports an error itself: every operation returns -1 when it cannot do its
// work, and the reader decides what that means.
#include <cstdint>

namespace Morvu {

enum SeekOrigin : int32_t {
    SeekStart = 0,
    SeekCurrent = 1,
    SeekEnd = 2,
};

class Stream {
public:
    virtual ~Stream();

    // Bytes read; -1 when nothing could be read (no file, the end, or a count of 0).
    virtual int32_t read(void* buffer, int32_t count) = 0;
    // Bytes written; -1 without a file.
    virtual int32_t write(const void* buffer, int32_t count) = 0;
    // 0 on success, non-zero on failure, -1 without a file.
    virtual int32_t seek(int32_t offset, int32_t origin) = 0;
    virtual int32_t tell() = 0;
    // Non-zero once a read has hit the end.
    virtual int32_t atEnd() = 0;
    virtual int32_t size() = 0;
    // The next byte as 0..255, or -1 at the end.
    virtual int32_t getByte() = 0;
    // The byte written (0..255), or -1 on failure.
    virtual int32_t putByte(int32_t byte) = 0;

    // `read` / `write` when the buffer is not null; 0 otherwise.
    virtual int32_t readIfBuffer(void* buffer, int32_t count);
    virtual int32_t writeIfBuffer(const void* buffer, int32_t count);
    // Copies `count` bytes from `source` in blocks of 64 KiB; stops early when
    // the source ends or a write fails. Returns the bytes written.
    virtual int32_t copyFrom(Stream& source, int32_t count);
    // Little-endian, low byte first; 0 on success, -1 when a byte fails.
    virtual int32_t writeWord(uint16_t value);
    // getByte + 256 * getByte, with no check for the end.
    virtual int32_t readWord();
    // `count` zero bytes; the count, or -1 at the first failure.
    virtual int32_t writeZeros(int32_t count);
};

} // namespace Morvu
