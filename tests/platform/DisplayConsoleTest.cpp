/*
 * Drives the console without a window: a ConsoleSurface is locked, filled and unlocked,
 * copyToConsole moves an area of it to the console, and updateConsole hands the frame to an
 * observer and brings scripted keys due. The offscreen options and the virtual counter are set
 * through free functions before openConsole, and the fixture puts the real ones back after each of
 * its tests. The remaining tests cover the refusal of windowless drivers and the translation of
 * SDL keys into virtual key codes.
 */
#include "platform/Counter.h"
#include "platform/DisplayConsole.h"
#include "platform/Keys.h"
#include "tests/support/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The masks are red, green and blue: 5, 6 and 5 bits here, 8 bits each in the 32-bit format below.
const ConsoleFormat Format16(16, 0xF800, 0x07E0, 0x001F, 0);
const ConsoleFormat Format32(32, 0xFF0000, 0xFF00, 0xFF, 0);

// Records every frame the offscreen console hands out.
struct FrameLog {
    // Whole copies of the pixels, so that earlier frames can still be compared after the console
    // has gone on drawing.
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int64_t> numbers;

    // The observer keeps a pointer to this log, so the log must stay in place and outlive the
    // console. The tests declare the log before the console, which destroys it after.
    OffscreenOptions options(std::vector<ScriptedKey> keys = {})
    {
        OffscreenOptions o;
        o.observer = [this](const ConsoleFrame& f) {
            // A frame takes pitch * height bytes: a 4 x 3 frame at 32 bits has a pitch of 16 and
            // takes 48.
            frames.emplace_back(f.pixels, f.pixels + size_t(f.pitch) * f.height);
            numbers.push_back(f.number);
        };
        o.keys = std::move(keys);
        return o;
    }
};

class OffscreenConsoleTest : public ::testing::Test {
protected:
    // Neither setting belongs to a console object, so without this reset the next test would
    // inherit the offscreen console or a stopped clock.
    void TearDown() override
    {
        useWindowConsole();
        useRealCounter();
    }
};

TEST_F(OffscreenConsoleTest, OnlyTheTwoShownFormatsOpen)
{
    useOffscreenConsole({});
    for (const ConsoleFormat& format : {Format16, Format32}) {
        // Made anew in each round, because a console that is already open refuses to open again.
        DisplayConsole console;
        EXPECT_NO_THROW(openConsole(console, "t", 8, 4, format, 0));
        EXPECT_THROW(openConsole(console, "t", 8, 4, format, 0), DynamicError) << "already open";
        ConsoleSurface surface(8, 4, format);
        // The pitch is in bytes without padding: 8 pixels take 16 bytes at 16 bits and 32 bytes at
        // 32 bits.
        EXPECT_EQ(surface.pitch(), 8 * format.bits / 8);
    }
    DisplayConsole console;
    EXPECT_THROW(openConsole(console, "t", 8, 4, ConsoleFormat(24, 0xFF0000, 0xFF00, 0xFF, 0), 0), DynamicError);
    // The depth alone is not enough: these are 16 bits with 5-5-5 masks, and they are refused as
    // well.
    EXPECT_THROW(openConsole(console, "t", 8, 4, ConsoleFormat(16, 0x7C00, 0x03E0, 0x001F, 0), 0), DynamicError);
    EXPECT_THROW(openConsole(console, "t", 0, 4, Format16, 0), DynamicError);
    // A surface checks its format and size in its own constructor, with no console involved.
    EXPECT_THROW(ConsoleSurface(8, 4, ConsoleFormat(8, 0, 0, 0, 0)), DynamicError);
    EXPECT_THROW(ConsoleSurface(-1, 4, Format32), DynamicError);
}

TEST_F(OffscreenConsoleTest, OperationsNeedAnOpenConsole)
{
    DisplayConsole console;
    // The surface is valid and unlocked, so the copy below can fail on the closed console alone.
    ConsoleSurface surface(4, 4, Format16);
    ConsoleKey key;
    EXPECT_THROW(updateConsole(console), DynamicError);
    EXPECT_THROW(keyWaiting(console), DynamicError);
    EXPECT_THROW(readConsoleKey(console, key), DynamicError);
    EXPECT_THROW(copyToConsole(surface, console, ConsoleArea(0, 0, 4, 4), ConsoleArea(0, 0, 4, 4)), DynamicError);
    // Closing is the exception: on a console that was never opened it does nothing and does not
    // throw.
    EXPECT_NO_THROW(closeConsole(console));
}

TEST_F(OffscreenConsoleTest, EveryLockGivesTheSameAddress)
{
    ConsoleSurface surface(640, 480, Format16);
    uint8_t* first = lockSurface(surface);
    // Locks do not nest, and an unlock without a lock is an error too, so each lock needs exactly
    // one unlock.
    EXPECT_THROW(lockSurface(surface), DynamicError);
    unlockSurface(surface);
    EXPECT_THROW(unlockSurface(surface), DynamicError);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lockSurface(surface), first);
        unlockSurface(surface);
    }
}

TEST_F(OffscreenConsoleTest, UpdateShowsWhatWasCopied)
{
    FrameLog log;
    useOffscreenConsole(log.options());
    DisplayConsole console;
    openConsole(console, "t", 4, 3, Format32, 0);
    ConsoleSurface surface(4, 3, Format32);
    uint8_t* pixels = lockSurface(surface);
    // The bytes run from 1 to 48. None is zero, so a byte that was not copied differs from the
    // blank console.
    for (int i = 0; i < 4 * 3 * 4; ++i)
        pixels[i] = uint8_t(i + 1);
    EXPECT_THROW(copyToConsole(surface, console, ConsoleArea(0, 0, 4, 3), ConsoleArea(0, 0, 4, 3)), DynamicError)
        << "copying a locked surface";
    unlockSurface(surface);

    // This update comes before any copy, so frame 0 shows the console's initial zeros and the
    // copied picture is frame 1.
    updateConsole(console);
    copyToConsole(surface, console, ConsoleArea(0, 0, 4, 3), ConsoleArea(0, 0, 4, 3));
    updateConsole(console);
    ASSERT_EQ(log.frames.size(), 2u);
    EXPECT_EQ(log.numbers, (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(log.frames[0], std::vector<uint8_t>(48, 0)) << "nothing copied yet";
    // A plain byte comparison works because both sides are 4 pixels of 4 bytes wide, with the same
    // pitch of 16.
    EXPECT_EQ(0, std::memcmp(log.frames[1].data(), surface.pixels(), 48));
}

TEST_F(OffscreenConsoleTest, CopiesOnlyTheAreaClippedToBothSides)
{
    struct Case {
        const char* what;
        ConsoleArea source, destination;
        // Right and bottom are exclusive, so four zeros mean that nothing changes.
        int32_t left, top, right, bottom; // the console pixels that change
    };
    // The surface and the console are both 4 x 3. In "past the surface" the area (2, -1)-(6, 2) is
    // cut to (2, 0)-(4, 2). In "past the console" the destination (2, 2)-(5, 5) is cut to (2,
    // 2)-(4, 3), two pixels of the last row. An area wholly outside is no error and copies
    // nothing.
    const Case cases[] = {
        {"dirty rectangle", {1, 1, 3, 2}, {1, 1, 3, 2}, 1, 1, 3, 2},
        {"moved", {0, 0, 2, 2}, {2, 1, 4, 3}, 2, 1, 4, 3},
        {"past the surface", {2, -1, 6, 2}, {2, -1, 6, 2}, 2, 0, 4, 2},
        {"past the console", {0, 0, 3, 3}, {2, 2, 5, 5}, 2, 2, 4, 3},
        {"outside", {10, 10, 12, 12}, {10, 10, 12, 12}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FrameLog log;
        useOffscreenConsole(log.options());
        DisplayConsole console;
        openConsole(console, "t", 4, 3, Format16, 0);
        ConsoleSurface surface(4, 3, Format16);
        // The surface is all 0xFF and a new console all zero, so each pixel tells whether it was
        // copied.
        std::memset(lockSurface(surface), 0xFF, 4 * 3 * 2);
        unlockSurface(surface);
        copyToConsole(surface, console, c.source, c.destination);
        updateConsole(console);
        const std::vector<uint8_t>& frame = log.frames.at(0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                // A row is 4 * 2 = 8 bytes and a pixel 2, so this looks at the first byte of each
                // pixel.
                EXPECT_EQ(frame[size_t(y * 8 + x * 2)], inside ? 0xFF : 0) << c.what << " at " << x << "," << y;
            }
    }
    DisplayConsole console;
    openConsole(console, "t", 4, 3, Format16, 0);
    ConsoleSurface surface(4, 3, Format16);
    // The copy does not scale: source and destination must have the same size, here 2 x 2 against
    // 3 x 2.
    EXPECT_THROW(copyToConsole(surface, console, ConsoleArea(0, 0, 2, 2), ConsoleArea(0, 0, 3, 2)), DynamicError);
    ConsoleSurface other(4, 3, Format32);
    // Nor does it convert: a 32-bit surface cannot go to a 16-bit console.
    EXPECT_THROW(copyToConsole(other, console, ConsoleArea(0, 0, 4, 3), ConsoleArea(0, 0, 4, 3)), DynamicError);
}

TEST_F(OffscreenConsoleTest, ScriptedKeysArriveByFrameAndByTime)
{
    // At 1000 ticks a second, advancing the counter by 1 is one millisecond.
    useVirtualCounter(1000);
    FrameLog log;
    // The time key stands between two keys for frame 2 on purpose: while it is not yet due, it
    // must not hold back the 'A' behind it.
    useOffscreenConsole(log.options({{ScriptedKey::Clock::FrameNumber, 2, VirtualKey::Left},
                                     {ScriptedKey::Clock::Millisecond, 500, VirtualKey::Space},
                                     {ScriptedKey::Clock::FrameNumber, 2, 'A'}}));
    DisplayConsole console;
    openConsole(console, "t", 4, 4, Format16, 0);
    ConsoleKey key;
    EXPECT_FALSE(keyWaiting(console));
    EXPECT_THROW(readConsoleKey(console, key), DynamicError) << "the offscreen console cannot wait";
    updateConsole(console);
    // One update and 499 ms have passed, so neither the frame keys nor the time key is due.
    advanceVirtualCounter(499);
    EXPECT_FALSE(keyWaiting(console));
    // The second update makes the keys for frame 2 due; they are then read in the order of the
    // script.
    updateConsole(console);
    ASSERT_TRUE(keyWaiting(console));
    readConsoleKey(console, key);
    EXPECT_EQ(key.code, VirtualKey::Left);
    EXPECT_FALSE(key.alt || key.shift || key.control);
    readConsoleKey(console, key);
    EXPECT_EQ(key.code, 'A');
    EXPECT_FALSE(keyWaiting(console));
    // The clock reaches 500 ms, and the key comes due without another update.
    advanceVirtualCounter(1);
    ASSERT_TRUE(keyWaiting(console));
    readConsoleKey(console, key);
    EXPECT_EQ(key.code, VirtualKey::Space);
    EXPECT_FALSE(keyWaiting(console));
}

TEST_F(OffscreenConsoleTest, AfterTheWindowClosesEveryReadIsEscape)
{
    FrameLog log;
    useOffscreenConsole(log.options({{ScriptedKey::Clock::FrameNumber, 0, 'X'},
                                     {ScriptedKey::Clock::FrameNumber, 1, ScriptedKey::CloseWindow}}));
    DisplayConsole console;
    openConsole(console, "t", 4, 4, Format16, 0);
    ConsoleKey key;
    // A key for frame 0 is due before the first update, so this read has something to return.
    readConsoleKey(console, key);
    EXPECT_EQ(key.code, 'X');
    updateConsole(console);
    // Reading does not use up the closing: a key is waiting each time, and it is Escape again.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(keyWaiting(console));
        readConsoleKey(console, key);
        EXPECT_EQ(key.code, VirtualKey::Escape);
    }
}

TEST_F(OffscreenConsoleTest, FailureHookThrowsAtTheChosenUpdate)
{
    FrameLog log;
    OffscreenOptions options = log.options();
    // Updates count from 0, so the first one passes and the second throws.
    options.failAtUpdate = 1;
    useOffscreenConsole(options);
    DisplayConsole console;
    openConsole(console, "t", 4, 4, Format16, 0);
    EXPECT_NO_THROW(updateConsole(console));
    EXPECT_THROW(updateConsole(console), DynamicError);
}

// Without a display SDL settles for a windowless driver; the window console
// refuses it with a message that says what to do.
TEST(WindowConsoleTest, WindowlessDriversMeanNoDisplay)
{
    for (const char* driver : {"offscreen", "dummy"}) {
        Morvu::test::setEnvironment("SDL_VIDEODRIVER", driver);
        DisplayConsole console;
        // Caught by hand instead of with EXPECT_THROW, because the message is checked too.
        try {
            openConsole(console, "Ulvane Party Intro", 640, 480, Format16, 0);
            ADD_FAILURE() << driver << " opened a window";
        } catch (const DynamicError& e) {
            const std::string message = e.message();
            EXPECT_NE(message.find("no display"), std::string::npos) << message;
            EXPECT_NE(message.find("ulvane-capture"), std::string::npos) << message;
        }
        // A failed open leaves nothing behind: the console stays closed and no window is
        // registered as the foreground one.
        EXPECT_FALSE(console.isOpen());
        EXPECT_EQ(foregroundWindow(), nullptr);
    }
    // The environment belongs to the whole process, so the driver must not stay set for later
    // tests.
    Morvu::test::unsetEnvironment("SDL_VIDEODRIVER");
}

TEST(KeysTest, SdlKeysBecomeVirtualKeyCodes)
{
    // SDL key codes: printable keys are their character; the others are USB
    // HID usage ids with bit 30 set.
    constexpr int32_t hid = 1 << 30;
    // Letters give the code of their capital, and '-' has a code that is not its character. Keypad
    // keys need care: the HID ids put 0 after 9, so 0x62 becomes 0x60 while 0x59 becomes 0x61, and
    // no single offset fits both. A modifier pressed alone gives 0, which means no key.
    const std::pair<int32_t, int32_t> cases[] = {
        {27, VirtualKey::Escape}, {' ', VirtualKey::Space},  {hid | 0x50, VirtualKey::Left},
        {hid | 0x52, VirtualKey::Up}, {hid | 0x4F, VirtualKey::Right}, {hid | 0x51, VirtualKey::Down},
        {'a', 'A'},               {'z', 'Z'},                {'0', '0'},
        {'9', '9'},               {'\r', 13},                {hid | 0x3A, 0x70}, // F1
        {hid | 0x62, 0x60},       {hid | 0x59, 0x61},        {'-', 0xBD},        // keypad 0 and 1
        {hid | 0xE1, 0},          {hid | 0xE0, 0},           {hid | 0xE2, 0},    // shift, control, alt alone
    };
    for (const auto& [sdl, expected] : cases)
        EXPECT_EQ(virtualKeyFromSdl(sdl), expected) << std::hex << sdl;
}

TEST(KeysTest, FullScreenKeysToggleOncePerPressAndAreNeverDelivered)
{
    // The modifier values are SDL's bits. Left and right Alt have separate ones, and either must
    // work with Enter.
    constexpr int32_t f11 = (1 << 30) | 0x44, enter = '\r', keypadEnter = (1 << 30) | 0x58;
    constexpr uint16_t leftAlt = 0x0100, rightAlt = 0x0200, leftShift = 0x0001;
    struct Case {
        int32_t key;
        uint16_t modifiers;
        bool repeat;
        bool toggles;
        int32_t delivered;
    };
    // A held F11 or Alt+Enter repeats without toggling again, and the repeat is not delivered
    // either. Enter without Alt still arrives as 13, repeats included, and Alt with another key
    // leaves that key alone.
    const Case cases[] = {
        {f11, 0, false, true, 0},           {f11, leftShift, true, false, 0},
        {enter, leftAlt, false, true, 0},   {keypadEnter, rightAlt, false, true, 0},
        {enter, leftAlt, true, false, 0},   {enter, 0, false, false, 13},
        {enter, leftShift, true, false, 13}, {'a', leftAlt, false, false, 'A'},
    };
    for (const Case& c : cases) {
        const KeyAction action = keyAction(c.key, c.modifiers, c.repeat);
        EXPECT_EQ(action.toggleFullScreen, c.toggles) << std::hex << c.key << " " << c.modifiers;
        EXPECT_EQ(action.code, c.delivered) << std::hex << c.key << " " << c.modifiers;
    }
}

} // namespace
} // namespace platform
