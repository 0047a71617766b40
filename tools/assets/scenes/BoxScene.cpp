// "scene": the gem room for the 320 x 240 window. Its walls ("Box01") are
// drawn first and without depth buffering, so the room is a box seen from
// inside: only its inward faces turn towards the camera, and those never
// overlap on screen. A brilliant-cut gem turns over a column inside a tilted
// chrome ring, three emblem cubes orbit it, and the room is the intro's dark
// teal with amber bands and halftone dots.
//
// The meshes loop on their own; the camera carries the music: it cuts to a
// new shot on bar lines, punches in on every beat, and changes its whole
// programme at the second flash and again when the attendee page begins.
#include "tools/assets/common/Theme.h"
#include "tools/assets/scenes/MusicClock.h"
#include "tools/assets/scenes/SceneModel.h"
#include "tools/assets/scenes/SceneShots.h"
#include "tools/assets/scenes/TextureNames.h"

#include <cmath>

namespace Morvu::assets {
namespace {

constexpr int Rate = SceneRate;
constexpr float Loop = 6.0f; // every mesh's motion repeats after this
constexpr int LoopFrames = framesOf(Loop);
constexpr float Room = 300.0f;
constexpr float GemY = -28.0f;

enum Material { Walls, Floor, Gem, Chrome, Crate, Column };

float cycle(float t) { return 2.0f * Pi * t / Loop; }

MeshData room()
{
    MeshData mesh = box({Room, Room, Room});
    // Ceiling and floor take the picture's top and bottom rim colours (the
    // floor's pattern is a mesh of its own).
    for (size_t v = 16; v < 20; ++v)
        mesh.uvs[v] = {0.5f, 0.02f};
    for (size_t v = 20; v < 24; ++v)
        mesh.uvs[v] = {0.5f, 0.98f};
    mesh.flip();
    return mesh;
}

Vec3 gemCentre(float t) { return Vec3{0.0f, GemY + 5.0f * std::sin(2.0f * cycle(t)), 0.0f}; }

// The shots, orbiting the gem. Within a part the camera cuts every
// `barsPerShot` bars from one to the next.
const Shot openingShots[] = {
    {0.4f, 0.22f, 70.0f, 255.0f, -25.0f, GemY, 62.0f, 0.0f},
    {2.5f, -0.18f, 20.0f, 215.0f, -20.0f, GemY - 4.0f, 58.0f, 0.0f},
    {4.3f, 0.20f, 120.0f, 270.0f, -30.0f, GemY - 10.0f, 62.0f, 0.0f},
    {1.3f, -0.24f, -10.0f, 210.0f, -15.0f, GemY + 6.0f, 58.0f, 0.0f},
};
const Shot accentShots[] = {
    {5.6f, 0.45f, 40.0f, 195.0f, -10.0f, GemY, 54.0f, 0.10f},
    {3.0f, -0.50f, 110.0f, 215.0f, -20.0f, GemY - 8.0f, 58.0f, -0.12f},
    {0.6f, 0.55f, -30.0f, 195.0f, -10.0f, GemY + 10.0f, 54.0f, 0.14f},
    {4.2f, -0.45f, 60.0f, 185.0f, 10.0f, GemY, 52.0f, -0.08f},
};
const Shot portraitShots[] = {
    {1.9f, 0.12f, 150.0f, 285.0f, -15.0f, GemY - 18.0f, 66.0f, 0.0f},
    {5.0f, -0.14f, 0.0f, 235.0f, -25.0f, GemY + 4.0f, 60.0f, 0.04f},
    {3.3f, 0.16f, 90.0f, 205.0f, -20.0f, GemY - 6.0f, 56.0f, -0.04f},
    {0.2f, -0.12f, 35.0f, 260.0f, -30.0f, GemY, 64.0f, 0.0f},
};
const ShotProgramme programme[] = {
    {0, 2, openingShots, 4},
    {AccentBar, 1, accentShots, 4},
    {PortraitsBar, 2, portraitShots, 4},
};

} // namespace

SceneDesc boxScene()
{
    SceneDesc scene;
    scene.name = "scene";
    scene.frameRate = Rate;
    scene.materials = {
        {"Walls", theme::Slate, 0, {{TextureSlot, maps::Wall}}},
        {"Floor", theme::Night, 0, {{TextureSlot, maps::Floor}}},
        {"Gem", theme::Amber, 1, {{ReflectionSlot, maps::GemEnv}}},
        {"Chrome", theme::Ice, 0, {{ReflectionSlot, maps::ChromeLight}}},
        {"Crate", theme::Ice, 0, {{TextureSlot, maps::Crate}}},
        {"Column", theme::Mist, 0, {{TextureSlot, maps::Pedestal}}},
    };
    scene.nodes.emplace_back(shotCamera(programme, 3, Vec3{}, [](const MusicPosition& m) {
        // A punch in on every beat, harder on the bar's first.
        return beatPunch(m, m.beat == 0 ? 0.09f : 0.05f);
    }));
    scene.nodes.emplace_back(MeshNode{"Box01", 1, Walls, room(), {}});
    MeshData floor = floorGrid(Room, 6);
    floor.transform(M3{}, Vec3{0.0f, -Room + 0.5f, 0.0f});
    scene.nodes.emplace_back(MeshNode{"Floor", 1, Floor, floor, {}});
    scene.nodes.emplace_back(MeshNode{"Column", 1, Column, cylinder(40.0f, -Room, -96.0f, 32), {}});
    scene.nodes.emplace_back(animatedMesh("Gem", 1, Gem, brilliant(50.0f), LoopFrames, Rate, [](float t) {
        return Pose{rotationX(0.32f + 0.08f * std::sin(cycle(t))) * rotationY(-2.0f * cycle(t)), gemCentre(t)};
    }));
    scene.nodes.emplace_back(animatedMesh("Ring", 2, Chrome, torus(86.0f, 3.5f, 72, 8), LoopFrames, Rate, [](float t) {
        return Pose{rotationY(cycle(t)) * rotationX(0.55f) * rotationZ(0.18f * std::sin(2.0f * cycle(t))), gemCentre(t)};
    }));
    // The three cubes orbit as one body, each turned its own way.
    MeshData cubes;
    const float heights[3] = {-10.0f, 40.0f, -60.0f};
    for (int i = 0; i < 3; ++i) {
        const float a = float(i) * 2.0f * Pi / 3.0f;
        MeshData cube = box({14.0f, 14.0f, 14.0f});
        cube.transform(rotationY(0.7f + 1.3f * float(i)) * rotationX(0.5f + 0.8f * float(i)),
                       Vec3{122.0f * std::cos(a), heights[i], 122.0f * std::sin(a)});
        cubes.append(cube);
    }
    scene.nodes.emplace_back(animatedMesh("Cubes", 3, Crate, cubes, LoopFrames, Rate, [](float t) {
        return Pose{rotationY(-cycle(t)) * rotationZ(0.06f * std::sin(cycle(t))), Vec3{}};
    }));
    return scene;
}

} // namespace Morvu::assets
