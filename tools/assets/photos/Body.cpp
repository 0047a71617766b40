#include "tools/assets/photos/Body.h"

#include "tools/assets/photos/Screens.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets::body {

using namespace paint;
using trace::Material;
using trace::Scene;

Frame turned(float yaw)
{
    return {{std::cos(yaw), 0.0f, -std::sin(yaw)}, {0, 1, 0}, {std::sin(yaw), 0.0f, std::cos(yaw)}};
}

Frame bent(const Frame& f, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {f.right, f.up * c + f.forward * s, f.forward * c - f.up * s};
}

Frame tilted(const Frame& f, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {f.right * c - f.up * s, f.up * c + f.right * s, f.forward};
}

Frame yawed(const Frame& f, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {f.right * c - f.forward * s, f.up, f.forward * c + f.right * s};
}

namespace {

// The torso's tapered capsule: from the waist to the chest, radii in metres.
constexpr float WaistRadius = 0.14f, ChestRadius = 0.156f, TorsoDepth = 0.72f;
constexpr float WaistHeight = 0.05f, ChestHeight = 0.35f; // above the pelvis
// Its texture's local y at the chest's middle, in units of the waist radius.
constexpr float ChestY = (ChestHeight - WaistHeight) / WaistRadius;

uint32_t colourCode(Rgb c)
{
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return hash32(byte(c.r) * 65536u + byte(c.g) * 256u + byte(c.b));
}

// A colour that stands out on the cloth: dark on light cloth, cream on dark.
Rgb contrasting(Rgb cloth) { return luma(cloth) > 0.38f ? cloth * 0.3f : mix(cloth, hex(0xf2ece0), 0.8f); }

// The front of the top: the torso's local x runs towards the front (1 at
// its middle), z to the person's right, y up from the waist.
std::function<Rgb(Vec3)> topTexture(const Look& look)
{
    const Rgb cloth = look.clothes;
    const Top top = look.top;
    const uint32_t code = colourCode(cloth);
    const Rgb mark = contrasting(cloth);
    return [cloth, top, code, mark](Vec3 p) {
        // Below the waist's middle the hem and the trousers cover the top.
        const bool front = p.x > 0.45f && p.y > 0.1f;
        const float y = p.y - ChestY; // 0 at the chest
        switch (top) {
        case Top::TShirt: {
            if (!front)
                break;
            const float r = std::sqrt(p.z * p.z + (y + 0.15f) * (y + 0.15f));
            switch (code % 4u) {
            case 0: // the ring emblem
                if ((r > 0.24f && r < 0.36f) || r < 0.1f)
                    return mark;
                break;
            case 1: // two bands across the chest
                if ((y > -0.5f && y < -0.32f) || (y > -0.15f && y < 0.03f))
                    return mark;
                break;
            case 2: // a name in block letters
                if (std::abs(p.z) < 0.42f && y > -0.35f && y < 0.0f &&
                    std::fmod(p.z + 1.0f, 0.14f) < 0.1f && std::abs(y + 0.175f) > 0.04f)
                    return mark;
                break;
            default:
                break;
            }
            break;
        }
        case Top::Hoodie:
            // The pouch pocket across the belly, its opening a darker line.
            if (front && p.y > 0.25f && p.y < 1.0f && std::abs(p.z) < 0.5f - (p.y - 0.25f) * 0.12f)
                return p.y > 0.93f ? cloth * 0.6f : cloth * 0.9f;
            break;
        case Top::Shirt: {
            if (front && std::abs(p.z) < 0.045f) // the placket and its buttons
                return std::fmod(p.y + 4.0f, 0.42f) < 0.07f ? hex(0xe8e4da) : cloth * 0.82f;
            if (code % 3u == 0) { // checks
                const bool across = std::fmod(p.y + 4.0f, 0.45f) < 0.12f;
                const bool down = std::fmod(p.z + 4.0f, 0.45f) < 0.12f;
                return across && down ? cloth * 0.55f : across || down ? cloth * 0.78f : cloth;
            }
            if (front && p.z < -0.3f && p.z > -0.7f && y > -0.3f && y < 0.05f) // the breast pocket
                return y > 0.0f || p.z > -0.34f || p.z < -0.66f || y < -0.26f ? cloth * 0.8f : cloth;
            break;
        }
        case Top::Sweater:
            // Knitted bands across the chest.
            if ((y > -0.45f && y < -0.33f) || (y > -0.15f && y < -0.03f))
                return mark;
            if (y > -0.3f && y < -0.18f && std::fmod(p.z + p.x + 4.0f, 0.24f) < 0.12f)
                return mix(cloth, mark, 0.6f);
            break;
        case Top::Jacket: {
            // Open at the front over a T-shirt, its lapels a shade darker.
            const float opening = 0.26f + std::max(0.0f, y) * 0.12f;
            if (front && std::abs(p.z) < opening) {
                static const Rgb shirts[] = {hex(0xe8e6e0), hex(0x2a2a2e), hex(0x9a9a9e), hex(0xc03028)};
                return shirts[code % 4u];
            }
            if (front && std::abs(p.z) < opening + 0.08f)
                return cloth * 0.72f;
            break;
        }
        }
        return cloth;
    };
}

// Denim: lighter where it is worn, on the front of the thighs, and along
// the outer seams. The leg's local x runs outwards (either way), z to the
// front.
std::function<Rgb(Vec3)> jeansTexture(Rgb denim)
{
    const Rgb worn = mix(denim, hex(0xb8c4d8), 0.22f);
    return [denim, worn](Vec3 p) {
        if (std::abs(p.x) > 0.93f)
            return mix(denim, hex(0xc8b070), 0.25f);
        const float wear = std::clamp((p.z - 0.3f) * 1.4f, 0.0f, 1.0f) * std::clamp(1.0f - std::abs(p.y - 2.5f) * 0.4f, 0.0f, 1.0f);
        return mix(denim, worn, wear);
    };
}

int plain(Scene& scene, Rgb colour, float gloss = 0.0f, float shininess = 30.0f)
{
    Material m{colour};
    m.gloss = gloss;
    m.shininess = shininess;
    return scene.addMaterial(m);
}

} // namespace

Outfit dress(Scene& scene, const Look& look, Rgb trousers, Rgb shoes)
{
    Outfit o{};
    o.top = look.top;
    o.skin = plain(scene, look.skin, 0.03f, 12.0f);
    const bool jacket = look.top == Top::Jacket;
    Material torso{look.clothes};
    torso.texture = topTexture(look);
    // Cloth is matte: under the flash even a little gloss looks like armour.
    torso.gloss = jacket ? 0.03f : 0.0f;
    o.torso = scene.addMaterial(torso);
    o.cloth = plain(scene, look.clothes, jacket ? 0.03f : 0.0f, 12.0f);
    const bool ribbed = look.top == Top::Hoodie || look.top == Top::Sweater;
    o.trim = look.top == Top::Shirt ? o.cloth : plain(scene, look.clothes * (ribbed ? 0.78f : 0.86f));
    Material legs{trousers};
    if (trousers.b > trousers.r * 1.15f) // blue: jeans
        legs.texture = jeansTexture(trousers);
    o.trousers = scene.addMaterial(legs);
    o.seat = legs.texture ? plain(scene, trousers) : o.trousers;
    o.shoes = plain(scene, shoes, 0.2f, 25.0f);
    // Trainers on white rubber, leather shoes on their own dark soles.
    const bool leather = shoes.r > shoes.b * 1.3f;
    o.soles = plain(scene, leather ? shoes * 0.6f : hex(0xe4e2dc));
    o.accent = plain(scene, look.top == Top::Hoodie ? mix(look.clothes, hex(0xf0ece4), 0.7f) : hex(0xe8e4da));
    return o;
}

void torso(Scene& scene, const Outfit& outfit, Vec3 pelvis, const Frame& f, Vec3 neckBase, Vec3 shoulder[2])
{
    const bool jacket = outfit.top == Top::Jacket;
    // The hem, a flat band round the hips: ribbing on hoodies and
    // sweaters, a jacket longer over the hips.
    scene.ellipsoid(pelvis + f.up * (jacket ? 0.0f : 0.045f), f.right, f.up, f.forward,
                    {0.149f, jacket ? 0.09f : 0.055f, 0.149f * TorsoDepth}, jacket ? outfit.cloth : outfit.trim);
    scene.taper(pelvis + f.up * WaistHeight, pelvis + f.up * ChestHeight, WaistRadius, ChestRadius, outfit.torso,
                f.forward, TorsoDepth);
    // Shoulders that slope from the neck down to the arms.
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? 1.0f : -1.0f;
        shoulder[side] = neckBase - f.up * 0.075f + f.right * (0.172f * s);
        scene.taper(neckBase + f.right * (0.05f * s), shoulder[side], 0.054f, 0.058f, outfit.cloth, f.forward, 0.85f);
    }
    // The collar.
    switch (outfit.top) {
    case Top::TShirt:
        scene.taper(neckBase - f.up * 0.02f, neckBase + f.up * 0.012f, 0.062f, 0.058f, outfit.trim, f.forward, 0.9f);
        break;
    case Top::Sweater:
        scene.taper(neckBase - f.up * 0.02f, neckBase + f.up * 0.018f, 0.065f, 0.06f, outfit.trim, f.forward, 0.9f);
        break;
    case Top::Hoodie:
        // The hood lies bunched behind the neck; its cords hang in front.
        scene.ellipsoid(neckBase - f.forward * 0.075f + f.up * 0.02f, f.right, f.up, f.forward, {0.125f, 0.07f, 0.075f},
                        outfit.cloth);
        scene.taper(neckBase - f.up * 0.03f, neckBase, 0.058f, 0.055f, outfit.cloth, f.forward, 0.9f);
        for (float s : {-1.0f, 1.0f})
            scene.capsule(neckBase + f.forward * 0.065f + f.right * (0.03f * s) - f.up * 0.02f,
                          neckBase + f.forward * 0.125f + f.right * (0.036f * s) - f.up * 0.14f, 0.0045f, outfit.accent);
        break;
    case Top::Shirt:
        scene.taper(neckBase - f.up * 0.03f, neckBase + f.up * 0.012f, 0.057f, 0.053f, outfit.cloth, f.forward, 0.9f);
        for (float s : {-1.0f, 1.0f})
            scene.taper(neckBase + f.right * (0.045f * s) + f.forward * 0.02f,
                        neckBase + f.right * (0.022f * s) + f.forward * 0.075f - f.up * 0.05f, 0.016f, 0.008f,
                        outfit.cloth, f.forward, 0.4f);
        break;
    case Top::Jacket:
        scene.taper(neckBase - f.up * 0.035f, neckBase + f.up * 0.03f - f.forward * 0.015f, 0.064f, 0.058f,
                    outfit.cloth, f.forward, 0.9f);
        break;
    }
}

namespace {

// A hand at the wrist: the palm, four fingers and a thumb, or a fist.
// along runs from the wrist to the fingertips, palm out of the palm.
Vec3 hand(Scene& scene, int skin, Vec3 wrist, Vec3 along, Vec3 palm, int side, Grip grip)
{
    Vec3 n = normalise(palm - along * dot(palm, along));
    if (dot(n, n) < 0.5f)
        n = normalise(cross(along, std::abs(along.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    // Towards the thumb: a right hand's thumb is on its palm's right.
    const Vec3 t = cross(n, along) * (side == 0 ? 1.0f : -1.0f);
    const Vec3 middle = wrist + along * 0.045f;
    scene.ellipsoid(middle, t, n, along, {0.037f, 0.016f, 0.048f}, skin);
    auto at = [&](float a, float across, float out) { return wrist + along * a + t * across + n * out; };
    if (grip == Grip::Open) {
        static constexpr float lengths[4] = {0.055f, 0.068f, 0.074f, 0.068f}; // little finger to index
        for (int k = 0; k < 4; ++k) {
            const float across = -0.0255f + 0.017f * float(k);
            scene.taper(at(0.085f, across, 0.0f), at(0.085f + lengths[k], across * 1.1f, 0.012f), 0.0095f, 0.0078f,
                        skin);
        }
        scene.taper(at(0.02f, 0.027f, 0.006f), at(0.07f, 0.058f, 0.024f), 0.012f, 0.0085f, skin);
        return middle;
    }
    // The curled fingers as a roll across the front of the fist.
    scene.taper(at(0.078f, -0.018f, 0.012f), at(0.078f, 0.018f, 0.012f), 0.021f, 0.02f, skin, along, 0.9f);
    switch (grip) {
    case Grip::ThumbUp: {
        const Vec3 up = normalise(t + along);
        const Vec3 base = at(0.06f, 0.03f, 0.0f);
        scene.taper(base, base + up * 0.058f, 0.012f, 0.009f, skin);
        break;
    }
    case Grip::Point:
        scene.taper(at(0.085f, 0.02f, 0.0f), at(0.16f, 0.022f, -0.004f), 0.0095f, 0.0078f, skin);
        [[fallthrough]];
    default:
        scene.taper(at(0.03f, 0.03f, 0.012f), at(0.075f, 0.006f, 0.03f), 0.011f, 0.009f, skin);
        break;
    }
    return middle;
}

} // namespace

Vec3 arm(Scene& scene, const Outfit& outfit, Vec3 shoulder, Vec3 upper, Vec3 fore, Vec3 palm, int side, Grip grip)
{
    const Vec3 elbow = shoulder + upper * 0.29f;
    const Vec3 wrist = elbow + fore * 0.25f;
    if (outfit.top == Top::TShirt) {
        scene.taper(shoulder, shoulder + upper * 0.14f, 0.064f, 0.059f, outfit.cloth);
        scene.taper(shoulder + upper * 0.05f, elbow, 0.05f, 0.04f, outfit.skin);
        scene.taper(elbow, wrist, 0.04f, 0.029f, outfit.skin);
    } else {
        scene.taper(shoulder, elbow, 0.06f, 0.048f, outfit.cloth);
        scene.taper(elbow, wrist - fore * 0.035f, 0.047f, 0.039f, outfit.cloth);
        scene.taper(wrist - fore * 0.045f, wrist - fore * 0.005f, 0.04f, 0.038f, outfit.trim);
        scene.taper(wrist - fore * 0.02f, wrist + fore * 0.02f, 0.028f, 0.027f, outfit.skin);
    }
    return hand(scene, outfit.skin, wrist, fore, palm, side, grip);
}

void leg(Scene& scene, const Outfit& outfit, Vec3 hip, Vec3 thigh, Vec3 shin, const Frame& hips)
{
    const Vec3 knee = hip + thigh * 0.43f;
    const Vec3 ankle = knee + shin * 0.42f;
    scene.taper(hip, knee, 0.085f, 0.058f, outfit.trousers, hips.right);
    scene.taper(knee, ankle + hips.up * 0.03f, 0.057f, 0.046f, outfit.trousers, hips.right);
    // A trainer: its upper on a sole, the toe forward.
    scene.ellipsoid(ankle + hips.forward * 0.045f - hips.up * 0.012f, hips.right, hips.up, hips.forward,
                    {0.047f, 0.047f, 0.118f}, outfit.shoes);
    scene.ellipsoid(ankle + hips.forward * 0.045f - hips.up * 0.046f, hips.right, hips.up, hips.forward,
                    {0.051f, 0.015f, 0.124f}, outfit.soles);
}

} // namespace Morvu::assets::body
