/*
 * Turns a Person and a Pose into shapes in a trace scene and reports where the head and hands
 * ended up. attendee() and extra() choose the look, the clothes and an index into the head
 * paintings. addPerson() then works upwards from the pelvis, through legs, torso and arms to the
 * head and its hair, each part placed in a frame derived from the one below it. The pose tables
 * give directions for the right side, which are mirrored for the left. The head paintings sit in
 * function-level statics shared by all the people, and the face textures keep pointers into them.
 */
#include "tools/assets/photos/Figure.h"

#include "tools/assets/paint/Random.h"
#include "tools/assets/photos/Body.h"
#include "tools/assets/photos/Screens.h"
#include "tools/assets/portraits/PortraitPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace Morvu::assets {

using namespace paint;
using trace::Material;
using trace::Scene;

namespace {

// --- the faces: each person's portrait, painted once, front and back -------------

constexpr int StockLooks = 16;
// Half axes of the head's ellipsoid in metres. The hair shapes in hairVolume() are sized by hand
// against these: the plain cap is 0.09 across where the head is 0.084. A larger head here needs
// larger hair there, or the skin comes through.
constexpr float HeadHalfWidth = 0.084f, HeadHalfHeight = 0.115f, HeadHalfDepth = 0.098f;
// Portrait units across the head's half width and half height on the
// sphere the face is projected onto.
constexpr float FaceUnitsX = 24.5f, FaceUnitsY = 34.0f;

struct HeadPainting {
    Canvas front, back;
    float scale; // canvas pixels per portrait unit
};

// Paints the same look twice with the same seed, from the front and from behind. The scale goes
// into both the canvas size and the transform, so portrait coordinates mean the same at any scale
// and sample() only has to multiply by it.
HeadPainting paintHead(const Look& look, uint64_t seed, float scale)
{
    HeadPainting painting{Canvas::transparent(int(PortraitWidth * scale), int(PortraitHeight * scale)),
                          Canvas::transparent(int(PortraitWidth * scale), int(PortraitHeight * scale)), scale};
    PersonView view;
    // The face texture reaches FaceUnitsY = 34 units below the head's middle, so stopping the
    // painting at 40 still covers the whole chin.
    view.bodyEnd = PersonHeadY + 40.0f; // the body is modelled, not painted
    painting.front.setTransform(scale, 0.0f, 0.0f);
    paintPerson(painting.front, look, seed, view);
    view.fromBehind = true;
    painting.back.setTransform(scale, 0.0f, 0.0f);
    paintPerson(painting.back, look, seed, view);
    return painting;
}

// Builds the n-th stock look from a generator seeded by n alone, so the same n gives the same look
// on every call. headPainting() and extra() both depend on this. The draws follow one another, so
// adding, removing or reordering one changes the later features of the stock people.
Look stockLook(uint32_t n)
{
    Random random(n * 7717u + 3u);
    static const Rgb skins[] = {hex(0xf3d2bc), hex(0xeebf9c), hex(0xd9a27a), hex(0xc28660),
                                hex(0xa0673f), hex(0x7a4a2e), hex(0xf6dcc8), hex(0xe0b08a)};
    static const Rgb hairs[] = {hex(0x1c1412), hex(0x3b2518), hex(0x5a3a22), hex(0x8a5a2b),
                                hex(0xc89a50), hex(0x2a2020), hex(0x9a4a28), hex(0x6a6a70)};
    static const Rgb clothes[] = {hex(0x2a2a30), hex(0x3d5a8a), hex(0x8a2a2a), hex(0x2e6b4a), hex(0x6c7a89),
                                  hex(0xd8d8d0), hex(0x1f1f24), hex(0x7b4fa0), hex(0xc0802a), hex(0x305050)};
    static const HairStyle styles[] = {HairStyle::Short, HairStyle::Short, HairStyle::Long, HairStyle::Bob,
                                       HairStyle::Curly, HairStyle::Ponytail, HairStyle::SidePart,
                                       HairStyle::Bald, HairStyle::Spiky, HairStyle::Short};
    Look look{};
    // The bounds given to below() repeat the lengths of the arrays above and have to change with
    // them. HairStyle::Short stands in its list three times, which makes it three times as likely
    // as the other styles.
    look.skin = skins[random.below(8)];
    look.hair = hairs[random.below(8)];
    look.hairStyle = styles[random.below(10)];
    look.eyes = hex(0x3a2616);
    // The second draw happens only if the first succeeds, so round and square glasses each come up
    // one time in eight. In the same way stubble is drawn after a full beard has failed: 0.8 *
    // 0.15 makes 12 in 100.
    look.glasses = random.chance(0.25f) ? (random.chance(0.5f) ? Glasses::Round : Glasses::Square) : Glasses::None;
    look.beard = random.chance(0.2f) ? Beard::Full : (random.chance(0.15f) ? Beard::Stubble : Beard::None);
    look.top = Top(random.below(5));
    look.clothes = clothes[random.below(10)];
    look.mouth = Mouth(random.below(4));
    look.lashes = random.chance(0.3f);
    look.headphones = random.chance(0.15f);
    return look;
}

// Painted on first use, shared by every photo (the paintings depend only on
// the looks, so the threads that ask first make no difference).
const HeadPainting& headPainting(int paintingIndex)
{
    // The language runs such an initialiser once, while other threads that arrive wait for it. The
    // paintings are never replaced afterwards, so references to them hold until the program ends.
    // The first call fills both arrays, whichever kind of index it asks for.
    static const std::array<std::unique_ptr<HeadPainting>, AttendeeCount> attendees = [] {
        std::array<std::unique_ptr<HeadPainting>, AttendeeCount> heads;
        for (int i = 0; i < AttendeeCount; ++i)
            heads[size_t(i)] = std::make_unique<HeadPainting>(paintHead(looks[size_t(i)], uint64_t(i + 1) * 7919u, 2.0f));
        return heads;
    }();
    static const std::array<std::unique_ptr<HeadPainting>, StockLooks> stock = [] {
        std::array<std::unique_ptr<HeadPainting>, StockLooks> heads;
        for (int i = 0; i < StockLooks; ++i)
            heads[size_t(i)] = std::make_unique<HeadPainting>(paintHead(stockLook(uint32_t(i)), uint64_t(i) * 104729u + 11u, 1.0f));
        return heads;
    }();
    // Indices from 0 up are attendees and negative ones are stock looks: -1 is stock 0 and -16 is
    // stock 15. The index must lie between -StockLooks and AttendeeCount - 1.
    return paintingIndex >= 0 ? *attendees[size_t(paintingIndex)] : *stock[size_t(-1 - paintingIndex)];
}

// Premultiplied colour and coverage of the painting at portrait units (x, y).
Rgb sample(const Canvas& canvas, float scale, float x, float y, float& alpha)
{
    // Pixel centres lie at half coordinates, hence the - 0.5. At scale 2, x = 10 gives 19.5, an
    // equal blend of columns 19 and 20. Points outside the canvas take the colour of its edge.
    const float fx = std::clamp(x * scale - 0.5f, 0.0f, float(canvas.width() - 1));
    const float fy = std::clamp(y * scale - 0.5f, 0.0f, float(canvas.height() - 1));
    const int x0 = int(fx), y0 = int(fy);
    // On the last column or row the neighbour is the pixel itself, so the read stays inside the
    // canvas.
    const int x1 = std::min(x0 + 1, canvas.width() - 1), y1 = std::min(y0 + 1, canvas.height() - 1);
    const float tx = fx - float(x0), ty = fy - float(y0);
    const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
    alpha = canvas.alphaAt(x0, y0) * w00 + canvas.alphaAt(x1, y0) * w10 + canvas.alphaAt(x0, y1) * w01 +
            canvas.alphaAt(x1, y1) * w11;
    return canvas.at(x0, y0) * w00 + canvas.at(x1, y0) * w10 + canvas.at(x0, y1) * w01 + canvas.at(x1, y1) * w11;
}

// The head's surface: the portrait projected from the front onto the front
// half, the painting of the back of the head onto the back half, hair or
// skin where neither has paint.
std::function<Rgb(Vec3)> faceTexture(const Person& person)
{
    // The returned function outlives this call, so it holds a copy of the look and a pointer to a
    // painting that is never freed, and no reference to person.
    const HeadPainting* painting = &headPainting(person.paintingIndex);
    const Look look = person.look;
    return [painting, look](Vec3 p) {
        const bool bald = look.hairStyle == HairStyle::Bald || look.hairStyle == HairStyle::Mohawk;
        const Rgb base = p.y > 0.3f && !bald ? look.hair : look.skin;
        // Portrait y runs downwards while p.y runs upwards, so the crown at p.y = 1 reads 34 units
        // above PersonHeadY.
        const float y = PersonHeadY - p.y * FaceUnitsY;
        float frontAlpha = 0.0f, backAlpha = 0.0f;
        const Rgb front = sample(painting->front, painting->scale, PersonHeadX + p.x * FaceUnitsX, y, frontAlpha);
        // Seen from behind, the person's left and right change places on the canvas, so x is
        // subtracted here where the front adds it.
        const Rgb back = sample(painting->back, painting->scale, PersonHeadX - p.x * FaceUnitsX, y, backAlpha);
        // The samples are premultiplied, so they are added as they are and the base fills just the
        // uncovered share. The alpha is capped at 1 so that rounding in the blend cannot make that
        // share negative.
        const Rgb frontColour = front + base * (1.0f - std::min(frontAlpha, 1.0f));
        const Rgb backColour = back + base * (1.0f - std::min(backAlpha, 1.0f));
        // Front and back blend over a band round the ears instead of meeting in a hard seam:
        // wholly back at p.z below about -0.23, half and half at 0, wholly front above 0.23.
        const float t = std::clamp(0.5f + p.z * 2.2f, 0.0f, 1.0f);
        return mix(backColour, frontColour, t);
    };
}

// Hair with a little of its strands' light and dark.
std::function<Rgb(Vec3)> hairTexture(Rgb hair)
{
    return [hair](Vec3 p) {
        // The inner sine bends the strands so that they don't run as straight bands. The result
        // scales the hair colour between 0.65 and 1.05.
        const float strands = std::sin(p.x * 40.0f + p.z * 23.0f + std::sin(p.y * 9.0f) * 2.0f);
        return hair * (0.85f + 0.2f * strands);
    };
}

// --- the body ------------------------------------------------------------------------

using body::Frame;
using body::Grip;

// Maps a direction written for the right side to the given side by flipping x. It belongs before
// Frame::along(), while x still means outwards from the body.
Vec3 mirrored(Vec3 d, int side) { return {side == 0 ? d.x : -d.x, d.y, d.z}; }

// An arm in the torso's frame, for the right arm: x outwards, y up, z
// forward (the left arm mirrors x): the directions of the upper arm and of
// the forearm, the way the palm faces, and how the hand holds itself.
struct ArmShape {
    Vec3 upper, fore, palm;
    Grip grip = Grip::Open;
};

// Gives the shape for one arm. The vectors are not unit length, just directions: addPerson()
// mirrors and normalises them before body::arm() gets them. One-handed poses return the hanging
// arm for the other side. The side here is the role in the pose, which addPerson() swaps for
// left-handed people.
ArmShape armShape(Arms arms, int side)
{
    const bool right = side == 0;
    const ArmShape down{{0.12f, -1.0f, 0.02f}, {0.06f, -1.0f, 0.12f}, {-1.0f, 0.0f, 0.15f}};
    switch (arms) {
    case Arms::Wave: return right ? ArmShape{{0.85f, 0.4f, 0.15f}, {0.25f, 1.0f, 0.1f}, {0, 0, 1}} : down;
    case Arms::Cheer: return {{0.45f, 0.9f, 0.15f}, {0.15f, 1.0f, 0.15f}, {-0.3f, 0.0f, 1.0f}};
    case Arms::Type: return {{0.12f, -0.9f, 0.4f}, {-0.2f, -0.1f, 1.0f}, {0, -1, 0}};
    case Arms::ThumbsUp:
        return right ? ArmShape{{0.2f, -0.55f, 0.7f}, {0.0f, 0.9f, 0.5f}, {-1, 0, 0}, Grip::ThumbUp} : down;
    case Arms::Microphone:
    case Arms::NailBite:
        return right ? ArmShape{{0.2f, -0.85f, 0.35f}, {-0.45f, 0.85f, 0.35f}, {-0.6f, 0.0f, -0.8f}, Grip::Fist} : down;
    case Arms::Trophy: return right ? ArmShape{{0.35f, 0.95f, 0.2f}, {0.0f, 1.0f, 0.1f}, {-1, 0, 0}, Grip::Fist} : down;
    case Arms::Camera: return {{0.3f, -0.55f, 0.75f}, {-0.55f, 0.6f, 0.55f}, {-1, 0, 0}, Grip::Fist};
    case Arms::Reach: return right ? ArmShape{{0.15f, 0.25f, 1.0f}, {0.0f, 0.25f, 1.0f}, {0, -1, 0}} : down;
    case Arms::Carry: return {{0.15f, -0.9f, 0.35f}, {-0.15f, 0.05f, 1.0f}, {0, 1, 0}};
    case Arms::Offer: return right ? ArmShape{{0.15f, -0.45f, 0.9f}, {-0.1f, 0.1f, 1.0f}, {0, 1, 0}} : down;
    // The free arm borrows the loose shape of Slack. The call goes one level deep, since Slack
    // returns its shape directly.
    case Arms::Mug:
        return right ? ArmShape{{0.1f, -0.95f, 0.3f}, {-0.25f, 0.55f, 0.8f}, {-1, 0, 0}, Grip::Fist}
                     : armShape(Arms::Slack, side);
    case Arms::Point: return right ? ArmShape{{0.5f, 0.55f, 0.7f}, {0.4f, 0.5f, 0.75f}, {0, -1, 0}, Grip::Point} : down;
    case Arms::Oath: return right ? ArmShape{{0.9f, 0.0f, 0.25f}, {0.0f, 1.0f, 0.15f}, {0, 0, 1}} : down;
    case Arms::ArmAround: // the inner arm, its hand on the neighbour's shoulder
        return right ? down : ArmShape{{1.0f, 0.3f, -0.15f}, {1.0f, -0.2f, -0.2f}, {0, -1, 0}};
    case Arms::CoverEars: return {{0.6f, -0.15f, 0.3f}, {-0.35f, 0.9f, -0.1f}, {-1, 0, 0}};
    case Arms::Folded: return {{0.35f, -0.35f, 0.85f}, {-0.9f, 0.0f, 0.35f}, {0, -1, 0}};
    case Arms::Slack: return {{0.15f, -1.0f, 0.2f}, {0.05f, -0.8f, 0.6f}, {-1.0f, 0.0f, 0.2f}};
    case Arms::Down:
    default:
        return down;
    }
}

struct LegShape {
    Vec3 thigh, shin;
};

// Thigh and shin directions in the hips' frame, x outwards, mirrored and normalised by addPerson()
// as for the arms. Step is the one stance that differs by side, with the right thigh forward and
// the left one back.
LegShape legShape(Legs legs, int side)
{
    switch (legs) {
    case Legs::Sit: return {{0.1f, -0.08f, 1.0f}, {0.03f, -1.0f, 0.12f}};
    case Legs::Crouch: return {{0.3f, 0.25f, 1.0f}, {0.0f, -1.0f, -0.25f}};
    case Legs::Step: return side == 0 ? LegShape{{0.05f, -1.0f, 0.3f}, {0.0f, -1.0f, -0.05f}}
                                      : LegShape{{0.05f, -1.0f, -0.2f}, {0.0f, -1.0f, -0.35f}};
    case Legs::Stand:
    default:
        return {{0.06f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    }
}

// The hair's volume over the head, in the head's frame (x right, y up, z
// forward, metres from its centre): a cap over the crown and the back that
// leaves the face free, and what each style adds to it.
void hairVolume(Scene& scene, HairStyle style, Vec3 centre, const Frame& head, int hair)
{
    auto in = [&](Vec3 local) { return centre + head.along(local); };
    auto blob = [&](Vec3 local, Vec3 radii) { scene.ellipsoid(in(local), head.right, head.up, head.forward, radii, hair); };
    // The cap is shifted up and back to leave the face free. Its front ends at 0.098 - 0.022 =
    // 0.076, behind the head's 0.098, while its top at 0.128 and its back at 0.12 stand proud of
    // the head.
    const Vec3 cap{0.0f, 0.018f, -0.022f};
    const Vec3 capRadii{0.09f, 0.11f, 0.098f};
    switch (style) {
    case HairStyle::Bald:
        return;
    case HairStyle::Mohawk:
        scene.capsule(in({0, 0.115f, 0.05f}), in({0, 0.1f, -0.08f}), 0.04f, hair, head.right, 0.4f);
        return;
    case HairStyle::Long:
        blob(cap, capRadii);
        blob({0, -0.06f, -0.03f}, {0.097f, 0.15f, 0.082f});
        return;
    case HairStyle::Bob:
        blob({0, 0.0f, -0.015f}, {0.095f, 0.112f, 0.092f});
        blob(cap, {0.092f, 0.107f, 0.098f});
        return;
    case HairStyle::Afro:
        blob({0, 0.045f, -0.035f}, {0.135f, 0.13f, 0.115f});
        return;
    case HairStyle::Curly:
        blob({0, 0.04f, -0.025f}, {0.098f, 0.105f, 0.098f});
        for (int i = 0; i < 6; ++i) {
            // Six steps of 1.05 radians make 6.3, just about a full turn, so the curls close into
            // a ring round the crown.
            const float a = float(i) * 1.05f;
            scene.sphere(in({0.07f * std::cos(a), 0.09f + 0.02f * std::sin(a * 2.0f), -0.03f + 0.06f * std::sin(a)}),
                         0.04f, hair);
        }
        return;
    case HairStyle::Bun:
        blob(cap, {0.089f, 0.102f, 0.097f});
        scene.sphere(in({0, 0.1f, -0.06f}), 0.045f, hair);
        return;
    case HairStyle::Ponytail:
        blob(cap, {0.089f, 0.102f, 0.097f});
        scene.taper(in({0, 0.03f, -0.1f}), in({0, -0.15f, -0.12f}), 0.03f, 0.018f, hair);
        return;
    case HairStyle::Spiky:
        blob(cap, capRadii);
        for (int i = 0; i < 7; ++i) {
            // The angle runs from -1.2 to 1.2 across the head. Each tip moves further to the side
            // its root is on, so the spikes fan out, and every second one leans forward instead of
            // back.
            const float a = (float(i) - 3.0f) * 0.4f;
            const Vec3 root{0.05f * std::sin(a), 0.1f, -0.02f - 0.02f * std::cos(a * 2.0f)};
            const Vec3 tip = root + Vec3{0.05f * std::sin(a), 0.055f, float(i % 2) * 0.03f - 0.01f};
            scene.taper(in(root), in(tip), 0.022f, 0.004f, hair);
        }
        return;
    case HairStyle::SidePart:
        blob(cap, capRadii);
        blob({-0.035f, 0.075f, 0.01f}, {0.06f, 0.045f, 0.075f}); // the swept side
        return;
    case HairStyle::Short:
    default:
        blob(cap, capRadii);
        return;
    }
}

} // namespace

// The index must be valid for looks. Trousers repeat after five people and shoes after four
// (indices 0 to 3 give shoes 1, 0, 3, 2), so a pairing comes back only after twenty.
Person attendee(int index)
{
    static const Rgb jeans[] = {hex(0x2a3450), hex(0x33405e), hex(0x1e1e24), hex(0x4a4a44), hex(0x3a3026)};
    static const Rgb shoes[] = {hex(0x18181a), hex(0xe8e8e4), hex(0x5a3a22), hex(0x303a60)};
    return {looks[size_t(index)], index, jeans[size_t(index) % 5], shoes[size_t(index * 3 + 1) % 4]};
}

Person extra(uint32_t choice)
{
    static const Rgb jeans[] = {hex(0x2a3450), hex(0x33405e), hex(0x1e1e24), hex(0x4a4a44), hex(0x3a3026),
                                hex(0x3c5a80), hex(0x5a5040)};
    static const Rgb shoes[] = {hex(0x18181a), hex(0xe8e8e4), hex(0x5a3a22), hex(0x303a60), hex(0x8a2020)};
    // Party clothes: band shirts in black and grey, and the colours of
    // hoodies and shirts, so that the same painted faces come in many
    // outfits; no white, which the flash burns out on whoever stands close.
    static const Rgb clothes[] = {hex(0x1f1f24), hex(0x2a2a30), hex(0x3d5a8a), hex(0x8a2a2a), hex(0x2e6b4a),
                                  hex(0x6c7a89), hex(0x7a5a40), hex(0x7b4fa0), hex(0xc0802a), hex(0x305050),
                                  hex(0xc83c4c), hex(0x2f7fbf), hex(0xd9a62e), hex(0x3f9f7f), hex(0xe07a3a),
                                  hex(0x9a9aa2), hex(0x5a3a6a), hex(0x4a6a2a)};
    const uint32_t n = choice % uint32_t(StockLooks);
    Look look = stockLook(n);
    // One hash is split like a number with mixed digits: 18 colours, 5 tops, 7 trousers, 5 shoes.
    // A hash of 1000 gives colour 10, top 0, trousers 4 and shoes 1. The divisors are running
    // products (18, 90, 630), so a change in the length of one list changes the divisors after it.
    const uint32_t wear = hash32(choice * 2654435761u + 7u);
    look.clothes = clothes[wear % 18u];
    look.top = Top((wear / 18u) % 5u);
    return {look, -1 - int(n), jeans[(wear / 90u) % 7u], shoes[(wear / 630u) % 5u]};
}

Placed addPerson(Scene& scene, const Person& person, const Pose& pose)
{
    const Look& look = person.look;
    const body::Outfit outfit = body::dress(scene, look, person.trousers, person.shoes);
    Material faceMaterial{look.skin};
    faceMaterial.texture = faceTexture(person);
    faceMaterial.gloss = 0.03f;
    faceMaterial.shininess = 14.0f;
    const int face = scene.addMaterial(faceMaterial);
    Material hairMaterial{look.hair};
    hairMaterial.texture = hairTexture(look.hair);
    // A soft sheen: the flash must not turn a head of hair white.
    hairMaterial.gloss = 0.035f;
    hairMaterial.shininess = 12.0f;
    const int hair = scene.addMaterial(hairMaterial);

    const Frame hips = body::turned(pose.facing);
    // The torso bends and sways from the hips, while the legs below use the hips' own frame, so
    // leaning over leaves the feet where they were.
    const Frame torso = body::tilted(body::bent(hips, pose.lean), pose.sway);
    const Vec3 pelvis = pose.pelvis;
    Placed placed{};
    placed.forward = torso.forward;
    // Tucked arms skip the loop below. The hands then stay at the pelvis, so that the caller still
    // gets a position near the body.
    placed.hand[0] = placed.hand[1] = pelvis;

    // Legs, from the hip joints, and the seat of the trousers.
    if (pose.legs != Legs::None) {
        for (int side = 0; side < 2; ++side) {
            const LegShape shape = legShape(pose.legs, side);
            const Vec3 hip = pelvis + hips.right * (side == 0 ? 0.095f : -0.095f) - hips.up * 0.04f;
            body::leg(scene, outfit, hip, hips.along(normalise(mirrored(shape.thigh, side))),
                      hips.along(normalise(mirrored(shape.shin, side))), hips);
        }
        scene.ellipsoid(pelvis - hips.up * 0.02f, hips.right, hips.up, hips.forward, {0.155f, 0.1f, 0.108f},
                        outfit.seat);
    }

    // Upright at StandingPelvis the neck starts at 0.95 + 0.52 = 1.47 and the head's centre lies
    // 0.17 higher, which puts the crown at about 1.75 m.
    const Vec3 neckBase = pelvis + torso.up * 0.52f;
    Vec3 shoulder[2];
    // This has to come before the arms, as it fills in the shoulder joints they hang from.
    body::torso(scene, outfit, pelvis, torso, neckBase, shoulder);

    for (int side = 0; side < 2 && pose.arms != Arms::Tucked; ++side) {
        // Left-handed people swap the roles in the table, but mirroring and the results go by the
        // real side. A left-handed Wave gives side 1 the raised arm, mirrored, and hand[0] is
        // still the right hand.
        const ArmShape shape = armShape(pose.arms, pose.leftHanded ? 1 - side : side);
        const Vec3 fore = torso.along(normalise(mirrored(shape.fore, side)));
        placed.hand[side] = body::arm(scene, outfit, shoulder[side], torso.along(normalise(mirrored(shape.upper, side))),
                                      fore, torso.along(normalise(mirrored(shape.palm, side))), side, shape.grip);
        placed.handForward[side] = fore;
    }

    // Neck, head, ears and hair.
    const Frame head = body::yawed(body::tilted(body::bent(torso, -pose.headPitch), pose.headRoll), pose.headYaw);
    // Most of the offset follows the head's own up axis, so a nod or a tilt swings the head about
    // the top of the neck instead of spinning it on the spot.
    const Vec3 headCentre = neckBase + torso.up * 0.045f + head.up * 0.125f + head.forward * 0.015f;
    // Both ends of the neck are sunk into their neighbours, 0.04 below its base and 0.045 inside
    // the chin, so no gap opens when the head turns.
    scene.taper(neckBase - torso.up * 0.04f, headCentre - head.up * 0.07f, 0.06f, 0.053f, outfit.skin);
    scene.ellipsoid(headCentre, head.right, head.up, head.forward, {HeadHalfWidth, HeadHalfHeight, HeadHalfDepth}, face);
    auto inHead = [&](Vec3 local) { return headCentre + head.along(local); };
    for (float s : {-1.0f, 1.0f})
        scene.ellipsoid(inHead({s * 0.082f, -0.005f, -0.012f}), head.right, head.up, head.forward,
                        {0.014f, 0.03f, 0.02f}, outfit.skin);
    placed.head = headCentre;
    placed.headRadius = HeadHalfHeight;
    hairVolume(scene, look.hairStyle, headCentre, head, hair);
    // The cups reach out to 0.119 and the band passes at 0.138, above the plain hair cap's 0.128,
    // so both stay visible over ordinary hair.
    if (look.headphones) {
        const int dark = scene.addMaterial(Material{hex(0x202024)});
        for (float s : {-1.0f, 1.0f})
            scene.ellipsoid(inHead({s * 0.094f, 0.0f, 0.0f}), head.right, head.up, head.forward, {0.025f, 0.045f, 0.04f}, dark);
        scene.capsule(inHead({-0.095f, 0.03f, 0}), inHead({0, 0.138f, 0}), 0.012f, dark);
        scene.capsule(inHead({0, 0.138f, 0}), inHead({0.095f, 0.03f, 0}), 0.012f, dark);
    }
    if (look.cap) {
        const int cap = scene.addMaterial(Material{hex(0x2050a0)});
        scene.ellipsoid(inHead({0, 0.045f, -0.005f}), head.right, head.up, head.forward, {0.094f, 0.088f, 0.104f}, cap);
        scene.capsule(inHead({-0.05f, 0.06f, 0.1f}), inHead({0.05f, 0.06f, 0.1f}), 0.045f, cap, head.up, 0.15f);
    }
    return placed;
}

} // namespace Morvu::assets
