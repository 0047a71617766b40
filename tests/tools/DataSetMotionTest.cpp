// How the intro's scenes move, checked on the scene data: nothing comes close
// to the camera (so nothing is cut open by the near plane), every animation
// is smooth, also across its loop, and the main section's cameras move
// smoothly between cuts that fall on the music's bar lines, and punch in on
// its beats.
#include "tools/assets/scenes/MusicClock.h"
#include "tools/assets/scenes/SceneModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Morvu::assets {
namespace {

// A placement is a 3 x 4 matrix stored row by row: the rotation takes the first three columns, the
// position the fourth (elements 3, 7 and 11).
M3 rotationOf(const Placement& p) { return M3{{p[0], p[1], p[2], p[4], p[5], p[6], p[8], p[9], p[10]}}; }
Vec3 positionOf(const Placement& p) { return {p[3], p[7], p[11]}; }
// For a rotation the transpose is also the inverse, which is how placed() undoes frame 0; the last
// test checks that the placements allow this.
M3 transposed(const M3& a) { return M3{{a.m[0], a.m[3], a.m[6], a.m[1], a.m[4], a.m[7], a.m[2], a.m[5], a.m[8]}}; }

// Where a vertex (stored as the mesh stands at frame 0) is at frame f.
Vec3 placed(const MeshNode& node, Vec3 v, size_t f)
{
    if (node.frames.empty())
        return v;
    // The stored vertex is first taken back to the mesh's own space by undoing frame 0, then
    // placed by frame f. The frame number wraps, so with 100 frames f = 100 gives frame 0 again.
    const Placement& p0 = node.frames[0];
    const Placement& pf = node.frames[f % node.frames.size()];
    return rotationOf(pf) * (transposed(rotationOf(p0)) * (v - positionOf(p0))) + positionOf(pf);
}

// The reference points into the scene passed in, so that scene must outlive it. The first camera
// in the list is taken.
const CameraNode& cameraOf(const SceneDesc& scene)
{
    for (const auto& node : scene.nodes)
        if (const auto* camera = std::get_if<CameraNode>(&node))
            return *camera;
    throw std::runtime_error("no camera");
}

struct Case {
    SceneDesc scene;
    bool mainSection; // its camera follows the music through the main section
};

std::vector<Case> scenes() { return {{openingScene(), false}, {signScene(), true}, {boxScene(), true}}; }

float frameSeconds(size_t f) { return float(f) / float(SceneRate); }

// The camera may jump between frames f - 1 and f only on a bar line.
bool cutAllowed(const Case& c, size_t f)
{
    return c.mainSection && musicAt(frameSeconds(f)).bar != musicAt(frameSeconds(f - 1)).bar;
}

TEST(SceneMotion, NothingComesCloseToTheCamera)
{
    for (const Case& c : scenes()) {
        const CameraNode& camera = cameraOf(c.scene);
        float nearest = 1e9f;
        std::string where;
        for (size_t f = 0; f < camera.frames.size(); f += 5) {
            const Vec3 eye = positionOf(camera.frames[f]);
            for (const auto& node : c.scene.nodes) {
                const auto* mesh = std::get_if<MeshNode>(&node);
                if (!mesh || mesh->name == "Box01" || mesh->name == "Floor") // the room surrounds the camera by design
                    continue;
                for (const Vec3& v : mesh->mesh.vertices) {
                    const float distance = length(placed(*mesh, v, f) - eye);
                    if (distance < nearest)
                        nearest = distance, where = mesh->name + " at frame " + std::to_string(f);
                }
            }
        }
        EXPECT_GT(nearest, 40.0f) << c.scene.name << ": " << where;
    }
}

// At most this far a frame (1/250 s) between cuts: 400 units a second.
constexpr float FastestStep = 1.6f;

TEST(SceneMotion, CamerasMoveSmoothlyAndCutOnlyOnBarLines)
{
    for (const Case& c : scenes()) {
        const CameraNode& camera = cameraOf(c.scene);
        ASSERT_EQ(camera.fovRadians.size(), camera.frames.size());
        int cuts = 0;
        float fastest = 0.0f, fov = 0.0f;
        for (size_t f = 1; f < camera.frames.size(); ++f) {
            const float step = length(positionOf(camera.frames[f]) - positionOf(camera.frames[f - 1]));
            const float turn = std::fabs(camera.fovRadians[f] - camera.fovRadians[f - 1]);
            if (cutAllowed(c, f) && (step > FastestStep || turn > 0.015f)) {
                ++cuts;
                continue;
            }
            fastest = std::max(fastest, step);
            fov = std::max(fov, turn);
        }
        EXPECT_LT(fastest, FastestStep) << c.scene.name;
        EXPECT_LT(fov, 0.015f) << c.scene.name << ": the zoom changes in steps";
        if (c.mainSection) {
            EXPECT_GE(cuts, 10) << c.scene.name << " cuts to new shots on the bar lines";
            EXPECT_GE(int(camera.frames.size()), MainSectionMs * SceneRate / 1000) << c.scene.name << " loops";
        }
    }
}

TEST(SceneMotion, MainSectionCamerasPunchInOnTheBeats)
{
    for (const Case& c : scenes()) {
        if (!c.mainSection)
            continue;
        const CameraNode& camera = cameraOf(c.scene);
        // For every whole beat: where in it the view is narrowest, relative
        // to the widest it gets in that beat.
        int beats = 0, onTime = 0;
        size_t f = 0;
        while (f < camera.frames.size()) {
            const MusicPosition start = musicAt(frameSeconds(f));
            size_t end = f;
            while (end < camera.frames.size() && musicAt(frameSeconds(end)).beat == start.beat &&
                   musicAt(frameSeconds(end)).bar == start.bar)
                ++end;
            if (end < camera.frames.size() && start.beatPhase < 0.02f) {
                const auto first = camera.fovRadians.begin() + std::ptrdiff_t(f), last = camera.fovRadians.begin() + std::ptrdiff_t(end);
                const auto narrowest = std::min_element(first, last), widest = std::max_element(first, last);
                ++beats;
                const float phase = float(narrowest - first) / float(end - f);
                if (phase < 0.3f && *widest - *narrowest > 0.01f)
                    ++onTime;
            }
            f = end;
        }
        EXPECT_GT(beats, 100) << c.scene.name;
        EXPECT_EQ(onTime, beats) << c.scene.name << ": beats without a punch just after them";
    }
}

TEST(SceneMotion, AnimationsMoveSmoothlyAndJoinTheirLoops)
{
    for (const Case& c : scenes())
        for (const auto& node : c.scene.nodes) {
            const auto* mesh = std::get_if<MeshNode>(&node);
            if (!mesh || mesh->frames.empty())
                continue;
            // The opening plays once; everything else loops on its own.
            const size_t n = mesh->frames.size(), steps = c.mainSection ? n : n - 1;
            float fastest = 0.0f;
            for (size_t f = 0; f < steps; ++f)
                for (size_t v = 0; v < mesh->mesh.vertices.size(); v += 7)
                    fastest = std::max(fastest, length(placed(*mesh, mesh->mesh.vertices[v], f + 1) - placed(*mesh, mesh->mesh.vertices[v], f)));
            EXPECT_LT(fastest, FastestStep) << c.scene.name << " " << mesh->name;
        }
}

TEST(SceneMotion, PlacementsAreRotationsSoPlaybackKeepsShapes)
{
    for (const Case& c : scenes())
        for (const auto& node : c.scene.nodes) {
            const auto* mesh = std::get_if<MeshNode>(&node);
            if (!mesh)
                continue;
            for (const Placement& p : mesh->frames) {
                // r times its transpose is the identity when the rows of r have unit length and
                // are at right angles. Indices 0, 4 and 8 are the diagonal, hence i % 4 == 0.
                const M3 r = rotationOf(p), rt = transposed(r), id = r * rt;
                for (int i = 0; i < 9; ++i)
                    ASSERT_NEAR(id.m[size_t(i)], (i % 4 == 0) ? 1.0f : 0.0f, 1e-4f) << mesh->name;
            }
        }
}

} // namespace
} // namespace Morvu::assets
