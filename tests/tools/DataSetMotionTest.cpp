// How the intro's scenes move, checked on the scene data: nothing comes close
// to the camera (so nothing is cut open by the near plane), and every animation and camera path is smooth,
// also across the loop of the scenes that repeat.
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
    bool loops;
};

std::vector<Case> scenes() { return {{openingScene(), false}, {signScene(), true}, {boxScene(), true}}; }

TEST(SceneMotion, NothingComesCloseToTheCamera)
{
    for (const Case& c : scenes()) {
        const CameraNode& camera = cameraOf(c.scene);
        float nearest = 1e9f;
        std::string where;
        for (size_t f = 0; f < camera.frames.size(); f += 2) {
            const Vec3 eye = positionOf(camera.frames[f]);
            for (const auto& node : c.scene.nodes) {
                const auto* mesh = std::get_if<MeshNode>(&node);
                if (!mesh || mesh->name == "Box01") // the room surrounds the camera by design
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

TEST(SceneMotion, AnimationsAndCamerasMoveSmoothly)
{
    for (const Case& c : scenes()) {
        const CameraNode& camera = cameraOf(c.scene);
        const size_t n = camera.frames.size();
        // With n = 100 a looping scene has 100 steps, the last from frame 99 to frame 0; one that
        // plays once has 99, since its ends need not meet.
        const size_t steps = c.loops ? n : n - 1; // a loop must also join up
        float fastestCamera = 0.0f, fov = 0.0f;
        for (size_t f = 0; f < steps; ++f) {
            fastestCamera = std::max(fastestCamera, length(positionOf(camera.frames[(f + 1) % n]) - positionOf(camera.frames[f])));
            fov = std::max(fov, std::fabs(camera.fovRadians[(f + 1) % n] - camera.fovRadians[f]));
        }
        EXPECT_LT(fastestCamera, 8.0f) << c.scene.name;
        EXPECT_LT(fov, 0.01f) << c.scene.name;
        for (const auto& node : c.scene.nodes) {
            const auto* mesh = std::get_if<MeshNode>(&node);
            if (!mesh || mesh->frames.empty())
                continue;
            // Steps are counted from the camera's frames, so a mesh with another number of frames
            // would wrap at a different place than the loop below assumes.
            EXPECT_EQ(mesh->frames.size(), n) << mesh->name;
            float fastest = 0.0f;
            // Vertices are measured rather than positions, so a fast turn counts too, even when
            // the mesh's position stands still.
            for (size_t f = 0; f < steps; ++f)
                for (size_t v = 0; v < mesh->mesh.vertices.size(); v += 7)
                    fastest = std::max(fastest, length(placed(*mesh, mesh->mesh.vertices[v], f + 1) - placed(*mesh, mesh->mesh.vertices[v], f)));
            EXPECT_LT(fastest, 8.0f) << c.scene.name << " " << mesh->name;
        }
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
