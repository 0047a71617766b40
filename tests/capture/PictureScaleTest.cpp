// The capture's pictures: 565 widened as a display shows it, nearest-neighbour
// blocks of K x K, and the video's Y, Cb, Cr planes with 4:2:0 chroma.
#include "tools/capture/PictureScale.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Morvu::capture {
namespace {

constexpr uint16_t White = 0xFFFF, Black = 0x0000, Red = 0xF800, Blue = 0x001F;

// A 2 x 2 picture: white, red / blue, black.
struct Tiny {
    uint16_t pixels[4] = {White, Red, Blue, Black};
    Picture565 picture() const { return {reinterpret_cast<const uint8_t*>(pixels), 2, 2, 4}; }
};

TEST(PictureScaleTest, WideningKeepsFullChannelsFull)
{
    const Rgb8 white = widen565(White), mid = widen565(0x8410), red = widen565(Red);
    EXPECT_EQ(white.r, 255);
    EXPECT_EQ(white.g, 255);
    EXPECT_EQ(white.b, 255);
    EXPECT_EQ(mid.r, 132) << "16 of 31: the top bits repeated below";
    EXPECT_EQ(mid.g, 130);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
}

TEST(PictureScaleTest, EachPixelBecomesAKByKBlock)
{
    const Tiny tiny;
    for (int32_t k : {1, 2, 3, 5}) {
        std::vector<uint8_t> rgb;
        scaleToRgb(tiny.picture(), k, rgb);
        ASSERT_EQ(rgb.size(), size_t(2 * k * 2 * k * 3));
        for (int32_t y = 0; y < 2 * k; ++y)
            for (int32_t x = 0; x < 2 * k; ++x) {
                const Rgb8 want = widen565(tiny.pixels[(y / k) * 2 + x / k]);
                const uint8_t* got = &rgb[size_t((y * 2 * k + x) * 3)];
                ASSERT_TRUE(got[0] == want.r && got[1] == want.g && got[2] == want.b)
                    << "K " << k << " at " << x << "," << y;
            }
    }
}

TEST(PictureScaleTest, Bt709LimitedRangeColours)
{
    const YuvConverter yuv;
    struct Case {
        uint16_t v;
        int y, cb, cr;
    };
    for (const Case c : {Case{White, 235, 128, 128}, Case{Black, 16, 128, 128}, Case{Red, 63, 102, 240},
                         Case{Blue, 32, 240, 118}}) {
        EXPECT_EQ(yuv.yuvOf(c.v).y, c.y) << std::hex << c.v;
        EXPECT_EQ(yuv.yuvOf(c.v).cb, c.cb) << std::hex << c.v;
        EXPECT_EQ(yuv.yuvOf(c.v).cr, c.cr) << std::hex << c.v;
    }
}

// Planes for a 2 x 2 picture at scale K.
struct Planes {
    explicit Planes(int32_t k) : side(2 * k), y(size_t(side * side), 0), cb(size_t(side * side / 4), 0), cr(cb) {}
    YuvPlanes planes() { return {y.data(), cb.data(), cr.data(), side, side / 2, side / 2}; }
    int32_t side;
    std::vector<uint8_t> y, cb, cr;
};

TEST(PictureScaleTest, ChromaTakesTheSourcePixelOrTheMeanOfTheFourUnderIt)
{
    const Tiny tiny;
    const YuvConverter yuv;
    auto chroma = [&](int i) { return yuv.yuvOf(tiny.pixels[i]); };
    const int meanCb = (chroma(0).cb + chroma(1).cb + chroma(2).cb + chroma(3).cb + 2) / 4;

    // K = 2: one chroma sample a source pixel; luma in 2 x 2 blocks.
    Planes two(2);
    yuv.convert(tiny.picture(), 2, two.planes());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(two.cb[size_t(i)], chroma(i).cb) << i;
        EXPECT_EQ(two.cr[size_t(i)], chroma(i).cr) << i;
    }
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(two.y[size_t(y * 4 + x)], chroma((y / 2) * 2 + x / 2).y) << x << "," << y;

    // K = 1: the one chroma sample covers all four pixels.
    Planes one(1);
    yuv.convert(tiny.picture(), 1, one.planes());
    EXPECT_EQ(one.cb[0], meanCb);

    // K = 3: the corner samples lie in one source pixel, the middle one
    // straddles all four.
    Planes three(3);
    yuv.convert(tiny.picture(), 3, three.planes());
    EXPECT_EQ(three.cb[0], chroma(0).cb);
    EXPECT_EQ(three.cb[2], chroma(1).cb);
    EXPECT_EQ(three.cb[8], chroma(3).cb);
    EXPECT_EQ(three.cb[4], meanCb);
    EXPECT_EQ(three.y[5 * 6 + 5], chroma(3).y);
}

} // namespace
} // namespace Morvu::capture
