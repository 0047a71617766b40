// "morvu": the opening. A chrome knot inside a three-ring gyroscope with
// satellites, dust far out, and a camera that sweeps in around it over seven
// seconds. Framed for the 640 x 360 letterbox, with the lower right kept
// open for the logo.
#include "tools/assets/common/Random.h"
#include "tools/assets/common/Theme.h"
#include "tools/assets/scenes/SceneModel.h"
#include "tools/assets/scenes/TextureNames.h"

#include <cmath>

namespace Morvu::assets {
namespace {

constexpr int Rate = SceneRate;
constexpr int Frames = framesOf(7.2f); // the opening ends at 7 s

enum Material { Chrome, Gyro, Faceted, Dust };

Vec3 knotCurve(float s)
{
    // A (2, 3) torus knot.
    const float a = 2.0f * Pi * s;
    const float r = 2.0f + std::cos(3.0f * a);
    return Vec3{r * std::cos(2.0f * a), r * std::sin(2.0f * a), -std::sin(3.0f * a)} * 22.0f;
}

M3 outerRing(float t) { return rotationY(0.45f * t + 0.3f) * rotationX(1.15f); }
M3 middleRing(float t) { return outerRing(t) * rotationZ(0.9f * t + 0.5f); }
M3 innerRing(float t) { return middleRing(t) * rotationX(-1.3f * t + 1.2f); }

MeshData dust()
{
    // Specks on a shell well beyond the camera's path.
    Random random(77);
    MeshData all;
    for (int i = 0; i < 220; ++i) {
        const float z = random.range(-1.0f, 1.0f), a = random.range(0.0f, 2.0f * Pi);
        const float r = random.range(800.0f, 1400.0f), xy = std::sqrt(1.0f - z * z);
        MeshData speck = octahedron(random.range(2.5f, 4.0f));
        speck.transform(rotationY(a) * rotationX(z), Vec3{xy * std::cos(a), z * 0.6f, xy * std::sin(a)} * r);
        all.append(speck);
    }
    return all;
}

constexpr float SatelliteTilt = 0.55f;

MeshData satellites()
{
    MeshData all;
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * Pi * 0.5f;
        MeshData one = octahedron(7.0f);
        one.transform(rotationY(1.7f * float(i)) * rotationX(0.6f + 0.9f * float(i)),
                      Vec3{128.0f * std::cos(a), 0.0f, 128.0f * std::sin(a)});
        all.append(one);
    }
    return all;
}

CameraNode camera()
{
    CameraNode cam{"Camera01", 1, {}, {}};
    for (int f = 0; f < Frames; ++f) {
        const float t = float(f) / float(Rate);
        const float e = easeInOut(t / 7.0f);
        const float azimuth = -1.35f + 1.95f * e;
        const float distance = 720.0f - 300.0f * e;
        const float height = 260.0f - 170.0f * e;
        const Vec3 eye{distance * std::sin(azimuth), height, distance * std::cos(azimuth)};
        // Aim a little to the right of the piece so it sits left of centre,
        // away from the logo in the lower right.
        const Vec3 toCentre = normalise(Vec3{} - eye);
        const Vec3 right = normalise(cross(toCentre, Vec3{0, 1, 0}));
        const Vec3 target = right * (0.17f * distance) + Vec3{0, -0.07f * distance, 0};
        cam.frames.push_back(lookAt(eye, target));
        cam.fovRadians.push_back((54.0f - 4.0f * e) * Pi / 180.0f);
    }
    return cam;
}

} // namespace

SceneDesc openingScene()
{
    SceneDesc scene;
    scene.name = "morvu";
    scene.frameRate = Rate;
    scene.materials = {
        {"Chrome", theme::Ice, 0, {{ReflectionSlot, maps::ChromeDark}}},
        {"Gyro", theme::Mist, 0, {{TextureSlot, maps::Gyro}}},
        {"Facets", theme::Amber, 1, {{ReflectionSlot, maps::GemEnv}}},
        {"Dust", mix(theme::Slate, theme::Ice, 0.45f), 0, {}},
    };
    scene.nodes.emplace_back(camera());
    scene.nodes.emplace_back(animatedMesh("Knot", 1, Chrome, sweepTube(knotCurve, 8.0f, 216, 10), Frames, Rate, [](float t) {
        return Pose{rotationY(0.55f * t) * rotationX(-0.5f) * rotationZ(0.8f * t), {}};
    }));
    scene.nodes.emplace_back(animatedMesh("RingOuter", 1, Gyro, torus(110.0f, 2.6f, 96, 6, 2.0f), Frames, Rate,
                                          [](float t) { return Pose{outerRing(t), {}}; }));
    scene.nodes.emplace_back(animatedMesh("RingMiddle", 2, Gyro, torus(98.0f, 2.6f, 88, 6, 2.0f), Frames, Rate,
                                          [](float t) { return Pose{middleRing(t), {}}; }));
    scene.nodes.emplace_back(animatedMesh("RingInner", 3, Gyro, torus(86.0f, 2.6f, 80, 6, 2.0f), Frames, Rate,
                                          [](float t) { return Pose{innerRing(t), {}}; }));
    // The four satellites turn as one body on a tilted orbit, each at its
    // own angle: one placement a frame for all of them.
    scene.nodes.emplace_back(animatedMesh("Satellites", 4, Faceted, satellites(), Frames, Rate, [](float t) {
        return Pose{rotationX(SatelliteTilt) * rotationY(-0.7f * t), {}};
    }));
    scene.nodes.emplace_back(MeshNode{"Dust", 1, Dust, dust(), {}});
    return scene;
}

} // namespace Morvu::assets
