#pragma once
// The intro's scenes as data: materials, meshes with their per-frame
// placements, and cameras, in file (depth-first) order with tree levels.
#include "tools/assets/common/Image.h"
#include "tools/assets/scenes/Geometry.h"

#include <array>
#include <string>
#include <variant>
#include <vector>

namespace Morvu::assets {

// Frames a second of every scene. The engine picks frame time * rate / 1000
// from whole milliseconds: at 250 a frame is 4 ms, so a 60 Hz display moves
// 4 or 5 frames at each refresh and a 144 Hz one 1 or 2, never 0.
inline constexpr int SceneRate = 250;
// Frames that `seconds` of a sequence take at SceneRate.
inline constexpr int framesOf(float seconds) { return int(seconds * float(SceneRate) + 0.5f); }

// Slots the engine binds: 3 texture, 8 colour-keyed texture, 11 reflection map.
inline constexpr int TextureSlot = 3;
inline constexpr int ReflectionSlot = 11;

struct MapDesc {
    int slot = TextureSlot;
    std::string texture; // base name of the picture
};

struct MaterialDesc {
    std::string name;
    Rgb diffuse{1, 1, 1};
    int reflectionMode = 0; // 1: faceted, else smooth
    std::vector<MapDesc> maps;
};

// A 3x4 placement [A | p] by rows, in scene axes.
using Placement = std::array<float, 12>;
Placement placement(const M3& rotation, Vec3 position);
// A camera at `eye` looking at `target`: its axes (x right, y up, z back
// towards the eye) and position.
Placement lookAt(Vec3 eye, Vec3 target, Vec3 up = {0, 1, 0});

struct MeshNode {
    std::string name;
    int level = 1;
    int material = 0;
    MeshData mesh;
    std::vector<Placement> frames; // empty: a static mesh in scene coordinates
};

struct CameraNode {
    std::string name;
    int level = 1;
    std::vector<Placement> frames;
    std::vector<float> fovRadians;
};

struct SceneDesc {
    std::string name;
    int frameRate = SceneRate;
    std::vector<MaterialDesc> materials;
    std::vector<std::variant<MeshNode, CameraNode>> nodes;
};

// An animated mesh: `pose(seconds)` gives its rotation and position for each
// of `frames` frames; the vertices (given in the mesh's own axes) are stored
// where the mesh stands at frame 0. Playback repeats the frames, so a mesh
// whose pose at `frames` equals its pose at 0 loops seamlessly and costs only
// its loop's frames.
struct Pose {
    M3 rotation;
    Vec3 position;
};
template <class PoseAt>
MeshNode animatedMesh(std::string name, int level, int material, MeshData local, int frames, int frameRate, PoseAt pose)
{
    MeshNode node{std::move(name), level, material, std::move(local), {}};
    for (int f = 0; f < frames; ++f) {
        const Pose p = pose(float(f) / float(frameRate));
        node.frames.push_back(placement(p.rotation, p.position));
    }
    const Pose first = pose(0.0f);
    node.mesh.transform(first.rotation, first.position);
    return node;
}

// 0..1 -> 0..1 with zero speed and acceleration at both ends.
inline float easeInOut(float t)
{
    t = clamp01(t);
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// The scenes of the intro.
SceneDesc openingScene(); // "morvu": 640 x 360 letterbox, about 7 s
SceneDesc signScene();    // "cartel": 260 x 180, the main section, cut to the music
SceneDesc boxScene();     // "scene": 320 x 240, the main section, cut to the music

} // namespace Morvu::assets
