// Texture ids, the texture table, uploads converted to the screen's pixel
// family, binding, and the choice of texture spans for `begin`.
#include "gfx/Bitmap.h"
#include "gfx/Exception.h"
#include "render/DeviceOps.h"
#include "render/RenderState.h"
#include "render/Spans.h"
#include "render/Stages.h"

#include <bit>
#include <cstdio>

namespace Morvu::device {

namespace {

// Manages texture ids from creation to drawing. genTexture issues an id, setTexture attaches a
// bitmap to it and converts it to the screen's format, and the bind calls remember that bitmap as
// current. The select functions then check the current bitmap, work out its addressing masks and
// choose the rasteriser. Faults in a texture end in a fatal error, so the spans themselves need no
// checks.
const char* const UnpreparedMessage = "haz un scene.prepare(Screen), mel\xC3\xB3n! =)\n";

// Fatal error naming the texture and the reason it cannot be drawn.
[[noreturn]] void refuse(const Bitmap* texture, const char* reason)
{
    // Static, so the message stays valid after this function's frame is gone; overlong text is cut
    // to fit.
    static char text[256];
    std::snprintf(text, sizeof text, "%s: %s", texture->name, reason);
    fatalError(ErrorModule::None, ErrorCode::Custom, text);
}

// The spans address textures by mask and shift: sides must be powers of two
// and fit the 16-bit integer part of a texture coordinate. Checked when the
// spans are chosen for a bound texture, since uploaded textures that are never
// drawn may have any size.
void requireAddressable(const Bitmap* texture)
{
    // A side of 0 fails too, as it has no bit set.
    const auto fits = [](uint32_t side) { return std::has_single_bit(side) && side <= 32768u; };
    if (!fits(texture->width) || !fits(texture->height))
        refuse(texture, "texture sides are not powers of two");
}

// The format a texture needs for this screen, keeping indexed textures indexed. The result 0 means
// that no conversion is known for the screen format.
int32_t targetCode(int32_t screenCode, bool indexed)
{
    if (screenCode == RGB565)
        return indexed ? Indexed8_565 : RGB565;
    if (screenCode == ARGB8888)
        return indexed ? Indexed8_8888 : ARGB8888;
    return 0;
}

Bitmap* lookUp(uint32_t id)
{
    const RenderState& s = renderState;
    // The sign is tested first because -1 cast to unsigned would let every id pass. The slot of an
    // issued id may still be null, which describe catches later.
    if (s.textureCounter < 0 || id > uint32_t(s.textureCounter))
        fatalError(ErrorModule::None, ErrorCode::Custom, UnpreparedMessage);
    return s.textures[id];
}

// Fills the texel source of a bound texture; fatal when the spans could not
// read it.
void describe(TexelSource& source, const Bitmap* texture)
{
    if (!texture)
        fatalError(ErrorModule::None, ErrorCode::Custom, "no texture bound");
    const bool indexed = texture->format.isIndexed();
    if (!texture->pixels || (indexed && !texture->palette))
        fatalError(ErrorModule::None, ErrorCode::Custom, texture->name);
    requireAddressable(texture);
    const int32_t screenBytes = renderState.sixteenBit ? 2 : 4;
    // For indexed textures the palette entry is what reaches the screen, so its size must match
    // the pixel size, while the index itself must be one byte.
    const int32_t texelBytes = indexed ? texture->format.paletteBytes : texture->format.bytesPerPixel;
    if ((indexed && texture->format.bytesPerPixel != 1) || texelBytes != screenBytes)
        refuse(texture, "texture format does not match the screen");
    const uint32_t log2Width = uint32_t(std::countr_zero(texture->width));
    source.texels = texture->pixels;
    source.palette = indexed ? texture->palette : nullptr;
    // The masks make coordinates wrap, and the shift turns a masked 16.16 v straight into row *
    // width. At 256 by 64, vMask is 0x3F0000 and vShift is 8, so row 3 gives 0x30000 >> 8 = 768 =
    // 3 * 256.
    source.widthMask = texture->width - 1;
    source.vMask = (texture->height - 1) << 16;
    source.vShift = 16 - log2Width;
}

} // namespace

void genTexture(int32_t* id)
{
    RenderState& s = renderState;
    // Tested before the increment, so the counter never passes the last slot.
    if (s.textureCounter + 1 >= RenderState::TextureSlots)
        fatalError(ErrorModule::None, ErrorCode::Custom, "genTexture(): all 1000 texture ids are in use");
    *id = ++s.textureCounter;
}

void setTexture(int32_t id, Bitmap* bitmap)
{
    RenderState& s = renderState;
    if (id < 0 || id >= RenderState::TextureSlots)
        fatalError(ErrorModule::None, ErrorCode::Custom, "setTexture(): texture id out of range");
    s.textures[id] = bitmap;
    if (!s.backBuffer || !bitmap)
        return;
    const int32_t code = targetCode(s.backBuffer->format.code, bitmap->format.isIndexed());
    if (code != 0 && code != bitmap->format.code)
        bitmap->convert(code);
}

// Copies the pointer held in the slot now, so a later setTexture on the same id takes effect only
// after binding again.
void bindTexture(uint32_t id) { renderState.currentTexture = lookUp(id); }

void bindEnvTexture(uint32_t id) { renderState.currentReflection = lookUp(id); }

void selectTextureSpans(int32_t flags)
{
    RenderState& s = renderState;
    const Bitmap* texture = s.currentTexture;
    // Must come first: it rejects a null texture before the lines below read its size.
    describe(s.texture, texture);
    // Scaling by side - 1 maps coordinate 1.0 to the last texel, 255 for a side of 256.
    s.textureScaleU = float(texture->width - 1);
    s.textureScaleV = float(texture->height - 1);
    const spans::TextureKind kind{texture->width == 256 && texture->height == 256,
                                  texture->format.isIndexed(), s.sixteenBit, (flags & ColorKey) != 0};
    const bool depth = (flags & (DepthA | DepthB)) != 0;
    s.stages.texturedRasteriser = stages::texturedRasteriser(kind, depth);
}

// Writes the same rasteriser slot as selectTextureSpans, so whichever runs last decides what is
// drawn. Depth and colour key play no part in this choice.
void selectReflectionSpans()
{
    RenderState& s = renderState;
    const Bitmap* texture = s.currentReflection;
    describe(s.reflection, texture);
    if (texture->width != 256 || texture->height != 256)
        refuse(texture, "reflection textures must be 256x256");
    s.reflectionScaleU = float(texture->width - 1);
    s.reflectionScaleV = float(texture->height - 1);
    s.stages.texturedRasteriser = stages::reflectionRasteriser(texture->format.isIndexed(), s.sixteenBit);
}

} // namespace Morvu::device
