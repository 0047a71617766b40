#pragma once
// Base names of the textures the scenes use (painted in textures/).
namespace Morvu::assets::maps {

inline constexpr const char* ChromeDark = "maps/chrome";      // reflection, opening
inline constexpr const char* ChromeLight = "maps/chromelight"; // reflection, main section
inline constexpr const char* GemEnv = "maps/gemenv";           // reflection, faceted gem
inline constexpr const char* Gyro = "maps/gyro";               // ring band with ticks
inline constexpr const char* SignFace = "maps/signface";       // the sign's board
inline constexpr const char* AmberArc = "maps/amberarc";       // amber tube
inline constexpr const char* Wall = "maps/wall";               // the room's walls
inline constexpr const char* Floor = "maps/floor";             // the room's floor
inline constexpr const char* Medallion = "maps/medallion";     // the disc behind the sign
inline constexpr const char* Crate = "maps/crate";             // small cubes
inline constexpr const char* Pedestal = "maps/pedestal";       // column under the gem

} // namespace Morvu::assets::maps
