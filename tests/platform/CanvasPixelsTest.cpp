// The page's canvas takes RGBA bytes: the console's pixels widened to them.
#include "platform/browser/CanvasPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::vector<uint16_t>& pixels)
{
    std::vector<uint8_t> bytes(pixels.size() * 2);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return bytes;
}

TEST(CanvasPixels, Every565ChannelValueWidensToItsNearestEightBitValue)
{
    // Every red, green and blue value once, in the three channels at a time;
    // a count that is no multiple of eight reaches the pixels after the last
    // full group too.
    std::vector<uint16_t> pixels;
    for (uint16_t v = 0; v < 64 + 7; ++v)
        pixels.push_back(uint16_t((v & 0x1F) << 11 | (v & 0x3F) << 5 | (v & 0x1F)));
    const std::vector<uint8_t> from = bytesOf(pixels);
    std::vector<uint8_t> rgba(pixels.size() * 4);
    platform::rgb565ToRgba(from.data(), rgba.data(), int32_t(pixels.size()));
    for (size_t v = 0; v < pixels.size(); ++v) {
        const auto nearest = [](double value, double max) { return int(std::lround(value * 255.0 / max)); };
        EXPECT_EQ(rgba[4 * v + 0], nearest(double(v & 0x1F), 31)) << "red " << v;
        EXPECT_EQ(rgba[4 * v + 1], nearest(double(v & 0x3F), 63)) << "green " << v;
        EXPECT_EQ(rgba[4 * v + 2], nearest(double(v & 0x1F), 31)) << "blue " << v;
        EXPECT_EQ(rgba[4 * v + 3], 0xFF) << "opaque " << v;
    }
}

TEST(CanvasPixels, ThirtyTwoBitPixelsKeepTheirChannelsAndBecomeOpaque)
{
    const uint32_t pixels[] = {0x00123456, 0xFFABCDEF, 0x80000000};
    uint8_t from[sizeof pixels];
    std::memcpy(from, pixels, sizeof pixels);
    uint8_t rgba[12] = {};
    platform::xrgb8888ToRgba(from, rgba, 3);
    const uint8_t expected[12] = {0x12, 0x34, 0x56, 0xFF, 0xAB, 0xCD, 0xEF, 0xFF, 0, 0, 0, 0xFF};
    EXPECT_EQ(0, std::memcmp(rgba, expected, sizeof expected));
}

} // namespace
