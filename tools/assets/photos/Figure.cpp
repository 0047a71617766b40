#include "tools/assets/photos/Figure.h"

#include "tools/assets/paint/Random.h"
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
constexpr float HeadHalfWidth = 0.084f, HeadHalfHeight = 0.115f, HeadHalfDepth = 0.098f;
// Portrait units across the head's half width and half height on the
// sphere the face is projected onto.
constexpr float FaceUnitsX = 24.5f, FaceUnitsY = 34.0f;

struct HeadPainting {
    Canvas front, back;
    float scale; // canvas pixels per portrait unit
};

HeadPainting paintHead(const Look& look, uint64_t seed, float scale)
{
    HeadPainting painting{Canvas::transparent(int(PortraitWidth * scale), int(PortraitHeight * scale)),
                          Canvas::transparent(int(PortraitWidth * scale), int(PortraitHeight * scale)), scale};
    PersonView view;
    view.bodyEnd = PersonHeadY + 40.0f; // the body is modelled, not painted
    painting.front.setTransform(scale, 0.0f, 0.0f);
    paintPerson(painting.front, look, seed, view);
    view.fromBehind = true;
    painting.back.setTransform(scale, 0.0f, 0.0f);
    paintPerson(painting.back, look, seed, view);
    return painting;
}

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
    look.skin = skins[random.below(8)];
    look.hair = hairs[random.below(8)];
    look.hairStyle = styles[random.below(10)];
    look.eyes = hex(0x3a2616);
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
    return paintingIndex >= 0 ? *attendees[size_t(paintingIndex)] : *stock[size_t(-1 - paintingIndex)];
}

// Premultiplied colour and coverage of the painting at portrait units (x, y).
Rgb sample(const Canvas& canvas, float scale, float x, float y, float& alpha)
{
    const float fx = std::clamp(x * scale - 0.5f, 0.0f, float(canvas.width() - 1));
    const float fy = std::clamp(y * scale - 0.5f, 0.0f, float(canvas.height() - 1));
    const int x0 = int(fx), y0 = int(fy);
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
    const HeadPainting* painting = &headPainting(person.paintingIndex);
    const Look look = person.look;
    return [painting, look](Vec3 p) {
        const bool bald = look.hairStyle == HairStyle::Bald || look.hairStyle == HairStyle::Mohawk;
        const Rgb base = p.y > 0.3f && !bald ? look.hair : look.skin;
        const float y = PersonHeadY - p.y * FaceUnitsY;
        float frontAlpha = 0.0f, backAlpha = 0.0f;
        const Rgb front = sample(painting->front, painting->scale, PersonHeadX + p.x * FaceUnitsX, y, frontAlpha);
        const Rgb back = sample(painting->back, painting->scale, PersonHeadX - p.x * FaceUnitsX, y, backAlpha);
        const Rgb frontColour = front + base * (1.0f - std::min(frontAlpha, 1.0f));
        const Rgb backColour = back + base * (1.0f - std::min(backAlpha, 1.0f));
        const float t = std::clamp(0.5f + p.z * 2.2f, 0.0f, 1.0f);
        return mix(backColour, frontColour, t);
    };
}

// Hair with a little of its strands' light and dark.
std::function<Rgb(Vec3)> hairTexture(Rgb hair)
{
    return [hair](Vec3 p) {
        const float strands = std::sin(p.x * 40.0f + p.z * 23.0f + std::sin(p.y * 9.0f) * 2.0f);
        return hair * (0.85f + 0.2f * strands);
    };
}

// --- the body ------------------------------------------------------------------------

struct Frame {
    Vec3 right, up, forward;
    Vec3 along(Vec3 d) const { return right * d.x + up * d.y + forward * d.z; }
};

Frame turned(float yaw)
{
    return {{std::cos(yaw), 0.0f, -std::sin(yaw)}, {0, 1, 0}, {std::sin(yaw), 0.0f, std::cos(yaw)}};
}

// Rotates the frame about its own right axis (bending forward for angle > 0).
Frame bent(const Frame& f, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {f.right, f.up * c + f.forward * s, f.forward * c - f.up * s};
}

// Rotates the frame about its own forward axis (tilting to the right).
Frame tilted(const Frame& f, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {f.right * c - f.up * s, f.up * c + f.right * s, f.forward};
}

// Rotates the frame about its own up axis (turning to the right).
Frame yawed(const Frame& f, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {f.right * c - f.forward * s, f.up, f.forward * c + f.right * s};
}

// Directions of an arm in the torso's frame for the right arm: x outwards,
// y up, z forward. The left arm mirrors x.
struct ArmShape {
    Vec3 upper, fore;
};

ArmShape armShape(Arms arms, int side)
{
    const bool right = side == 0;
    switch (arms) {
    case Arms::Wave: return right ? ArmShape{{0.85f, 0.4f, 0.15f}, {0.25f, 1.0f, 0.1f}} : armShape(Arms::Down, side);
    case Arms::Cheer: return {{0.45f, 0.9f, 0.15f}, {0.15f, 1.0f, 0.15f}};
    case Arms::Type: return {{0.12f, -0.9f, 0.4f}, {-0.2f, -0.1f, 1.0f}};
    case Arms::ThumbsUp: return right ? ArmShape{{0.2f, -0.55f, 0.7f}, {0.0f, 0.9f, 0.5f}} : armShape(Arms::Down, side);
    case Arms::Microphone:
    case Arms::NailBite:
        return right ? ArmShape{{0.2f, -0.85f, 0.35f}, {-0.45f, 0.85f, 0.35f}} : armShape(Arms::Down, side);
    case Arms::Trophy: return right ? ArmShape{{0.35f, 0.95f, 0.2f}, {0.0f, 1.0f, 0.1f}} : armShape(Arms::Down, side);
    case Arms::Camera: return {{0.3f, -0.55f, 0.75f}, {-0.55f, 0.6f, 0.55f}};
    case Arms::Reach: return right ? ArmShape{{0.15f, 0.25f, 1.0f}, {0.0f, 0.25f, 1.0f}} : armShape(Arms::Down, side);
    case Arms::Carry: return {{0.15f, -0.9f, 0.35f}, {-0.15f, 0.05f, 1.0f}};
    case Arms::Offer: return right ? ArmShape{{0.15f, -0.45f, 0.9f}, {-0.1f, 0.1f, 1.0f}} : armShape(Arms::Down, side);
    case Arms::Mug: return right ? ArmShape{{0.1f, -0.95f, 0.3f}, {-0.25f, 0.55f, 0.8f}} : armShape(Arms::Slack, side);
    case Arms::Point: return right ? ArmShape{{0.5f, 0.55f, 0.7f}, {0.4f, 0.5f, 0.75f}} : armShape(Arms::Down, side);
    case Arms::Oath: return right ? ArmShape{{0.9f, 0.0f, 0.25f}, {0.0f, 1.0f, 0.15f}} : armShape(Arms::Down, side);
    case Arms::ArmAround: // the inner arm
        return right ? armShape(Arms::Down, side) : ArmShape{{1.0f, 0.3f, -0.15f}, {1.0f, -0.2f, -0.2f}};
    case Arms::CoverEars: return {{0.6f, -0.15f, 0.3f}, {-0.35f, 0.9f, -0.1f}};
    case Arms::Folded: return {{0.35f, -0.35f, 0.85f}, {-0.9f, 0.0f, 0.35f}};
    case Arms::Slack: return {{0.15f, -1.0f, 0.2f}, {0.05f, -0.8f, 0.6f}};
    case Arms::Down:
    default:
        return {{0.12f, -1.0f, 0.02f}, {0.06f, -1.0f, 0.12f}};
    }
}

struct LegShape {
    Vec3 thigh, shin;
};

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

Vec3 mirrored(Vec3 d, int side) { return {side == 0 ? d.x : -d.x, d.y, d.z}; }

// A cotton top: a print on a T-shirt, the open front of a jacket, a darker
// seam down a shirt's buttons; x > 0 faces forward in the torso's capsule.
std::function<Rgb(Vec3)> topTexture(const Look& look)
{
    const Rgb clothes = look.clothes;
    const Top top = look.top;
    return [clothes, top](Vec3 p) {
        const float front = p.x;
        switch (top) {
        case Top::TShirt: {
            const float dz = p.z, dy = p.y - 1.7f;
            if (front > 0.6f && dz * dz + dy * dy < 0.12f)
                return mix(clothes, Rgb{0.95f, 0.95f, 0.9f}, 0.75f);
            break;
        }
        case Top::Jacket:
            if (front > 0.55f && std::abs(p.z) < 0.28f)
                return hex(0xd8d4c8);
            break;
        case Top::Shirt:
            if (front > 0.6f && std::abs(p.z) < 0.04f)
                return clothes * 0.7f;
            break;
        case Top::Hoodie:
            if (front > 0.6f && p.y < 0.9f && std::abs(p.z) < 0.45f)
                return clothes * 0.85f;
            break;
        default:
            break;
        }
        return clothes;
    };
}

} // namespace

Person attendee(int index)
{
    static const Rgb jeans[] = {hex(0x2a3450), hex(0x33405e), hex(0x1e1e24), hex(0x4a4a44), hex(0x3a3026)};
    static const Rgb shoes[] = {hex(0x18181a), hex(0xe8e8e4), hex(0x5a3a22), hex(0x303a60)};
    return {looks[size_t(index)], index, jeans[size_t(index) % 5], shoes[size_t(index * 3 + 1) % 4]};
}

Person extra(uint32_t choice)
{
    static const Rgb jeans[] = {hex(0x2a3450), hex(0x33405e), hex(0x1e1e24), hex(0x4a4a44), hex(0x3a3026)};
    const uint32_t n = choice % uint32_t(StockLooks);
    return {stockLook(n), -1 - int(n), jeans[(choice / 16u) % 5u], hex(0x202024)};
}

Placed addPerson(Scene& scene, const Person& person, const Pose& pose)
{
    const Look& look = person.look;
    Material skinMaterial{look.skin};
    skinMaterial.gloss = 0.05f;
    skinMaterial.shininess = 12.0f;
    const int skin = scene.addMaterial(skinMaterial);
    const int clothes = scene.addMaterial(Material{look.clothes});
    Material torsoMaterial{look.clothes};
    torsoMaterial.texture = topTexture(look);
    const int torsoCloth = scene.addMaterial(torsoMaterial);
    const int trousers = scene.addMaterial(Material{person.trousers});
    Material shoeMaterial{person.shoes};
    shoeMaterial.gloss = 0.15f;
    const int shoes = scene.addMaterial(shoeMaterial);
    Material faceMaterial{look.skin};
    faceMaterial.texture = faceTexture(person);
    faceMaterial.gloss = 0.06f;
    faceMaterial.shininess = 14.0f;
    const int face = scene.addMaterial(faceMaterial);
    Material hairMaterial{look.hair};
    hairMaterial.texture = hairTexture(look.hair);
    hairMaterial.gloss = 0.12f;
    hairMaterial.shininess = 20.0f;
    const int hair = scene.addMaterial(hairMaterial);

    const Frame hips = tilted(turned(pose.facing), 0.0f);
    const Frame torso = tilted(bent(hips, pose.lean), pose.sway);
    const Vec3 pelvis = pose.pelvis;
    Placed placed{};
    placed.forward = torso.forward;

    // Legs, from the hip joints.
    if (pose.legs != Legs::None) {
        for (int side = 0; side < 2; ++side) {
            const LegShape shape = legShape(pose.legs, side);
            const Vec3 hip = pelvis + hips.right * (side == 0 ? 0.095f : -0.095f) - hips.up * 0.04f;
            const Vec3 knee = hip + hips.along(normalise(mirrored(shape.thigh, side))) * 0.43f;
            const Vec3 ankle = knee + hips.along(normalise(mirrored(shape.shin, side))) * 0.42f;
            scene.capsule(hip, knee, 0.068f, trousers);
            scene.capsule(knee, ankle + hips.up * 0.02f, 0.052f, trousers);
            scene.ellipsoid(ankle + hips.forward * 0.06f - hips.up * 0.02f, hips.right, hips.up, hips.forward,
                            {0.05f, 0.04f, 0.12f}, shoes);
        }
        scene.ellipsoid(pelvis, hips.right, hips.up, hips.forward, {0.165f, 0.11f, 0.115f}, trousers);
    }

    // The torso: a flattened capsule from the waist to the chest, with the
    // shoulders across its top.
    const Vec3 neckBase = pelvis + torso.up * 0.52f;
    scene.capsule(pelvis + torso.up * 0.1f, neckBase - torso.up * 0.12f, 0.155f, torsoCloth, torso.forward, 0.7f);
    const Vec3 shoulder[2] = {neckBase - torso.up * 0.065f + torso.right * 0.17f,
                              neckBase - torso.up * 0.065f - torso.right * 0.17f};
    scene.capsule(shoulder[1], shoulder[0], 0.056f, clothes, torso.forward, 0.85f);
    if (look.top == Top::Hoodie)
        scene.ellipsoid(neckBase - torso.forward * 0.08f + torso.up * 0.02f, torso.right, torso.up, torso.forward,
                        {0.12f, 0.06f, 0.07f}, clothes);

    // Arms.
    const bool shortSleeves = look.top == Top::TShirt;
    for (int side = 0; side < 2; ++side) {
        const ArmShape shape = armShape(pose.arms, pose.leftHanded ? 1 - side : side);
        const Vec3 upper = torso.along(normalise(mirrored(shape.upper, side)));
        const Vec3 fore = torso.along(normalise(mirrored(shape.fore, side)));
        const Vec3 elbow = shoulder[side] + upper * 0.29f;
        const Vec3 wrist = elbow + fore * 0.25f;
        if (shortSleeves) {
            scene.capsule(shoulder[side], shoulder[side] + upper * 0.15f, 0.05f, clothes);
            scene.capsule(shoulder[side] + upper * 0.12f, elbow, 0.04f, skin);
            scene.capsule(elbow, wrist, 0.034f, skin);
        } else {
            scene.capsule(shoulder[side], elbow, 0.05f, clothes);
            scene.capsule(elbow, wrist, 0.043f, clothes);
        }
        const Vec3 hand = wrist + fore * 0.06f;
        const Vec3 across = normalise(cross(fore, torso.up)) * (side == 0 ? 1.0f : -1.0f);
        const Vec3 across2 = dot(across, across) > 0.0f ? across : torso.right;
        scene.ellipsoid(hand, across2, normalise(cross(fore, across2)), fore, {0.042f, 0.022f, 0.06f}, skin);
        placed.hand[side] = hand;
        placed.handForward[side] = fore;
    }

    // Neck and head.
    const Frame head = yawed(tilted(bent(torso, -pose.headPitch), pose.headRoll), pose.headYaw);
    const Vec3 headCentre = neckBase + torso.up * 0.06f + head.up * 0.13f + head.forward * 0.015f;
    scene.capsule(neckBase - torso.up * 0.04f, headCentre - head.up * 0.06f, 0.045f, skin);
    scene.ellipsoid(headCentre, head.right, head.up, head.forward, {HeadHalfWidth, HeadHalfHeight, HeadHalfDepth}, face);
    placed.head = headCentre;
    placed.headRadius = HeadHalfHeight;
    auto inHead = [&](Vec3 local) { return headCentre + head.along(local); };
    switch (look.hairStyle) {
    case HairStyle::Long:
        scene.ellipsoid(inHead({0, -0.06f, -0.03f}), head.right, head.up, head.forward, {0.097f, 0.15f, 0.082f}, hair);
        break;
    case HairStyle::Bob:
        scene.ellipsoid(inHead({0, 0.0f, -0.015f}), head.right, head.up, head.forward, {0.095f, 0.112f, 0.092f}, hair);
        break;
    case HairStyle::Afro:
        scene.ellipsoid(inHead({0, 0.045f, -0.035f}), head.right, head.up, head.forward, {0.135f, 0.13f, 0.115f}, hair);
        break;
    case HairStyle::Curly:
        scene.ellipsoid(inHead({0, 0.04f, -0.025f}), head.right, head.up, head.forward, {0.098f, 0.105f, 0.098f}, hair);
        break;
    case HairStyle::Bun:
        scene.sphere(inHead({0, 0.1f, -0.06f}), 0.045f, hair);
        break;
    case HairStyle::Ponytail:
        scene.capsule(inHead({0, 0.03f, -0.09f}), inHead({0, -0.14f, -0.115f}), 0.03f, hair);
        break;
    case HairStyle::Mohawk:
        scene.capsule(inHead({0, 0.115f, 0.05f}), inHead({0, 0.1f, -0.08f}), 0.04f, hair, head.right, 0.4f);
        break;
    default:
        break;
    }
    if (look.headphones) {
        const int dark = scene.addMaterial(Material{hex(0x202024)});
        for (float s : {-1.0f, 1.0f})
            scene.ellipsoid(inHead({s * 0.088f, 0.0f, 0.0f}), head.right, head.up, head.forward, {0.025f, 0.045f, 0.04f}, dark);
        scene.capsule(inHead({-0.085f, 0.03f, 0}), inHead({0, 0.125f, 0}), 0.012f, dark);
        scene.capsule(inHead({0, 0.125f, 0}), inHead({0.085f, 0.03f, 0}), 0.012f, dark);
    }
    if (look.cap) {
        const int cap = scene.addMaterial(Material{hex(0x2050a0)});
        scene.ellipsoid(inHead({0, 0.045f, -0.005f}), head.right, head.up, head.forward, {0.09f, 0.085f, 0.1f}, cap);
        scene.capsule(inHead({-0.05f, 0.06f, 0.1f}), inHead({0.05f, 0.06f, 0.1f}), 0.045f, cap, head.up, 0.15f);
    }
    return placed;
}

} // namespace Morvu::assets
