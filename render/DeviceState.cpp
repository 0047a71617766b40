// Device set-up and the small state operations of the table.
#include "gfx/Bitmap.h"
#include "gfx/ClampTables.h"
#include "gfx/Exception.h"
#include "render/DeviceOps.h"
#include "render/Fixed.h"
#include "render/RenderDevice.h"
#include "render/RenderState.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace Morvu {

// The global state that every operation here reads or writes. setupRenderDevice fills it from a
// back buffer and must run before drawing, since it supplies the pixel address, the depth buffer
// and the lookup tables. After that the small setters only store values or flag bits, and the
// rasterisers and spans pick these up when they draw. fillRenderDevice publishes the operations as
// function pointers and touches no state itself.
RenderState renderState;

// Grows the storage until index is a valid position; entries already stored keep their values.
void FloatArray::ensure(size_t index)
{
    while (index >= data.size()) {
        // The product can round back to the old size, and from an empty array it is 0, so the next
        // line adds at least one element. Without that the loop would never end.
        size_t grown = size_t(float(data.size()) * growth);
        data.resize(grown > data.size() ? grown : data.size() + 1);
    }
}

namespace {

// The saturating blits' clamp tables, shared: zero[x] = clamp(x).
void bindClampTables(RenderState& s)
{
    // Each table is kept as two pointers: one at the entry for 0, which can be indexed with
    // negative values, and one at the first entry.
    s.clamp5 = clamp5();
    s.clamp5Start = s.clamp5 - Clamp5Shape.zero;
    s.clamp6 = clamp6();
    s.clamp6Start = s.clamp6 - Clamp6Shape.zero;
    s.clamp8 = clamp8();
    s.clamp8Start = s.clamp8 - Clamp8Shape.zero;
}

// Maps a blended channel i to (i / 255)^0.625 * 255, truncated, so mid-tones get brighter: 64
// becomes 107, while 0 stays 0.
void buildGammaTable(RenderState& s)
{
    // The float quotient lies slightly above 1/255, so entry 255 comes out just over 255 and
    // truncates to 255, not 254.
    const double step = double(1.0f / 255.0f);
    const double exponent = 0.6249999906867744; // 1 / 1.6f
    for (int i = 0; i < 256; ++i)
        s.gamma[i] = uint8_t(int(std::pow(i * step, exponent) * 255.0));
}

void allocateDepth(RenderState& s)
{
    // The old buffer is given up before the new one is requested, so that two full depth buffers
    // need not fit in memory together.
    s.depth.clear();
    s.depth.shrink_to_fit();
    try {
        s.depth.assign(size_t(s.width) * size_t(s.height), RenderState::FarDepth);
    } catch (const std::bad_alloc&) {
        fatalError(ErrorModule::Screen, ErrorCode::NotEnoughMemory);
    } catch (const std::length_error&) {
        fatalError(ErrorModule::Screen, ErrorCode::NotEnoughMemory);
    }
}

// Truncates and does not clamp: 0.5 gives 127 and 1.0 gives 255.
int32_t channel8(float value) { return truncToInt32(double(value * 255.0f)); }

// Stores a colour in three forms at once, so spans need no conversion per pixel. Components are
// expected in 0 to 1, because a larger channel would spill into its neighbour's bits. For example
// (1, 0.5, 0) gives 255, 127, 0, then 0xFF7F00 and, in 5-6-5 bits, 0xFBE0.
void packColor(const Vector3* rgb, int32_t& r, int32_t& g, int32_t& b, uint32_t& c32, uint16_t& c16)
{
    r = channel8(rgb->x);
    g = channel8(rgb->y);
    b = channel8(rgb->z);
    const uint32_t ur = uint32_t(r), ug = uint32_t(g), ub = uint32_t(b);
    c32 = ur << 16 | ug << 8 | ub;
    c16 = uint16_t((ur & 0xF8) << 8 | (ug & 0xFC) << 3 | ub >> 3);
}

} // namespace

// Attaches the device to a back buffer and resets all drawing state. The bitmap is referenced, not
// copied, so it must outlive its use here.
void setupRenderDevice(Bitmap& backBuffer, Screen* screen)
{
    RenderState& s = renderState;
    // The size comes first because the depth allocation below and the viewport call at the end
    // both read it.
    s.width = int32_t(backBuffer.width);
    s.height = int32_t(backBuffer.height);
    allocateDepth(s);
    bindClampTables(s);
    buildGammaTable(s);
    s.clipMask = 0xFFFF;
    s.depthBase = RenderState::InitialDepthBase;
    s.enableFlags = 0;

    s.screen = screen;
    s.backBuffer = &backBuffer;
    // The address is kept after the unlock and used for all later drawing, so the pixels must stay
    // where they are.
    s.pixels = backBuffer.lock();
    backBuffer.unlock();
    s.bytesPerPixel = backBuffer.format.bytesPerPixel;
    s.pitch = int32_t(backBuffer.pitch);
    s.sixteenBit = (backBuffer.format.code & 0x20) != 0;
    // Spans choose their pixel type from sixteenBit alone, so a pixel size that disagrees would
    // make them step wrongly through memory.
    if (s.bytesPerPixel != (s.sixteenBit ? 2 : 4))
        fatalError(ErrorModule::Screen, ErrorCode::IncorrectBufferFormat,
                   "the render target must be 16-bit RGB565 or 32-bit");
    s.depthEntrySize = 4;
    s.depthStride = s.width * 4;

    s.positions.count = 0;
    s.normals.count = 0;
    s.pendingCount = 0;
    s.current = 0;
    s.mode = 0;
    // The three matrix stacks share one array and begin at slots 0, 32 and 34.
    s.modelViewIndex = 0;
    s.projectionIndex = 32;
    s.textureIndex = 34;
    s.matrices[s.modelViewIndex].identity();
    s.matrices[s.projectionIndex].identity();
    s.matrices[s.textureIndex].identity();
    // Marks the values derived from the matrices as stale, since the matrices have just been
    // replaced.
    s.combinedValid = s.normalValid = s.maxScaleValid = false;
    s.reflectionCache.newGeneration();

    // A new target starts from a clean device: no wiring that could point at
    // an earlier target's texels, no texture ids.
    s.stages = PipelineStages{};
    s.primitiveMode = 0;
    // genTexture increments before it returns, so the first id is 0. A negative counter also tells
    // bindTexture that no id exists yet.
    s.textureCounter = -1;
    for (Bitmap*& t : s.textures)
        t = nullptr;
    s.currentTexture = s.currentReflection = nullptr;

    device::viewport(0, 0, s.width, s.height);
}

namespace device {

void nop() {}

void viewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    RenderState& s = renderState;
    // The projection keeps a 4:3 shape covering the whole viewport.
    const int32_t q = (3 * width) / 4;
    // For 800 by 400, q is 600, so the projection is 800 by 600 and overhangs the viewport
    // vertically. For 400 by 480, q is 300, so it becomes 640 by 480 and overhangs sideways.
    if (q > height) {
        s.projectionWidth = width;
        s.projectionHeight = q;
    } else {
        s.projectionHeight = height;
        s.projectionWidth = (4 * height) / 3;
    }
    s.left = float(x);
    s.right = float(x + width);
    s.top = float(y);
    s.bottom = float(y + height);
    // The centre is that of the viewport, not of the larger projection, so the overhang is split
    // evenly between both sides.
    s.centreX = x + width / 2;
    s.centreY = y + height / 2;
    s.halfWidth = float(s.projectionWidth / 2);
    s.halfHeight = float(s.projectionHeight / 2);
    s.centreXf = float(s.centreX);
    s.centreYf = float(s.centreY);
}

void clear(int32_t mask)
{
    RenderState& s = renderState;
    // Dirty tracking restarts on each call, whichever buffers the mask names.
    if (s.backBuffer)
        s.backBuffer->resetDirty();
    if ((mask & ClearColorBuffer) && s.backBuffer)
        s.backBuffer->clear(Color(s.clearColor.x, s.clearColor.y, s.clearColor.z));
    if (mask & ClearDepthBuffer) {
        // Lowering the base makes every stored depth compare as farther. When
        // the base cannot go lower, refill the buffer once and start over.
        if (s.depthBase < 0x10000u) {
            // Another subtraction would wrap the unsigned base to a huge value, and new pixels
            // would then lose against old ones.
            std::fill(s.depth.begin(), s.depth.end(), RenderState::FarDepth);
            s.depthBase = RenderState::InitialDepthBase;
        } else {
            // Spans store the base combined with a 16-bit z, so one step outranks everything
            // written before. After going from 0x50000 to 0x40000, the farthest new value,
            // 0x4FFFF, is still below the nearest old one, 0x50000.
            s.depthBase -= 0x10000u;
        }
    }
}

void clearColor(const Vector3* rgb) { renderState.clearColor = *rgb; }

void setReserved(int32_t value) { renderState.reserved = value; }

void setClipMask(int32_t mask) { renderState.clipMask = mask; }

void color(const Vector3* rgb)
{
    RenderState& s = renderState;
    packColor(rgb, s.r8, s.g8, s.b8, s.color32, s.color16);
}

void secondaryColor(const Vector3* rgb)
{
    RenderState& s = renderState;
    packColor(rgb, s.r8b, s.g8b, s.b8b, s.secondary32, s.secondary16);
}

namespace {

// Translates a public capability number to its flag bit. An unknown number gives 0, which makes
// enable and disable do nothing.
int32_t capabilityBit(int32_t capability)
{
    switch (capability) {
    case CapWireframe: return Wireframe;
    case CapFlat: return FlatFill;
    case CapTexture: return Texturing;
    case CapReflection: return Reflection;
    case CapDepthA: return DepthA;
    case CapDepthB: return DepthB;
    case CapColorKey: return ColorKey;
    default: return 0;
    }
}

} // namespace

void enable(int32_t capability) { renderState.enableFlags |= capabilityBit(capability); }

void disable(int32_t capability) { renderState.enableFlags &= ~capabilityBit(capability); }

} // namespace device

// Selecting texture spans and refreshing derived matrices are left out of the table; they are
// internal steps of begin.
void fillRenderDevice(RenderDevice& t)
{
    using namespace device;
    t.genTexture = genTexture;
    t.setTexture = setTexture;
    t.bindTexture = bindTexture;
    t.bindEnvTexture = bindEnvTexture;
    t.matrixMode = matrixMode;
    t.loadIdentity = loadIdentity;
    t.loadMatrix = loadMatrix;
    t.multMatrix = multMatrix;
    t.translate = translate;
    t.begin = begin;
    t.perspective = perspective;
    t.nop = nop;
    t.viewport = viewport;
    t.clear = clear;
    t.clearColor = clearColor;
    t.setReserved = setReserved;
    t.vertexArray = vertexArray;
    t.normalArray = normalArray;
    t.isFrontFacing = isFrontFacing;
    t.vertex = vertex;
    t.arrayElement = arrayElement;
    t.arrayElementNormal = arrayElementNormal;
    t.clipOutcode = clipOutcode;
    t.sphereClipMask = sphereClipMask;
    t.setClipMask = setClipMask;
    t.color = color;
    t.secondaryColor = secondaryColor;
    t.resetArrays = resetArrays;
    t.enable = enable;
    t.disable = disable;
}

} // namespace Morvu
