#pragma once
// People for the party photos: articulated bodies in their clothes (Body.h)
// built from the tracer's shapes, with a round head that wears the person's
// portrait as its face, ears and a volume of hair, and the poses that the
// captions ask for.
#include "tools/assets/paint/People.h"
#include "tools/assets/photos/Tracer.h"

#include <cstdint>

namespace Morvu::assets {

// What the arms do.
enum class Arms {
    Down,
    Wave,        // the right hand raised, waving
    Cheer,       // both hands up
    Type,        // both hands forward on a keyboard
    ThumbsUp,    // the right fist forward, thumb up
    Microphone,  // the right hand at the chin
    Trophy,      // the right hand held high
    Camera,      // both hands at the face, holding a camera
    Reach,       // the right hand stretched forward
    Carry,       // both forearms forward, level, carrying something
    Offer,       // the right hand held out forward, holding something
    Mug,         // the right hand at the chest with a mug
    Point,       // the right arm pointing up and ahead
    NailBite,    // the right hand at the mouth
    Oath,        // the right hand raised to the side, palm out
    ArmAround,   // the left arm across the shoulders of whoever stands there
    CoverEars,   // both hands at the ears
    Folded,      // arms folded on a table, the head on them
    Slack,       // hanging loose, as when slumped in a chair
    Tucked,      // inside a sleeping bag: not modelled
};

enum class Legs { Stand, Sit, Crouch, Step, None };

struct Pose {
    Vec3 pelvis;         // world position of the middle of the hips
    float facing = 0.0f; // yaw: 0 faces +z, pi/2 faces +x
    float lean = 0.0f;   // forward bend of the torso, radians
    float sway = 0.0f;   // sideways tilt of the torso, radians, to the right
    float headYaw = 0.0f, headPitch = 0.0f, headRoll = 0.0f; // relative to the torso; pitch > 0 looks up
    Arms arms = Arms::Down;
    // The arms swap roles: the left one waves, holds and points, the right
    // one goes round a neighbour (whose side is then the right).
    bool leftHanded = false;
    Legs legs = Legs::Stand;
};

// Pelvis heights that put the feet on the floor or the seat on a chair.
inline constexpr float StandingPelvis = 0.95f;
inline constexpr float SeatedPelvis = 0.55f;

// How someone looks, with what the portrait does not show.
struct Person {
    paint::Look look;
    int paintingIndex;  // attendee index, or -1 - n for the n-th stock look
    paint::Rgb trousers;
    paint::Rgb shoes;
};

Person attendee(int index);
// One of a fixed set of stand-in party-goers, chosen by a number.
Person extra(uint32_t choice);

// Where the person ended up: the head's centre, the face's radius and the
// hands, for props and for the layout checks.
struct Placed {
    Vec3 head;
    float headRadius;
    Vec3 hand[2]; // right, left
    Vec3 handForward[2];
    Vec3 forward; // of the torso
};

Placed addPerson(trace::Scene& scene, const Person& person, const Pose& pose);

} // namespace Morvu::assets
