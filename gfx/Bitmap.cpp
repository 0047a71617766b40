/*
 * Manages the pixel and palette buffers of a bitmap and fills its pixels with a colour. Creation
 * sets the size, format and viewport first, then allocates, because the fill that follows reads
 * the clip rectangle and the pixel size. Colours are packed into a pixel word of the current
 * format, and one row filler chosen by bytes per pixel writes that word. The remaining setters
 * record clip, dirty and blit rectangles and options, and unknown selectors end in a fatal error.
 */
#include "gfx/Bitmap.h"

#include "gfx/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace Morvu {
namespace {

// Stores `count` copies of a 32-bit word from p on (no alignment needed).
// On x86 this is the processor's string store (rep stosd), which runs at
// memset's speed on long runs; elsewhere a loop of word stores.
void storeWords(uint8_t* p, size_t count, uint32_t word)
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    // The instruction advances the pointer and counts down the counter, so both are read-write
    // operands; the memory clobber tells the compiler that the buffer changed. A count of 0 stores
    // nothing.
    asm volatile("rep stosl" : "+D"(p), "+c"(count) : "a"(word) : "memory");
#else
    for (size_t i = 0; i < count; ++i)
        std::memcpy(p + 4 * i, &word, 4);
#endif
}

// 2-byte pixels: the value replicated into 32-bit words, stored whole, then
// one 16-bit store for an odd count.
void fillRow16(uint8_t* row, size_t count, uint32_t value)
{
    const uint16_t pixel = uint16_t(value);
    // 0x1234 becomes 0x12341234. With 5 pixels, two words cover the first four and the odd store
    // below writes the fifth at byte offset 8.
    storeWords(row, count / 2, uint32_t(pixel) | uint32_t(pixel) << 16);
    if (count & 1)
        std::memcpy(row + 2 * (count - 1), &pixel, 2);
}

void fillRow32(uint8_t* row, size_t count, uint32_t value) { storeWords(row, count, value); }

void fillRow24(uint8_t* row, size_t count, uint32_t value)
{
    // The lowest byte goes first in memory: 0x112233 is stored as 33 22 11.
    const uint8_t b0 = value & 0xFF, b1 = (value >> 8) & 0xFF, b2 = (value >> 16) & 0xFF;
    for (size_t i = 0; i < count; ++i, row += 3) {
        row[0] = b0;
        row[1] = b1;
        row[2] = b2;
    }
}

using RowFill = void (*)(uint8_t* row, size_t count, uint32_t value);

RowFill rowFillFor(int32_t bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 1: return [](uint8_t* row, size_t count, uint32_t value) { std::memset(row, int(value & 0xFF), count); };
    case 2: return fillRow16;
    case 3: return fillRow24;
    case 4: return fillRow32;
    default: fatalError(ErrorModule::Bitmap, ErrorCode::Custom, "Unable to clear (unsupported ColorFormat)");
    }
}

// Fills columns first..first + count - 1 of rows top..bottom - 1. Rows are
// packed, so when they are whole the area is one run of pixels.
void fillArea(uint8_t* pixels, uint32_t width, uint32_t pitch, int32_t bytesPerPixel, RowFill fill, int64_t first,
              int64_t count, int64_t top, int64_t bottom, uint32_t value)
{
    if (top >= bottom || count <= 0)
        return;
    // The pitch test matters because the single run also writes whatever lies between rows; 10
    // full rows of 64 pixels become one fill of 640.
    if (first == 0 && count == int64_t(width) && pitch == width * uint32_t(bytesPerPixel)) {
        fill(pixels + size_t(top) * pitch, size_t(count) * size_t(bottom - top), value);
        return;
    }
    for (int64_t y = top; y < bottom; ++y)
        fill(pixels + size_t(y) * pitch + size_t(first) * size_t(bytesPerPixel), size_t(count), value);
}

// trunc(a * b) for the fractional rectangle of clearRect, kept inside int32.
int64_t truncProduct(double a, double b)
{
    const double v = a * b;
    // The negated comparison also catches NaN, which fails every ordered comparison. Both bounds
    // are checked before the cast because converting an out-of-range double to an integer is
    // undefined.
    if (!(v > -2147483648.0))
        return INT32_MIN;
    if (v > 2147483647.0)
        return INT32_MAX;
    return int64_t(v);
}

} // namespace

// Smallest n, at least 1, with 2^n >= size: 0, 1 and 2 give 1, 256 gives 8, 257 gives 9. The shift
// is done in 64 bits and n stops at 32.
int32_t log2Ceiling(uint32_t size)
{
    int32_t n = 1;
    while (n < 32 && (uint64_t(1) << n) < size)
        ++n;
    return n;
}

Bitmap::~Bitmap()
{
    freeBuffers();
}

// Nulling the pointers keeps a later destructor or create from deleting the same arrays twice,
// even if creation is abandoned between freeing and allocating.
void Bitmap::freeBuffers()
{
    delete[] pixels;
    delete[] palette;
    pixels = nullptr;
    palette = nullptr;
}

// The non-throwing new turns exhaustion into the module's fatal error instead of std::bad_alloc.
// The bytes returned are uninitialised.
uint8_t* Bitmap::allocate(size_t bytes)
{
    uint8_t* buffer = new (std::nothrow) uint8_t[bytes];
    if (!buffer)
        fatalError(ErrorModule::Bitmap, ErrorCode::NotEnoughMemory);
    return buffer;
}

// Takes ownership of the buffer, which must come from new[] and hold width x height pixels of the
// new format. Passing the current buffer is allowed and only changes the format, pitch and size.
void Bitmap::replacePixels(uint8_t* buffer, const ColorFormat& newFormat)
{
    if (buffer != pixels)
        delete[] pixels;
    pixels = buffer;
    format = newFormat;
    pitch = width * uint32_t(format.bytesPerPixel);
    size = pitch * height;
}

void Bitmap::replacePalette(uint8_t* buffer)
{
    if (buffer != palette)
        delete[] palette;
    palette = buffer;
}

void Bitmap::create(uint32_t newWidth, uint32_t newHeight, int32_t code)
{
    create(newWidth, newHeight, ColorFormat(code));
}

void Bitmap::create(uint32_t newWidth, uint32_t newHeight, const ColorFormat& newFormat)
{
    if (initialised)
        freeBuffers();
    initialised = true;
    width = newWidth;
    height = newHeight;
    log2Width = log2Ceiling(width);
    log2Height = log2Ceiling(height);
    format = newFormat;
    // Computed in 64 bits because 65536 x 65536 one-byte pixels would wrap to 0 in 32; the limit
    // check below relies on this untruncated value.
    const uint64_t bytes = uint64_t(width) * height * uint64_t(format.bytesPerPixel);
    pitch = width * uint32_t(format.bytesPerPixel);
    size = uint32_t(bytes);
    setViewport(0, 0, int32_t(width), int32_t(height));
    // Only a bitmap with both sides zero is refused here. With one side zero, the allocation has
    // no bytes and the fill finds an empty area.
    if (width == 0 && height == 0)
        fatalError(ErrorModule::Bitmap, ErrorCode::BadConstructorParameters);
    // A buffer that the 32-bit size field (or a signed viewport) cannot
    // describe can never be allocated usefully.
    if (bytes > 0xFFFFFFFFull || width > INT32_MAX || height > INT32_MAX)
        fatalError(ErrorModule::Bitmap, ErrorCode::NotEnoughMemory);
    pixels = allocate(size);
    clear(clearColor);
    if (format.hasPalette())
        palette = allocate(size_t(256) * size_t(format.paletteBytes));
}

void Bitmap::setName(const char* text)
{
    std::size_t n = 0;
    if (text)
        for (; n < NameSize - 1 && text[n]; ++n)
            name[n] = text[n];
    name[n] = '\0';
}

void Bitmap::setClearColor(const Color& color)
{
    // The colour is packed for the format in force now, so the stored word is not converted when
    // the format changes later.
    clearColor = color.toPixel(format);
}

void Bitmap::clear()
{
    clear(clearColor);
}

void Bitmap::clear(const Color& color)
{
    clear(color.toPixel(format));
}

void Bitmap::clear(const ColorRGBA& color)
{
    clear(color.toPixelRGBA(format));
}

void Bitmap::clear(uint32_t value)
{
    const RowFill fill = rowFillFor(format.bytesPerPixel);
    // The clip rectangle is expected inside the bitmap; it is cut to the
    // bitmap here so that a stale one can never write outside the buffer.
    const int64_t left = std::max<int64_t>(clip.left, 0);
    const int64_t right = std::min<int64_t>(clip.right, width);
    const int64_t top = std::max<int64_t>(clip.top, 0);
    const int64_t bottom = std::min<int64_t>(clip.bottom, height);
    if (!pixels || left >= right)
        return;
    fillArea(pixels, width, pitch, format.bytesPerPixel, fill, left, right - left, top, bottom, value);
}

// The arguments are fractions of the bitmap: at width 640, x = 0.25 and w = 0.5 clear columns 160
// to 479.
void Bitmap::clearRect(float x, float y, float w, float h)
{
    const RowFill fill = rowFillFor(format.bytesPerPixel);
    int64_t firstColumn = truncProduct(width, x);
    int64_t firstRow = truncProduct(height, y);
    int64_t count = truncProduct(width, w);
    // The end row is truncated from the sum, whereas columns truncate start and count separately.
    // At height 10, y = h = 0.25 gives rows 2 to 4.
    int64_t endRow = truncProduct(height, double(y) + double(h));
    // Not clipped by the clip rectangle, but never outside the buffer.
    if (firstColumn < 0) {
        // The part left of the bitmap is taken off the count: a start of -25 with count 50 leaves
        // 25 columns from 0.
        count += firstColumn;
        firstColumn = 0;
    }
    count = std::min<int64_t>(count, int64_t(width) - firstColumn);
    firstRow = std::max<int64_t>(firstRow, 0);
    endRow = std::min<int64_t>(endRow, height);
    if (!pixels || count <= 0)
        return;
    fillArea(pixels, width, pitch, format.bytesPerPixel, fill, firstColumn, count, firstRow, endRow, clearColor);
}

void Bitmap::setViewport(int32_t x, int32_t y, int32_t w, int32_t h)
{
    viewport = {x, y, w, h};
    setClip(x, y, w, h);
}

void Bitmap::setClip(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Right and bottom are exclusive edges, and the sums are widened so that the addition itself
    // cannot overflow.
    clip = {x, int32_t(int64_t(x) + w), y, int32_t(int64_t(y) + h)};
}

void Bitmap::resetDirty()
{
    dirty = {0, 0, int32_t(width), int32_t(height)};
}

void Bitmap::addDirty(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // An all-zero rectangle means nothing is dirty yet; merging with it would drag the union to
    // the origin.
    if (dirty.x == 0 && dirty.y == 0 && dirty.w == 0 && dirty.h == 0) {
        dirty = {x, y, w, h};
        return;
    }
    // Unsigned comparisons, as the rectangle is always non-negative in use.
    const uint32_t left = std::min(uint32_t(dirty.x), uint32_t(x));
    const uint32_t right = std::max(uint32_t(dirty.x) + uint32_t(dirty.w), uint32_t(x) + uint32_t(w));
    const uint32_t top = std::min(uint32_t(dirty.y), uint32_t(y));
    const uint32_t bottom = std::max(uint32_t(dirty.y) + uint32_t(dirty.h), uint32_t(y) + uint32_t(h));
    // The result is the bounding box: {10, 10, 20, 20} joined with {40, 5, 10, 10} becomes {10, 5,
    // 40, 25}.
    dirty = {int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
}

void Bitmap::setOption(int32_t option, bool value)
{
    if (option != Clipping)
        fatalError(ErrorModule::Bitmap, ErrorCode::BadParameters);
    clipping = value;
}

void Bitmap::setOption(int32_t option, float value)
{
    if (option == AnchorX)
        anchorX = value;
    else if (option == AnchorY)
        anchorY = value;
    else
        fatalError(ErrorModule::Bitmap, ErrorCode::BadParameters);
}

void Bitmap::setRect(int32_t selector, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (selector == SourceRect) {
        srcRect = {x, y, w, h};
        srcRectRelative = false;
    } else if (selector == DestRect) {
        dstRect = {x, y, w, h};
        dstRectRelative = false;
    } else {
        fatalError(ErrorModule::Bitmap, ErrorCode::BadParameters);
    }
}

// Relative rectangles have their own storage, and the flag tells which form was set last; the
// integer overload clears it.
void Bitmap::setRect(int32_t selector, float x, float y, float w, float h)
{
    if (selector == SourceRect) {
        srcRelRect = {x, y, w, h};
        srcRectRelative = true;
    } else if (selector == DestRect) {
        dstRelRect = {x, y, w, h};
        dstRectRelative = true;
    } else {
        fatalError(ErrorModule::Bitmap, ErrorCode::BadParameters);
    }
}

void Texture::setOption(int32_t option, bool value)
{
    if (option == MapFlag)
        mapFlag = value;
    else
        Bitmap::setOption(option, value);
}

} // namespace Morvu
