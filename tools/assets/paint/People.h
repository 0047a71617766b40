#pragma once
// How each attendee looks, shared by their portrait and by the figures that
// stand for them in the party photos, so people are recognisable in both.
#include "app/PartyData.h"
#include "tools/assets/paint/Canvas.h"

#include <array>

namespace Morvu::paint {

enum class HairStyle { Short, Long, Bob, Curly, Bun, Ponytail, Spiky, Bald, Mohawk, Afro, SidePart };
enum class Top { TShirt, Hoodie, Shirt, Sweater, Jacket };
enum class Glasses { None, Round, Square };
enum class Beard { None, Stubble, Full, Moustache, Goatee };
enum class Mouth { Smile, Grin, Laugh, Smirk };

struct Look {
    Rgb skin;
    Rgb hair;
    HairStyle hairStyle;
    Rgb eyes;
    Glasses glasses;
    Beard beard;
    Top top;
    Rgb clothes;
    Mouth mouth;
    bool lashes;     // darker, longer lashes and coloured lips
    bool headphones;
    bool cap;
    bool earrings;
    bool freckles;
    Rgb background;  // the portrait's card colour
};

// Entry i belongs to attendees[i].
extern const std::array<Look, AttendeeCount> looks;

} // namespace Morvu::paint
