#pragma once
// Stylised head-and-shoulders portraits of the attendees on a soft card.
#include "tools/assets/paint/Canvas.h"
#include "tools/assets/paint/People.h"

#include <cstdint>

namespace Morvu::assets {

inline constexpr int PortraitWidth = 120;
inline constexpr int PortraitHeight = 150;

// How a person is drawn. The head's centre is at (60, 68) in the painter's
// units (the portrait's pixels); the head is 60 units tall.
struct PersonView {
    bool fromBehind = false;
    float bodyEnd = float(PortraitHeight); // where the torso stops
};
inline constexpr float PersonHeadX = 60.0f;
inline constexpr float PersonHeadY = 68.0f;

// Paints the person with the canvas's current transform; on a transparent
// canvas the result can be laid into a photo.
void paintPerson(paint::Canvas& canvas, const paint::Look& look, uint64_t seed, const PersonView& view);

// The seed varies the small things (face shape, print, strands) so that two
// people with similar looks still differ.
paint::Canvas paintPortrait(const paint::Look& look, uint64_t seed);

} // namespace Morvu::assets
