/*
 * Changes a finished canvas in place, one pass over the whole picture at a time. bloom() builds on
 * the blur: it extracts the bright parts, halves them, blurs them with boxBlur() and adds them
 * back enlarged. Passes may leave values outside 0..1, which matters for their order: toneMap()
 * can still compress highlights that bloom() pushed above 1, while clamping waits for the export
 * to bytes.
 */
#include "tools/assets/paint/Effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Morvu::paint {

namespace {
// One running-sum pass over count values spaced stride apart.
void blurLine(Rgb* line, size_t stride, int count, int radius, std::vector<Rgb>& scratch)
{
    // Results wait in scratch because the running sum still needs the original values up to radius
    // places behind the current one.
    scratch.assign(size_t(count), Rgb{});
    const float scale = 1.0f / float(2 * radius + 1);
    Rgb sum{};
    // Positions beyond the ends repeat the edge value, so the borders don't darken.
    auto sample = [&](int i) { return line[size_t(std::clamp(i, 0, count - 1)) * stride]; };
    for (int i = -radius; i <= radius; ++i)
        sum += sample(i);
    for (int i = 0; i < count; ++i) {
        scratch[size_t(i)] = sum * scale;
        // Slides the window by one: the value entering on the right is added, the one leaving on
        // the left subtracted. The cost per pixel thus doesn't grow with the radius.
        sum += sample(i + radius + 1) - sample(i - radius);
    }
    for (int i = 0; i < count; ++i)
        line[size_t(i) * stride] = scratch[size_t(i)];
}

// Half-size copy (2 x 2 averages) for blurring wide glows cheaply.
Canvas halve(const Canvas& source)
{
    // An odd last row or column is dropped: a width of 5 becomes 2.
    Canvas half(source.width() / 2, source.height() / 2);
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x)
            half.at(x, y) = (source.at(2 * x, 2 * y) + source.at(2 * x + 1, 2 * y) +
                             source.at(2 * x, 2 * y + 1) + source.at(2 * x + 1, 2 * y + 1)) *
                            0.25f;
    return half;
}
} // namespace

void boxBlur(Canvas& canvas, int radius, int passes)
{
    if (radius <= 0)
        return;
    std::vector<Rgb> scratch;
    const int w = canvas.width();
    const int h = canvas.height();
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < h; ++y)
            blurLine(&canvas.at(0, y), 1, w, radius, scratch);
        // Blurring rows and then columns equals a square blur. Down a column, neighbouring pixels
        // lie w apart in memory.
        for (int x = 0; x < w; ++x)
            blurLine(&canvas.at(x, 0), size_t(w), h, radius, scratch);
    }
}

void bloom(Canvas& canvas, float threshold, float strength, int radius)
{
    Canvas bright(canvas.width(), canvas.height());
    for (size_t i = 0; i < canvas.data().size(); ++i) {
        const Rgb p = canvas.data()[i];
        const float excess = std::max(0.0f, std::max({p.r, p.g, p.b}) - threshold);
        const float m = std::max({p.r, p.g, p.b});
        // Scaling all channels by one factor keeps the hue. With threshold 0.8, (1, 0.5, 0)
        // becomes (0.2, 0.1, 0). The test keeps black from dividing by zero.
        bright.data()[i] = m > 0.0f ? p * (excess / m) : Rgb{};
    }
    Canvas half = halve(bright);
    // Half the radius covers the same distance at half size; at least 1, as boxBlur() does nothing
    // at 0.
    boxBlur(half, std::max(1, radius / 2), 3);
    const int w = canvas.width();
    const int h = canvas.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Bilinear read of the half-size glow.
            const float fx = std::clamp((float(x) - 0.5f) * 0.5f, 0.0f, float(half.width() - 1));
            // The half pixels align the pixel centres of both sizes: position 3 reads at 1.25,
            // three quarters from pixel 1 and one quarter from pixel 2.
            const float fy = std::clamp((float(y) - 0.5f) * 0.5f, 0.0f, float(half.height() - 1));
            const int x0 = int(fx), y0 = int(fy);
            const int x1 = std::min(x0 + 1, half.width() - 1), y1 = std::min(y0 + 1, half.height() - 1);
            const float tx = fx - float(x0), ty = fy - float(y0);
            const Rgb top = mix(half.at(x0, y0), half.at(x1, y0), tx);
            const Rgb bottom = mix(half.at(x0, y1), half.at(x1, y1), tx);
            canvas.at(x, y) += mix(top, bottom, ty) * strength;
        }
    }
}

void vignette(Canvas& canvas, float amount)
{
    const float cx = float(canvas.width()) * 0.5f;
    const float cy = float(canvas.height()) * 0.5f;
    const float maxDistance = cx * cx + cy * cy;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            // A squared distance, 1 at the corners. Halfway to a corner it is 0.25, and the
            // darkening only about 0.11 of amount.
            const float d = (dx * dx + dy * dy) / maxDistance;
            canvas.at(x, y) = canvas.at(x, y) * (1.0f - amount * d * d * (2.0f - d));
        }
    }
}

void toneMap(Canvas& canvas, float exposure, float contrast)
{
    for (Rgb& p : canvas.data()) {
        float* channels[3] = {&p.r, &p.g, &p.b};
        for (float* c : channels) {
            float v = std::max(0.0f, *c * exposure);
            // Soft shoulder above 0.8, linear below.
            if (v > 0.8f)
                v = 0.8f + 0.2f * (1.0f - std::exp(-(v - 0.8f) / 0.2f));
            // The shoulder turns 1.0 into about 0.93 before this step. A contrast above 1 can push
            // dark values below 0 again.
            v = 0.5f + (v - 0.5f) * contrast;
            *c = v;
        }
    }
}

void cameraNoise(Canvas& canvas, Random& random, float amount)
{
    for (Rgb& p : canvas.data()) {
        const float darkness = 1.0f - std::clamp(luma(p), 0.0f, 1.0f);
        // Black gets the full amount, white 35 percent of it.
        const float level = amount * (0.35f + 0.65f * darkness);
        // The grain shared by the three channels varies brightness, the separate draws below vary
        // colour. Every pixel takes four draws in a fixed order, so an added draw changes all the
        // noise after it.
        const float grain = random.bell() * level;
        p.r += grain + random.bell() * level * 0.35f;
        p.g += grain + random.bell() * level * 0.25f;
        p.b += grain + random.bell() * level * 0.45f;
    }
}

} // namespace Morvu::paint
