// "cartel": the title sign of the main section. A chrome-framed board swings
// in front of the emblem, whose three arcs turn on a dark halftone disc
// behind it. The meshes loop every few seconds; the camera moves with the
// music (cuts on bar lines, a punch on the beats, new framings at the second
// flash and at the attendee page). Everything stays well inside the 260 x 180
// view and above the group line drawn at its lower left.
#include "tools/assets/common/Theme.h"
#include "tools/assets/scenes/SceneModel.h"
#include "tools/assets/scenes/SceneShots.h"
#include "tools/assets/scenes/TextureNames.h"

#include <cmath>

namespace Morvu::assets {
namespace {

constexpr int Rate = SceneRate;
constexpr float Period = 4.0f;
constexpr int Frames = framesOf(Period);

enum Material { Board, Chrome, AmberTube, Disc };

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
    return sweepTube(path, 3.5f, 128, 6);
}

Pose swing(float t)
{
    return Pose{rotationY(0.24f * std::sin(cycle(t))) * rotationX(0.05f * std::sin(2.0f * cycle(t))),
                Vec3{0.0f, 2.0f * std::sin(cycle(t) + 1.0f), 0.0f}};
}

// The emblem and its disc stand behind the board, a little above its middle
// so that the arcs show over and under it.
const Vec3 EmblemCentre{0.0f, 8.0f, -70.0f};

// Framings of the sign; the centre the camera looks at is the board's.
const Shot mainShots[] = {
    {-0.10f, 0.05f, 12.0f, 330.0f, -10.0f, 0.0f, 50.0f, 0.0f},
    {0.16f, -0.06f, 34.0f, 335.0f, -12.0f, 2.0f, 50.0f, 0.0f},
    {-0.22f, 0.07f, -24.0f, 340.0f, -10.0f, -2.0f, 50.0f, 0.0f},
    {0.06f, 0.04f, 22.0f, 325.0f, -8.0f, 0.0f, 50.0f, 0.0f},
};
const Shot accentShots[] = {
    {0.24f, -0.12f, -14.0f, 335.0f, -4.0f, 0.0f, 50.0f, 0.04f},
    {-0.24f, 0.12f, 36.0f, 340.0f, -4.0f, 2.0f, 50.0f, -0.04f},
    {0.10f, -0.14f, 43.0f, 335.0f, -4.0f, 0.0f, 50.0f, 0.03f},
    {-0.10f, 0.14f, -31.0f, 340.0f, -4.0f, -2.0f, 50.0f, -0.03f},
};
const Shot portraitShots[] = {
    {-0.30f, 0.08f, 5.0f, 350.0f, -14.0f, 0.0f, 50.0f, 0.0f},
    {0.30f, -0.08f, 24.0f, 350.0f, -14.0f, 2.0f, 50.0f, 0.0f},
};
const ShotProgramme programme[] = {
    {0, 2, mainShots, 4},
    {AccentBar, 1, accentShots, 4},
    {PortraitsBar, 2, portraitShots, 2},
};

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
        {"Disc", theme::Slate, 0, {{TextureSlot, maps::Medallion}}},
    };
    scene.nodes.emplace_back(shotCamera(programme, 3, Vec3{}, [](const MusicPosition& m) {
        return beatPunch(m, m.beat == 0 ? 0.05f : 0.03f);
    }));
    scene.nodes.emplace_back(animatedMesh("Sign", 1, Board, board(), Frames, Rate, swing));
    scene.nodes.emplace_back(animatedMesh("Frame", 2, Chrome, frame(), Frames, Rate, swing));
    MeshData medallion = disc(80.0f, 48, 2);
    medallion.transform(M3{}, EmblemCentre + Vec3{0.0f, 0.0f, -8.0f});
    scene.nodes.emplace_back(MeshNode{"Medallion", 1, Disc, medallion, {}});
    struct Arc {
        const char* name;
        int level, material;
        float radius, gap, turns;
    };
    const Arc arcs[3] = {{"ArcOuter", 1, Chrome, 66.0f, 0.9f, 1.0f},
                         {"ArcMiddle", 2, AmberTube, 48.0f, 1.1f, -1.0f},
                         {"ArcInner", 3, Chrome, 30.0f, 1.3f, 2.0f}};
    for (const Arc& a : arcs) {
        const MeshData shape = torusArc(a.radius, 3.0f, a.gap * 0.5f, 2.0f * Pi - a.gap * 0.5f, 48, 8);
        scene.nodes.emplace_back(animatedMesh(a.name, a.level, a.material, shape, Frames, Rate, [a](float t) {
            return Pose{rotationZ(a.turns * cycle(t) + a.radius), EmblemCentre};
        }));
    }
    MeshData dot = icosphere(9.0f, 1);
    dot.transform(M3{}, EmblemCentre);
    scene.nodes.emplace_back(MeshNode{"Dot", 4, Chrome, dot, {}});
    return scene;
}

} // namespace Morvu::assets
