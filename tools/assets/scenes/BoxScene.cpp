// "scene": a small room for the 320 x 240 window. Its walls ("Box01") are
// drawn first and without depth buffering, so the room is a box seen from
// inside: only its inward faces turn towards the camera, and those never
// overlap on screen. In the room a faceted gem floats over a column inside a
// tilted chrome ring, with three small cubes orbiting. Loops every 12 s.
#include "tools/assets/common/Theme.h"
#include "tools/assets/scenes/SceneModel.h"
#include "tools/assets/scenes/TextureNames.h"

#include <cmath>

namespace Morvu::assets {
namespace {

constexpr int Rate = 50;
constexpr float Period = 12.0f;
constexpr int Frames = int(Period) * Rate;
constexpr float Room = 300.0f;

enum Material { Walls, Gem, Chrome, Crate, Column };

float cycle(float t) { return 2.0f * Pi * t / Period; }

MeshData room()
{
    MeshData mesh = box({Room, Room, Room});
    // Ceiling and floor take the picture's top and bottom rim colours.
    for (size_t v = 16; v < 20; ++v)
        mesh.uvs[v] = {0.5f, 0.02f};
    for (size_t v = 20; v < 24; ++v)
        mesh.uvs[v] = {0.5f, 0.98f};
    mesh.flip();
    return mesh;
}

Vec3 gemCentre(float t) { return Vec3{0.0f, -20.0f + 6.0f * std::sin(2.0f * cycle(t)), 0.0f}; }

CameraNode camera()
{
    CameraNode cam{"Camera01", 1, {}, {}};
    for (int f = 0; f < Frames; ++f) {
        const float t = float(f) / float(Rate);
        const float a = -cycle(t);
        const Vec3 eye{250.0f * std::sin(a), 25.0f + 40.0f * std::sin(2.0f * cycle(t)), 250.0f * std::cos(a)};
        cam.frames.push_back(lookAt(eye, Vec3{0.0f, -30.0f, 0.0f}));
        cam.fovRadians.push_back(64.0f * Pi / 180.0f);
    }
    return cam;
}

} // namespace

SceneDesc boxScene()
{
    SceneDesc scene;
    scene.name = "scene";
    scene.frameRate = Rate;
    scene.materials = {
        {"Walls", theme::Ice, 0, {{TextureSlot, maps::Wall}}},
        {"Gem", theme::Amber, 1, {{ReflectionSlot, maps::GemEnv}}},
        {"Chrome", theme::Ice, 0, {{ReflectionSlot, maps::ChromeLight}}},
        {"Crate", theme::Ice, 0, {{TextureSlot, maps::Crate}}},
        {"Column", theme::Mist, 0, {{TextureSlot, maps::Pedestal}}},
    };
    scene.nodes.emplace_back(camera());
    scene.nodes.emplace_back(MeshNode{"Box01", 1, Walls, room(), {}});
    scene.nodes.emplace_back(MeshNode{"Column", 1, Column, cylinder(46.0f, -Room, -95.0f, 32), {}});
    scene.nodes.emplace_back(animatedMesh("Gem", 1, Gem, icosphere(52.0f, 1), Frames, Rate, [](float t) {
        return Pose{rotationY(2.0f * cycle(t)) * rotationX(0.3f), gemCentre(t)};
    }));
    scene.nodes.emplace_back(animatedMesh("Ring", 2, Chrome, torus(88.0f, 4.0f, 96, 10), Frames, Rate, [](float t) {
        return Pose{rotationY(-cycle(t)) * rotationX(0.5f) * rotationZ(0.2f * std::sin(2.0f * cycle(t))), gemCentre(t)};
    }));
    const float heights[3] = {-10.0f, 35.0f, -55.0f};
    for (int i = 0; i < 3; ++i) {
        const float phase = float(i) * 2.0f * Pi / 3.0f;
        scene.nodes.emplace_back(animatedMesh("Cube0" + std::to_string(i + 1), 3, Crate, box({13.0f, 13.0f, 13.0f}), Frames, Rate,
                                              [=](float t) {
            const float a = cycle(t) + phase;
            return Pose{rotationY(3.0f * cycle(t) + phase) * rotationX(2.0f * cycle(t)),
                        Vec3{150.0f * std::cos(a), heights[i] + 8.0f * std::sin(2.0f * cycle(t) + phase), 150.0f * std::sin(a)}};
        }));
    }
    return scene;
}

} // namespace Morvu::assets
