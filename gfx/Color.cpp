#include "gfx/Color.h"

#include "gfx/ColorFormat.h"

namespace Morvu {
namespace {

// Channel times its maximum, truncated toward zero. Out-of-range products are
// not clamped by design; they are brought into the 32-bit range first so the
// conversion itself is always defined.
uint32_t scaled(float channel, float maximum)
{
    float v = channel * maximum;
    if (!(v > -2147483648.0f))
        v = -2147483648.0f;
    if (v > 2147483520.0f)
        v = 2147483520.0f;
    return uint32_t(int32_t(v));
}

} // namespace

uint32_t Color::toPixel(const ColorFormat& format) const
{
    switch (format.code) {
    case RGB555: return scaled(r, 31) << 10 | scaled(g, 31) << 5 | scaled(b, 31);
    case BGR555: return scaled(b, 31) << 10 | scaled(g, 31) << 5 | scaled(r, 31);
    case RGB565: return scaled(r, 31) << 11 | scaled(g, 63) << 5 | scaled(b, 31);
    case BGR565: return scaled(b, 31) << 11 | scaled(g, 63) << 5 | scaled(r, 31);
    case RGB888:
    case ARGB8888: return scaled(r, 255) << 16 | scaled(g, 255) << 8 | scaled(b, 255);
    case BGR888:
    case ABGR8888: return scaled(b, 255) << 16 | scaled(g, 255) << 8 | scaled(r, 255);
    default: return 0;
    }
}

uint32_t ColorRGBA::toPixelRGBA(const ColorFormat& format) const
{
    switch (format.code) {
    case ARGB8888: return scaled(a, 255) << 24 | scaled(r, 255) << 16 | scaled(g, 255) << 8 | scaled(b, 255);
    case ABGR8888: return scaled(a, 255) << 24 | scaled(b, 255) << 16 | scaled(g, 255) << 8 | scaled(r, 255);
    default: return 0;
    }
}

} // namespace Morvu
