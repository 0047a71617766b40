/*
 * Turns a scene description into the structure the scene writer takes, rounding placements,
 * vertices, texture coordinates and fields of view to fixed grids on the way. Materials are copied
 * first; each node then becomes a mesh or a camera, in unchanged order because the tree levels
 * depend on it. A mesh's material decides whether its texture coordinates are kept.
 */
#include "tools/assets/scenes/SceneFileBuilder.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets {
namespace {

// Values are stored on fixed grids: far below a pixel at the scenes' sizes,
// and a float with few mantissa bits compresses to a fraction of its four
// bytes in the web page's download.
constexpr float AxisStep = 1.0f / 4096.0f;   // rotation entries, fields of view
constexpr float PositionStep = 1.0f / 64.0f; // placements' and vertices' positions
constexpr float TextureStep = 1.0f / 4096.0f;

// Rounds to the nearest multiple of step: 1.01 on the 1/64 grid is 64.64 steps, so it becomes
// 65/64 = 1.015625. The steps in use are powers of two, which keeps such multiples exact in a
// float at scene sizes.
float onGrid(float v, float step) { return float(std::nearbyint(double(v) / double(step)) * double(step)); }

writers::Placement onGrid(const Placement& p)
{
    writers::Placement out;
    // Entries 3, 7 and 11 end the rows of [A | p] and hold the position; the other nine are
    // rotation.
    for (size_t i = 0; i < p.size(); ++i)
        out[i] = onGrid(p[i], i % 4 == 3 ? PositionStep : AxisStep);
    return out;
}

// Texture coordinates only serve materials that bind a texture.
bool bindsTexture(const MaterialDesc& m)
{
    return std::any_of(m.maps.begin(), m.maps.end(), [](const MapDesc& map) { return map.slot == TextureSlot || map.slot == 8; });
}

writers::SceneMesh toMesh(const MeshNode& node, bool textured)
{
    writers::SceneMesh mesh;
    mesh.name = node.name;
    mesh.level = node.level;
    mesh.materialIndex = node.material;
    for (const Vec3& v : node.mesh.vertices)
        mesh.vertices.emplace_back(onGrid(v.x, PositionStep), onGrid(v.y, PositionStep), onGrid(v.z, PositionStep));
    mesh.faces = node.mesh.faces;
    // Coordinates and their faces are kept or dropped together, since the faces index into the
    // coordinates.
    if (textured) {
        for (const auto& uv : node.mesh.uvs)
            mesh.textureVertices.push_back({onGrid(uv[0], TextureStep), onGrid(uv[1], TextureStep)});
        mesh.textureFaces = node.mesh.uvFaces;
    }
    if (!node.frames.empty()) {
        mesh.animated = true;
        mesh.firstFrame = 0;
        // The range ends at the frame count, not at the last index: 1000 placements give 0 to
        // 1000.
        mesh.lastFrame = int32_t(node.frames.size());
        for (const Placement& p : node.frames)
            mesh.frames.push_back(onGrid(p));
    }
    return mesh;
}

writers::SceneCamera toCamera(const CameraNode& node)
{
    writers::SceneCamera camera;
    camera.name = node.name;
    camera.level = node.level;
    camera.firstFrame = 0;
    camera.lastFrame = int32_t(node.frames.size());
    for (const Placement& p : node.frames)
        camera.frames.push_back(onGrid(p));
    for (float fov : node.fovRadians)
        camera.fovRadians.push_back(onGrid(fov, AxisStep));
    return camera;
}

} // namespace

writers::SceneFile toSceneFile(const SceneDesc& scene)
{
    writers::SceneFile file;
    file.name = scene.name;
    file.frameRate = scene.frameRate;
    for (const MaterialDesc& m : scene.materials) {
        writers::SceneMaterial material;
        material.name = m.name;
        material.diffuse = Color(m.diffuse.r, m.diffuse.g, m.diffuse.b);
        material.reflectionMode = m.reflectionMode;
        for (const MapDesc& map : m.maps) {
            writers::SceneMap out;
            out.slot = map.slot;
            out.texture = map.texture;
            material.maps.push_back(out);
        }
        file.materials.push_back(material);
    }
    for (const auto& node : scene.nodes) {
        // at() throws for a material index outside the list, so a bad node stops the conversion
        // here.
        if (const auto* mesh = std::get_if<MeshNode>(&node))
            file.nodes.emplace_back(toMesh(*mesh, bindsTexture(scene.materials.at(size_t(mesh->material)))));
        else
            file.nodes.emplace_back(toCamera(std::get<CameraNode>(node)));
    }
    return file;
}

} // namespace Morvu::assets
