#pragma once
// The party photos: a hall full of tables, screens and people, seen from a
// chosen viewpoint at a chosen hour, lit by the camera's flash and the
// hall's own lights, and developed like a compact camera's picture.
#include "tools/assets/paint/Canvas.h"
#include "tools/assets/photos/Figure.h"
#include "tools/assets/photos/Screens.h"

#include <cstdint>
#include <vector>

namespace Morvu::assets {

inline constexpr int PhotoWidth = 640;
inline constexpr int PhotoHeight = 480;

enum class ShotKind {
    Group,     // a few people posing close to the camera, hall behind them
    Hall,      // the whole hall from up high
    Row,       // along a row of tables, the people shown at their seats
    BigScreen, // the crowd in front of the projection screen
    Stage,     // someone on the stage
    Desk,      // close to one seat: its screen, its clutter and its owner
    Cables,    // the floor under the tables
    Sleeping,  // someone asleep
};

enum class Hour { Evening, Night, Late, Dawn };

// What the Desk shot is about.
enum class DeskThing { Code, Pizza, Lights };

// Where a Row shot is taken from: the walkway behind the seats, a chair in
// the middle aisle (looking down the walkway), or the walkway right behind
// the people, who turn round on their chairs for the picture.
enum class RowView { Walkway, FromAisle, TurnedRound };

// Something the first person holds (the arms say how).
enum class Prop { None, Trophy, Microphone, Toaster };

struct Shot {
    ShotKind kind;
    Hour hour;
    std::vector<int> people; // attendees in the picture, by index
    uint32_t seed;
    float angle = 0.0f;      // -1..1: where the photographer stands
    BigShow bigShow = BigShow::Idle;
    DeskThing desk = DeskThing::Code;
    bool dateStamp = false;  // the orange date of one of the cameras
    RowView rowView = RowView::Walkway;
    bool speakers = false;   // a pair of speakers on the first person's table
    Prop prop = Prop::None;
    // What each person of the picture does with their arms, in the order of
    // people; those not given keep their shot kind's habit.
    std::vector<Arms> arms = {};
};

paint::Canvas paintPhoto(const Shot& shot);

// Where the faces of the people in the picture land: pixel centre and
// radius of each head, in the order of the shot's people.
struct FaceOnPhoto {
    float x, y, radius;
};
std::vector<FaceOnPhoto> facesOnPhoto(const Shot& shot);

} // namespace Morvu::assets
