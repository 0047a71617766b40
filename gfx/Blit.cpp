// The blits: a scaled copy (Bitmap::blit) and the combining draw of a Texture.
// Both turn the rectangles into a plan in 16.16 fixed point once (floating
// point only here), then run one row routine, chosen once, over the rows.
#include "gfx/Bitmap.h"
#include "gfx/BlitRows.h"
#include "gfx/Exception.h"
#include "gfx/Truncation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Morvu {
namespace {

constexpr int64_t One = 0x10000;  // 1.0 in 16.16
constexpr int64_t Half = 0x8000;  // 0.5 in 16.16

int32_t clampToInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A rectangle given as fractions of a viewport, in 16.16 pixels.
RectI fixedRect(const RectI& viewport, const RectF& r)
{
    const double vx = viewport.x, vy = viewport.y, vw = viewport.w, vh = viewport.h;
    return {truncToInt32((vx + vw * r.x) * 65536.0), truncToInt32((vy + vh * r.y) * 65536.0),
            truncToInt32(vw * r.w * 65536.0), truncToInt32(vh * r.h * 65536.0)};
}

bool isDestinationCode(int32_t code) { return code == ARGB8888 || code == RGB565; }
bool isPreparedSourceCode(int32_t code)
{
    return code == ARGB8888 || code == Indexed8_8888 || code == RGB565 || code == Indexed8_565;
}
// Sources 17 and 291 give 16-bit pixels, 19 and 385 32-bit ones.
bool givesSixteenBitPixels(int32_t code) { return code == Indexed8_565 || code == RGB565; }

void checkSourceAndDestination(const Bitmap& source, const Bitmap& destination)
{
    if (!isPreparedSourceCode(source.format.code))
        fatalError(ErrorModule::Bitmap, ErrorCode::NotPrepared, source.name);
    if (!isDestinationCode(destination.format.code))
        fatalError(ErrorModule::Bitmap, ErrorCode::Custom, "Destination ColorFormat not supported");
}

// Copying and the saturating modes write the source's pixel width; onto a
// destination of the other width they would write pixels of the wrong size.
void checkSamePixelWidth(const Bitmap& source, const Bitmap& destination)
{
    if (givesSixteenBitPixels(source.format.code) != destination.format.isTwoBytes())
        fatalError(ErrorModule::Bitmap, ErrorCode::Custom, "Source and destination pixel widths differ");
}

// What the row loop needs, in whole pixels and 16.16 positions.
struct BlitPlan {
    int64_t dx, dy;      // first destination pixel
    int64_t n, m;        // pixels per row, rows
    int64_t sx, sy;      // 16.16 source position of the first sample
    uint32_t stepX, stepY;
};

// The destination pixels k = 0..count-1 sample 16.16 positions start + k*step;
// keeps only those whose whole-pixel position lies in 0..limit-1 (and below
// 2^32, so the row routines may advance in 32 bits). Returns how many leading
// pixels were dropped; count becomes the number left.
int64_t keepSamplesInside(int64_t& start, uint32_t step, int64_t& count, uint32_t limit)
{
    const int64_t end = std::min<int64_t>(int64_t(limit) << 16, int64_t(1) << 32); // first position outside
    int64_t first = 0;
    if (start < 0)
        first = step == 0 ? count : std::min<int64_t>(count, (-start + step - 1) / step);
    int64_t last = count; // one past the last kept pixel
    if (start >= end)
        last = 0;
    else if (step != 0)
        last = std::min<int64_t>(count, (end - 1 - start) / step + 1);
    if (first >= last) {
        count = 0;
        return 0;
    }
    start += first * int64_t(step);
    count = last - first;
    return first;
}

// Drops the pixels of a run of `count` destination pixels from `first` on
// that lie outside lo..hi-1. The sample position of the first kept pixel
// advances by one step per pixel dropped in front, so every kept pixel reads
// the source pixel it would have read.
void keepDestinationInside(int64_t& first, int64_t& count, int64_t& start, uint32_t step, int64_t lo, int64_t hi)
{
    if (first < lo) {
        const int64_t dropped = std::min(count, lo - first);
        first += dropped;
        count -= dropped;
        start += dropped * int64_t(step);
    }
    count = std::max<int64_t>(0, std::min(count, hi - first));
}

// The destination rectangle in 16.16 and the source position it starts at.
struct WorkRect {
    int64_t srcX, srcY;
    int64_t x, y, w, h;
};

// Clipping against the destination's clip rectangle: a part cut off at the
// left or top edge moves the source start by the cut width times the step.
// False when nothing is visible.
bool clipToRectangle(WorkRect& r, const ClipRect& c, uint32_t stepX, uint32_t stepY)
{
    const int64_t L = int64_t(c.left) * One, R = int64_t(c.right) * One;
    const int64_t T = int64_t(c.top) * One, B = int64_t(c.bottom) * One;
    if (r.x < L) {
        if (L >= r.x + r.w)
            return false;
        r.srcX += truncToInt32(double(L - r.x) / 65536.0 * double(stepX));
        r.w -= L - r.x;
        r.x = L;
    }
    if (r.y < T) {
        if (T >= r.y + r.h)
            return false;
        r.srcY += truncToInt32(double(T - r.y) / 65536.0 * double(stepY));
        r.h -= T - r.y;
        r.y = T;
    }
    if (r.x > R || r.y > B)
        return false;
    if (r.x + r.w > R)
        r.w = R - r.x;
    if (r.y + r.h > B)
        r.h = B - r.y;
    return true;
}

// Everything of a blit before its rows: rectangles, steps, anchoring,
// clipping, sampling start, rounding to whole pixels and the trims. Leaves
// the steps and the working rectangles in the source (also when nothing is
// drawn: as far as the blit got) and grows the destination's dirty
// rectangle. Returns false when there are no pixels to draw.
bool planBlit(Bitmap& source, Bitmap& destination, BlitPlan& plan)
{
    if (source.srcRectRelative)
        source.srcRect = fixedRect(source.viewport, source.srcRelRect);
    if (source.dstRectRelative)
        source.dstRect = fixedRect(destination.viewport, source.dstRelRect);
    const RectI& srcRect = source.srcRect;
    const RectI& dstRect = source.dstRect;

    // Source pixels per destination pixel, 16.16.
    const uint32_t stepX = truncToUint32(double(srcRect.w) / double(dstRect.w) * 65536.0);
    const uint32_t stepY = truncToUint32(double(srcRect.h) / double(dstRect.h) * 65536.0);
    source.stepX = stepX;
    source.stepY = stepY;

    // Anchoring: 0.5 centres the picture on the position, 1.0 puts its right
    // or bottom edge there.
    WorkRect r{srcRect.x, srcRect.y,
               int64_t(dstRect.x) - truncToInt32(double(dstRect.w) * double(source.anchorX)),
               int64_t(dstRect.y) - truncToInt32(double(dstRect.h) * double(source.anchorY)), dstRect.w, dstRect.h};
    const bool visible = !source.clipping || clipToRectangle(r, destination.clip, stepX, stepY);
    source.workSrc = {clampToInt32(r.srcX), clampToInt32(r.srcY), srcRect.w, srcRect.h};
    source.workDst = {clampToInt32(r.x), clampToInt32(r.y), clampToInt32(r.w), clampToInt32(r.h)};
    if (!visible)
        return false;

    // A magnified source is sampled at the centres of destination pixels, a
    // reduced one at the centres of source pixels.
    plan.sx = r.srcX + (stepX < One ? stepX / 2 : Half);
    plan.sy = r.srcY + (stepY < One ? stepY / 2 : Half);
    plan.stepX = stepX;
    plan.stepY = stepY;

    // Round to whole pixels (arithmetic shifts floor).
    plan.dx = (r.x + Half) >> 16;
    plan.dy = (r.y + Half) >> 16;
    plan.n = (r.w + Half) >> 16;
    plan.m = (r.h + Half) >> 16;
    if (plan.n <= 0 || plan.m <= 0)
        return false;

    // Nothing is written outside the destination's buffer: without clipping
    // the rectangle may lie partly or wholly outside it, and so may a clip
    // rectangle larger than the bitmap. With clipping, rounding a half pixel
    // up may also reach one pixel past the clip rectangle's far edge.
    const ClipRect& c = destination.clip;
    const bool clip = source.clipping;
    const int64_t width = destination.width, height = destination.height;
    keepDestinationInside(plan.dx, plan.n, plan.sx, stepX, clip ? std::max<int64_t>(c.left, 0) : 0,
                          clip ? std::min<int64_t>(c.right, width) : width);
    keepDestinationInside(plan.dy, plan.m, plan.sy, stepY, clip ? std::max<int64_t>(c.top, 0) : 0,
                          clip ? std::min<int64_t>(c.bottom, height) : height);
    if (plan.n <= 0 || plan.m <= 0)
        return false;

    // Destination pixels whose sample falls outside the source are not drawn.
    // In range this is only ever the last column or row that rounding adds;
    // the rectangle is added to the dirty one even when that leaves nothing.
    plan.dx += keepSamplesInside(plan.sx, stepX, plan.n, source.width);
    plan.dy += keepSamplesInside(plan.sy, stepY, plan.m, source.height);
    destination.addDirty(int32_t(plan.dx), int32_t(plan.dy), int32_t(plan.n), int32_t(plan.m));
    return plan.n > 0 && plan.m > 0;
}

// Runs the row routine over the plan's rows. A copy depends on nothing but
// its source row, so when magnification repeats a source row, the destination
// row just written is copied instead.
void runRows(const Bitmap& source, Bitmap& destination, const BlitPlan& plan, BlitRows::RowRoutine row,
             bool isCopy)
{
    const BlitRows::RowContext context{source.palette};
    const uint32_t n = uint32_t(plan.n);
    const uint32_t sx = uint32_t(plan.sx);
    const size_t rowBytes = size_t(n) * size_t(destination.format.bytesPerPixel);
    uint8_t* dst = destination.pixels + size_t(plan.dy) * destination.pitch +
                   size_t(plan.dx) * size_t(destination.format.bytesPerPixel);
    uint32_t sy = uint32_t(plan.sy); // stays below 2^32 over the kept rows

    // An unscaled copy of whole rows between bitmaps of the same row length
    // is one contiguous block of memory (moved, as a bitmap may be drawn
    // onto itself).
    const bool wholeRows = rowBytes == destination.pitch && rowBytes == source.pitch &&
                           source.format.bytesPerPixel == destination.format.bytesPerPixel;
    if (isCopy && wholeRows && plan.stepX == One && plan.stepY == One) {
        std::memmove(dst, source.pixels + size_t(sy >> 16) * source.pitch, rowBytes * size_t(plan.m));
        return;
    }

    uint32_t previousRow = UINT32_MAX;
    for (int64_t r = 0; r < plan.m; ++r, sy += plan.stepY, dst += destination.pitch) {
        const uint32_t sourceRow = sy >> 16;
        if (isCopy && sourceRow == previousRow)
            std::memcpy(dst, dst - destination.pitch, rowBytes);
        else
            row(dst, source.pixels + size_t(sourceRow) * source.pitch, context, n, sx, plan.stepX);
        previousRow = sourceRow;
    }
}

// The blit's common part: checks, plan, then the rows of `mode` (0 copy).
void drawWithMode(Bitmap& source, Bitmap& destination, int32_t mode)
{
    checkSourceAndDestination(source, destination);
    if (mode >= DrawCopy && mode <= DrawSubtract)
        checkSamePixelWidth(source, destination);
    BlitPlan plan{};
    if (!planBlit(source, destination, plan))
        return;
    // A 1:1 horizontal scale reads consecutive source pixels.
    const BlitRows::Scaling scaling = plan.stepX == One        ? BlitRows::Scaling::Unscaled
                                      : plan.stepX == One / 2 ? BlitRows::Scaling::Doubled
                                                              : BlitRows::Scaling::Scaled;
    const BlitRows::RowRoutine row =
        BlitRows::selectRowRoutine(source.format.code, mode, destination.format.isTwoBytes(), scaling);
    if (row)
        runRows(source, destination, plan, row, mode == DrawCopy);
}

} // namespace

void Bitmap::blit(Bitmap& destination)
{
    if (!initialised)
        fatalError(ErrorModule::Bitmap, ErrorCode::Custom, "You must initialize this Bitmap!");
    drawWithMode(*this, destination, DrawCopy);
}

void Texture::draw(Bitmap& destination)
{
    if (drawMode == DrawCopy)
        blit(destination);
    else
        drawWithMode(*this, destination, drawMode);
}

} // namespace Morvu
