// "cartel": the title sign of the main section. A chrome-framed board that
// swings gently in front of the emblem, whose three arcs turn behind it.
// Everything loops every 8 s, so the scene runs on seamlessly.
#include "tools/assets/common/Theme.h"
#include "tools/assets/scenes/SceneModel.h"
#include "tools/assets/scenes/TextureNames.h"

#include <cmath>

namespace Morvu::assets {
namespace {

constexpr int Rate = 50;
constexpr float Period = 8.0f;
constexpr int Frames = int(Period) * Rate;

enum Material { Board, Chrome, AmberTube };

float cycle(float t) { return 2.0f * Pi * t / Period; }

// The board: the picture on front and back, the edges in the picture's rim
// colour.
MeshData board()
{
    MeshData mesh = box({100.0f, 25.0f, 5.0f});
    for (size_t v = 4; v < 8; ++v) // back face: mirrored so it reads from behind
        mesh.uvs[v][0] = 1.0f - mesh.uvs[v][0];
    for (size_t v = 8; v < 24; ++v)
        mesh.uvs[v] = {0.5f, 0.03f};
    return mesh;
}

MeshData frame()
{
    // A rounded rectangle around the board, 2 units clear of its edges.
    const float hx = 106.0f, hy = 31.0f, r = 10.0f;
    const float straightX = 2.0f * (hx - r), straightY = 2.0f * (hy - r), arc = 0.5f * Pi * r;
    const float total = 2.0f * (straightX + straightY) + 4.0f * arc;
    auto path = [=](float s) {
        float d = (s - std::floor(s)) * total;
        // Counter-clockwise from the middle of the bottom edge.
        const float legs[8] = {straightX * 0.5f, arc, straightY, arc, straightX, arc, straightY, arc};
        const Vec3 corners[4] = {{hx - r, -hy + r, 0}, {hx - r, hy - r, 0}, {-hx + r, hy - r, 0}, {-hx + r, -hy + r, 0}};
        Vec3 p{0, -hy, 0};
        for (int k = 0; k < 9; ++k) {
            const float leg = k == 8 ? straightX * 0.5f : legs[k];
            const float step = std::min(d, leg);
            if (k % 2 == 0) {
                const Vec3 dir[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
                p = p + dir[(k / 2) % 4] * step;
            } else {
                const int c = k / 2;
                const float a = -0.5f * Pi + float(c) * 0.5f * Pi + step / r;
                p = corners[c] + Vec3{r * std::cos(a), r * std::sin(a), 0};
            }
            d -= step;
            if (d <= 0.0f)
                break;
        }
        return p;
    };
    return sweepTube(path, 3.5f, 160, 8);
}

Pose swing(float t)
{
    return Pose{rotationY(0.32f * std::sin(cycle(t))) * rotationX(0.06f * std::sin(2.0f * cycle(t))),
                Vec3{0.0f, 3.0f * std::sin(cycle(t) + 1.0f), 0.0f}};
}

// The emblem's parts sit behind the board, up and to the left.
const Vec3 EmblemCentre{-66.0f, 30.0f, -70.0f};

CameraNode camera()
{
    CameraNode cam{"Camera01", 1, {}, {}};
    for (int f = 0; f < Frames; ++f) {
        const float t = float(f) / float(Rate);
        const Vec3 eye{20.0f * std::sin(cycle(t)), 12.0f + 5.0f * std::sin(2.0f * cycle(t)), 262.0f};
        cam.frames.push_back(lookAt(eye, Vec3{-14.0f, -4.0f, 0.0f}));
        cam.fovRadians.push_back(52.0f * Pi / 180.0f);
    }
    return cam;
}

} // namespace

SceneDesc signScene()
{
    SceneDesc scene;
    scene.name = "cartel";
    scene.frameRate = Rate;
    scene.materials = {
        {"Board", theme::Ice, 0, {{TextureSlot, maps::SignFace}}},
        {"Chrome", theme::Ice, 0, {{ReflectionSlot, maps::ChromeLight}}},
        {"AmberTube", theme::Amber, 0, {{TextureSlot, maps::AmberArc}}},
    };
    scene.nodes.emplace_back(camera());
    scene.nodes.emplace_back(animatedMesh("Sign", 1, Board, board(), Frames, Rate, swing));
    scene.nodes.emplace_back(animatedMesh("Frame", 2, Chrome, frame(), Frames, Rate, swing));
    struct Arc {
        const char* name;
        int level, material;
        float radius, gap, turns;
    };
    const Arc arcs[3] = {{"ArcOuter", 1, Chrome, 58.0f, 0.9f, 1.0f},
                         {"ArcMiddle", 2, AmberTube, 41.0f, 1.1f, -1.0f},
                         {"ArcInner", 3, Chrome, 24.0f, 1.3f, 2.0f}};
    for (const Arc& a : arcs) {
        const MeshData shape = torusArc(a.radius, 3.0f, a.gap * 0.5f, 2.0f * Pi - a.gap * 0.5f, 64, 8);
        scene.nodes.emplace_back(animatedMesh(a.name, a.level, a.material, shape, Frames, Rate, [a](float t) {
            return Pose{rotationZ(a.turns * cycle(t) + a.radius), EmblemCentre};
        }));
    }
    MeshData dot = icosphere(8.0f, 1);
    dot.transform(M3{}, EmblemCentre);
    scene.nodes.emplace_back(MeshNode{"Dot", 4, Chrome, dot, {}});
    return scene;
}

} // namespace Morvu::assets
