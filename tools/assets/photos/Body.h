#pragma once
// The body of a person in the party photos, below the head: a torso with
// sloping shoulders and the collar of its top, arms in sleeves with hands
// that have a thumb, legs in trousers and shoes, all of tapered capsules
// and balls, in the clothes' own materials.
#include "tools/assets/paint/People.h"
#include "tools/assets/photos/Tracer.h"

namespace Morvu::assets::body {

// An orthonormal frame: right, up and forward of a body part.
struct Frame {
    Vec3 right, up, forward;
    Vec3 along(Vec3 d) const { return right * d.x + up * d.y + forward * d.z; }
};

Frame turned(float yaw);
// Rotates the frame about its own right axis (bending forward for angle > 0).
Frame bent(const Frame& f, float angle);
// Rotates the frame about its own forward axis (tilting to the right).
Frame tilted(const Frame& f, float angle);
// Rotates the frame about its own up axis (turning to the right).
Frame yawed(const Frame& f, float angle);

// The materials of one person's clothes and skin.
struct Outfit {
    paint::Top top;
    int skin;
    int torso;     // the top's front and back, with its print or pattern
    int cloth;     // the top's plain cloth: sleeves, shoulders, collar
    int trim;      // ribbing and bands: cuffs, hems, a crew neck
    int trousers;
    int seat;      // the trousers' plain cloth round the hips
    int shoes, soles;
    int accent;    // drawstrings, buttons
};

// Clothes for the look, with trousers and shoes of the given colours.
Outfit dress(trace::Scene& scene, const paint::Look& look, paint::Rgb trousers, paint::Rgb shoes);

// The torso from the hips to the base of the neck, its shoulders and
// collar; shoulder[] gets the shoulder joints (right, left).
void torso(trace::Scene& scene, const Outfit& outfit, Vec3 pelvis, const Frame& frame, Vec3 neckBase,
           Vec3 shoulder[2]);

// How a hand holds itself.
enum class Grip { Open, Fist, ThumbUp, Point };

// An arm from the shoulder joint along the two directions (unit) of its
// upper arm and forearm; palm is the direction the palm faces. side 0 is
// the right arm. Returns the middle of the hand.
Vec3 arm(trace::Scene& scene, const Outfit& outfit, Vec3 shoulder, Vec3 upper, Vec3 fore, Vec3 palm, int side,
         Grip grip);

// A leg from the hip joint along thigh and shin (unit), the foot pointing
// forward.
void leg(trace::Scene& scene, const Outfit& outfit, Vec3 hip, Vec3 thigh, Vec3 shin, const Frame& hips);

} // namespace Morvu::assets::body
