// Making a picture drawable onto a target: indexed pictures keep their indices
// and get a palette of the target's pixels, direct ones are converted.
#include "gfx/Bitmap.h"
#include "gfx/Exception.h"

namespace Morvu {

void Bitmap::prepare(const Bitmap& target)
{
    if (!format.isIndexed() || target.format.isIndexed()) {
        convert(target.format);
        return;
    }
    // A code-19 palette whose alphas matter stays, so alpha drawing can use it
    // on 16- and 24-bit targets too.
    const bool keepsAlpha = format.code == Indexed8_8888 && alphaPalette;
    switch (target.format.code) {
    case RGB565:
        if (!keepsAlpha)
            convert(Indexed8_565);
        return;
    case RGB888:
        if (!keepsAlpha)
            convert(Indexed8_888);
        return;
    case ARGB8888:
        convert(Indexed8_8888);
        return;
    default:
        fatalError(ErrorModule::Bitmap, ErrorCode::Custom, "Unable to prepare (unsupported ColorConfig)");
    }
}

} // namespace Morvu
