#pragma once
// The party's own tables: who came, who made the intro, and the photo gallery
// with its captions. Both the intro and the data generator read them from here,
// so a photo file name or an attendee can never differ between the two.
#include <array>
#include <cstdint>

namespace Morvu {

struct Attendee {
    const char* name;
    int32_t nameX; // x of the name on the back buffer, pixels
};

struct Credit {
    const char* label; // drawn directly before the name, no space between
    const char* name;
};

inline constexpr int AttendeeCount = 19;
inline constexpr int CreditCount = 6;
inline constexpr int PhotoCount = 30;
// Captions are kept in slots of this many bytes, NUL included.
inline constexpr int CaptionSlotSize = 300;

// Entry i is shown with the portrait "Sprites/Persoul_%02i" of i + 1.
extern const std::array<Attendee, AttendeeCount> attendees;
// In panel order: code, graphics, scenes, photos, design, music.
extern const std::array<Credit, CreditCount> credits;
// "Photos/<name>.jpg", opened by full name; caption i belongs to photo i.
extern const std::array<const char*, PhotoCount> photoFiles;
extern const std::array<const char*, PhotoCount> photoCaptions;

} // namespace Morvu
