#pragma once
// The one image type of the system: an owned packed pixel buffer in one of the
// ColorFormats and, for indexed formats, a 256-entry palette, plus the state
// that drawing with it needs (viewport, clip, clear colour, blit rectangles and
// options, dirty rectangle, name).
#include "gfx/Color.h"
#include "gfx/ColorFormat.h"

#include <cstddef>
#include <cstdint>

namespace Morvu {

// Option and rectangle selectors (one numbering shared with fonts and scenes).
enum BitmapOption : int32_t {
    SourceRect = 3,
    DestRect = 4,
    AnchorX = 5,
    AnchorY = 6,
    Clipping = 14,
    MapFlag = 22,
};

// Drawing modes of a Texture's draw.
enum DrawMode : int32_t {
    DrawCopy = 0,
    DrawColorKey = 1,
    DrawAdd = 2,
    DrawSubtract = 3,
    DrawAlpha = 4,
};

struct RectF {
    float x, y, w, h;
};

// Integer rectangle; in the blit rectangles the values are 16.16 fixed point.
struct RectI {
    int32_t x, y, w, h;
};

// Half-open: columns left..right-1, rows top..bottom-1.
struct ClipRect {
    int32_t left, right, top, bottom;
};

class Bitmap {
public:
    static constexpr int NameSize = 128;

    Bitmap() = default;
    virtual ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // --- storage -------------------------------------------------------------
    void create(uint32_t width, uint32_t height, const ColorFormat& format);
    void create(uint32_t width, uint32_t height, int32_t code);
    uint8_t* lock() { return pixels; }
    uint8_t* lockPalette() { return palette; }
    // Marks the whole bitmap dirty.
    void unlock() { resetDirty(); }
    // Copies at most 127 characters.
    void setName(const char* text);

    // --- clearing -----------------------------------------------------------
    void setClearColor(const Color& color);
    void clear();
    void clear(uint32_t value);
    void clear(const Color& color);
    void clear(const ColorRGBA& color);
    // Fractions of the full width and height; not clipped by the clip rectangle.
    void clearRect(float x, float y, float w, float h);

    // --- areas --------------------------------------------------------------
    void setViewport(int32_t x, int32_t y, int32_t w, int32_t h);
    void setClip(int32_t x, int32_t y, int32_t w, int32_t h);
    void resetDirty();
    void addDirty(int32_t x, int32_t y, int32_t w, int32_t h);

    // --- blit parameters ----------------------------------------------------
    void setOption(int32_t option, bool value);
    void setOption(int32_t option, float value);
    void setOption(int32_t option, double value) { setOption(option, float(value)); }
    // 16.16 fixed point, absolute pixels.
    void setRect(int32_t selector, int32_t x, int32_t y, int32_t w, int32_t h);
    // Fractions of a viewport.
    void setRect(int32_t selector, float x, float y, float w, float h);

    // --- palettes (code 19 only) ------------------------------------------------
    void genPal(uint32_t first, uint32_t last, const ColorRGBA& start, const ColorRGBA& end);
    void genPal(uint32_t first, uint32_t last, float startAlpha, float endAlpha);

    // --- conversion and blits -------------------------------------------------
    void convert(const ColorFormat& format);
    void convert(int32_t code);
    void convertInto(Bitmap& destination) const;
    void resize(uint32_t width, uint32_t height);
    void prepare(const Bitmap& target);
    void blit(Bitmap& destination);

    // --- helpers for conversions and readers ----------------------------------
    // Allocates a buffer; running out of memory is the fatal NotEnoughMemory
    // error of the Bitmap module.
    static uint8_t* allocate(size_t bytes);
    // Replaces the owned pixel buffer (freeing the old one) and the format,
    // recomputing pitch and size from width and height.
    void replacePixels(uint8_t* buffer, const ColorFormat& newFormat);
    // Replaces the owned palette (freeing the old one); nullptr frees it.
    void replacePalette(uint8_t* buffer);

    // --- fields ---------------------------------------------------------------
    bool initialised = false;
    RectF srcRelRect{0.0f, 0.0f, 1.0f, 1.0f};
    RectF dstRelRect{0.0f, 0.0f, 1.0f, 1.0f};
    RectI srcRect{0, 0, 0, 0};
    RectI dstRect{0, 0, 0, 0};
    RectI workSrc{0, 0, 0, 0};
    RectI workDst{0, 0, 0, 0};
    uint32_t stepX = 0;
    uint32_t stepY = 0;
    bool srcRectRelative = true;
    bool dstRectRelative = true;
    bool clipping = true;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    uint32_t clearColor = 0;
    RectI viewport{0, 0, 0, 0};
    ClipRect clip{0, 0, 0, 0};
    bool alphaPalette = true;
    RectI dirty{0, 0, 0, 0};
    char name[NameSize] = {};
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t size = 0;
    uint32_t pitch = 0;
    int32_t log2Width = 0;
    int32_t log2Height = 0;
    ColorFormat format;
    uint8_t* pixels = nullptr;  // owned, except while the Screen lends it the display surface
    uint8_t* palette = nullptr; // owned; 256 * paletteBytes for codes 17, 18, 19

private:
    void freeBuffers();
};

// Smallest n >= 1 with 2^n >= size.
int32_t log2Ceiling(uint32_t size);

class Texture : public Bitmap {
public:
    using Bitmap::setOption;
    // 22 sets mapFlag; every other number goes to the Bitmap.
    void setOption(int32_t option, bool value);
    // Copy when drawMode is 0, else the combining blit of the mode.
    void draw(Bitmap& destination);

    bool mapFlag = true;
    int32_t textureId = -1; // none until the render device hands one out
    int32_t drawMode = DrawCopy;
};

} // namespace Morvu
