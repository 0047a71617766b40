/*
 * Exercises Screen against a console that draws offscreen and hands each shown frame to an
 * observer. The fixture copies those frames, so a test opens a Screen, writes to its back buffer
 * or draws through its device table, calls present and compares the bytes that came out. The last
 * test stands outside the fixture because it needs the real window console to fail.
 */
#include "render/Screen.h"

#include "engine/math/Vector3.h"
#include "platform/DisplayConsole.h"
#include "render/RenderState.h"
#include "tests/support/DeathTests.h"
#include "tests/support/Environment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Morvu {
namespace {

// The Screen on the offscreen console, keeping the frames it shows.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::OffscreenOptions options;
        // The pixels are copied out, padding included, because later drawing may overwrite the
        // memory behind the frame. The format is kept for the latest frame only.
        options.observer = [this](const platform::ConsoleFrame& f) {
            frames.emplace_back(f.pixels, f.pixels + size_t(f.pitch) * f.height);
            frameFormat = {f.width, f.height, f.format.bits};
        };
        platform::useOffscreenConsole(options);
    }
    // The observer holds a pointer to this fixture, so the offscreen console is replaced before
    // the fixture is destroyed.
    void TearDown() override { platform::useWindowConsole(); }

    static DisplayMode mode(int32_t code, int32_t flags = 2)
    {
        DisplayMode m{640, 480, flags, ColorFormat()};
        // Set after default construction, so the format's other fields keep their defaults
        // whatever the code is.
        m.format.code = code; // any number, valid or not
        return m;
    }

    static void fill(Bitmap& bitmap, uint8_t seed)
    {
        // The sum wraps at 256. Two seeds give different values at every index (byte 0 is 1 with
        // seed 1 and 2 with seed 2), so a stale byte can't pass for a copied one.
        for (uint32_t i = 0; i < bitmap.size; ++i)
            bitmap.pixels[i] = uint8_t(i * 7 + seed);
    }

    std::vector<std::vector<uint8_t>> frames;
    std::vector<int32_t> frameFormat;
};

TEST_F(ScreenTest, OpensSixteenBitsForRgb565AndThirtyTwoForAnyOtherCode)
{
    struct Case {
        int32_t modeCode, flags;
        int32_t backBufferCode, bits, windowWidth, windowHeight;
    };
    // Flag bit 4 alone decides the window size here: with it the window grows by 8 and 27 pixels,
    // 640 x 480 becoming 648 x 507.
    const Case cases[] = {
        {RGB565, 2, RGB565, 16, 640, 480},
        {RGB565, 6, RGB565, 16, 648, 507}, // the frame is counted, nothing else changes
        {ARGB8888, 2, ARGB8888, 32, 640, 480},
        {RGB888, 0, ARGB8888, 32, 640, 480},
        {999, 4, ARGB8888, 32, 648, 507},
    };
    for (const Case& c : cases) {
        frames.clear();
        Screen screen;
        screen.backBuffer.setName("Screen test");
        screen.open(0, mode(c.modeCode, c.flags));
        EXPECT_EQ(screen.backBuffer.format.code, c.backBufferCode) << c.modeCode;
        EXPECT_EQ(screen.windowWidth, c.windowWidth);
        EXPECT_EQ(screen.windowHeight, c.windowHeight);
        ASSERT_TRUE(screen.surface);
        EXPECT_EQ(screen.backBuffer.pixels, screen.surface->pixels()) << "the back buffer draws into the surface";
        EXPECT_NE(screen.ownPixels, nullptr);
        EXPECT_NE(screen.ownPixels, screen.backBuffer.pixels);
        EXPECT_EQ(renderState.pixels, screen.backBuffer.pixels) << "the device targets the surface";
        EXPECT_NE(screen.device.clear, nullptr) << "the device table is filled";
        screen.present();
        EXPECT_EQ(frameFormat, (std::vector<int32_t>{640, 480, c.bits})) << c.modeCode;
    }
}

TEST_F(ScreenTest, PresentCopiesTheDirtyRectangleAndKeepsTheAddress)
{
    Screen screen;
    screen.open(0, mode(RGB565));
    uint8_t* const pixels = screen.backBuffer.pixels;
    const uint32_t pitch = screen.backBuffer.pitch;

    // Nothing drawn through the library: the empty dirty rectangle means all.
    screen.backBuffer.dirty = {0, 0, 0, 0};
    fill(screen.backBuffer, 1);
    // A snapshot, since the next fill overwrites the buffer this frame is compared with.
    const std::vector<uint8_t> first(pixels, pixels + screen.backBuffer.size);
    screen.present();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], first);
    EXPECT_EQ(screen.backBuffer.pixels, pixels) << "every lock gives the same address";
    EXPECT_EQ(screen.backBuffer.dirty.w, 640);
    EXPECT_EQ(screen.backBuffer.dirty.h, 480);

    fill(screen.backBuffer, 2);
    // Covers x 8 to 23 and y 4 to 5. Outside it the second frame must still show the first fill,
    // although the whole back buffer has changed.
    screen.backBuffer.dirty = {8, 4, 16, 2};
    screen.present();
    ASSERT_EQ(frames.size(), 2u);
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 640; ++x) {
            // Two bytes a pixel in RGB565; the first of each pair is compared.
            const size_t at = y * pitch + x * 2;
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 6;
            ASSERT_EQ(frames[1][at], inside ? pixels[at] : first[at]) << x << "," << y;
        }
    EXPECT_EQ(screen.backBuffer.dirty.w, 640) << "reset after the copy";
}

TEST_F(ScreenTest, DeviceDrawsWhatPresentShows)
{
    Screen screen;
    screen.open(0, mode(ARGB8888));
    const Vector3 red(1.0f, 0.0f, 0.0f);
    screen.device.viewport(0, 0, 640, 480);
    screen.device.clearColor(&red);
    screen.device.clear(ClearColorBuffer);
    screen.present();
    screen.device.clear(ClearColorBuffer); // after a present, through the address kept at set-up
    screen.present();
    ASSERT_EQ(frames.size(), 2u);
    for (const std::vector<uint8_t>& frame : frames) {
        uint32_t first, last;
        std::memcpy(&first, frame.data(), 4);
        std::memcpy(&last, frame.data() + frame.size() - 4, 4);
        // The mask drops the top byte, so alpha doesn't matter.
        EXPECT_EQ(first & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(last & 0xFFFFFF, 0xFF0000u);
    }
}

} // namespace
} // namespace Morvu

namespace Morvu {
namespace {

// The variable is set in the child process that runs the statement, so other tests keep their
// environment.
TEST(ScreenOpenTest, ConsoleErrorIsReportedAndEndsTheProgram)
{
    ULVANE_EXPECT_EXIT(
        {
            Morvu::test::setEnvironment("SDL_VIDEODRIVER", "dummy"); // no display
            Screen screen;
            screen.backBuffer.setName("Screen test");
            screen.open(0, DisplayMode{640, 480, 2, ColorFormat(RGB565)});
        },
        ::testing::ExitedWithCode(1), "Error: openConsole: no display could be reached");
}

} // namespace
} // namespace Morvu
