/*
 * Translates SDL key codes to virtual-key codes, by arithmetic where both numberings run in
 * sequence and by a linear search of a table for the rest. keyAction stands in front and takes out
 * the full-screen keys before translation, so Enter is translated only when Alt is not held.
 */
#include "platform/Keys.h"

#include <SDL.h>

namespace platform {
namespace {

struct KeyPair {
    SDL_Keycode sdl;
    int32_t virtualKey;
};

// Keys with a fixed virtual-key code; letters, digits and function keys are
// ranges, handled below.
constexpr KeyPair fixedKeys[] = {
    {SDLK_BACKSPACE, 0x08},
    {SDLK_TAB, 0x09},
    {SDLK_RETURN, 0x0D},
    {SDLK_KP_ENTER, 0x0D},
    {SDLK_PAUSE, 0x13},
    {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B},
    {SDLK_SPACE, 0x20},
    {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},
    {SDLK_END, 0x23},
    {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},
    {SDLK_UP, 0x26},
    {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},
    {SDLK_PRINTSCREEN, 0x2C},
    {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},
    {SDLK_KP_MULTIPLY, 0x6A},
    {SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_MINUS, 0x6D},
    {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F},
    {SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, 0x91},
    {SDLK_SEMICOLON, 0xBA},  // OEM_1
    {SDLK_EQUALS, 0xBB},     // OEM_PLUS
    {SDLK_COMMA, 0xBC},      // OEM_COMMA
    {SDLK_MINUS, 0xBD},      // OEM_MINUS
    {SDLK_PERIOD, 0xBE},     // OEM_PERIOD
    {SDLK_SLASH, 0xBF},      // OEM_2
    {SDLK_BACKQUOTE, 0xC0},  // OEM_3
    {SDLK_LEFTBRACKET, 0xDB}, // OEM_4
    {SDLK_BACKSLASH, 0xDC},  // OEM_5
    {SDLK_RIGHTBRACKET, 0xDD}, // OEM_6
    {SDLK_QUOTE, 0xDE},      // OEM_7
};

} // namespace

int32_t virtualKeyFromSdl(int32_t sdlKeycode)
{
    const SDL_Keycode key = sdlKeycode;
    // SDL numbers letters by their lower-case character, virtual keys by the capital: SDLK_c
    // becomes 'C', 0x43.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    // F5 becomes 0x70 + 4 = 0x74. Keys from F13 up match nothing here or in the table and give 0.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 0x70 + (key - SDLK_F1);
    // SDL places keypad 0 after keypad 9, so it cannot join this range and has its own test below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 0x61 + (key - SDLK_KP_1); // NUMPAD1..NUMPAD9
    if (key == SDLK_KP_0)
        return 0x60;
    for (const KeyPair& pair : fixedKeys)
        if (pair.sdl == key)
            return pair.virtualKey;
    return 0;
}

KeyAction keyAction(int32_t sdlKeycode, uint16_t sdlModifiers, bool repeat)
{
    const bool enter = sdlKeycode == SDLK_RETURN || sdlKeycode == SDLK_KP_ENTER;
    // KMOD_ALT covers the left and right Alt keys. An auto-repeat also returns here, with no
    // toggle and code 0, so holding Alt+Enter does not leak Enter presses to the program.
    if (sdlKeycode == SDLK_F11 || (enter && (sdlModifiers & KMOD_ALT)))
        return KeyAction{!repeat, 0};
    return KeyAction{false, virtualKeyFromSdl(sdlKeycode)};
}

} // namespace platform
