#pragma once
// The keyboard numbering the console delivers: Windows virtual-key codes.
#include <cstdint>

namespace platform {

namespace VirtualKey {
inline constexpr int32_t Escape = 27;
inline constexpr int32_t Space = 32;
inline constexpr int32_t Left = 37;
inline constexpr int32_t Up = 38;
inline constexpr int32_t Right = 39;
inline constexpr int32_t Down = 40;
} // namespace VirtualKey

// The virtual-key code of an SDL key code (SDL_Keycode); 0 for keys that the
// console does not deliver, which include the modifiers on their own (they
// arrive as the flags of the next key).
int32_t virtualKeyFromSdl(int32_t sdlKeycode);

// What the window does with one key press. F11 and Alt+Enter toggle full
// screen (once per press, not on auto-repeat) and never reach the program;
// other keys arrive as their virtual-key code, or not at all when it is 0.
struct KeyAction {
    bool toggleFullScreen = false;
    int32_t code = 0;
};
KeyAction keyAction(int32_t sdlKeycode, uint16_t sdlModifiers, bool repeat);

} // namespace platform
