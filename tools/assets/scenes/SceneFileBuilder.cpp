/*
 * Copies a scene description field by field into the structures the scene writer takes. Materials
 * go first, then the nodes, each dispatched by its variant type to the mesh or camera conversion.
 * Both lists keep their order, since meshes refer to materials by position and node levels give
 * the tree only in depth-first order.
 */
#include "tools/assets/scenes/SceneFileBuilder.h"

namespace Morvu::assets {
namespace {

writers::SceneMesh toMesh(const MeshNode& node)
{
    writers::SceneMesh mesh;
    mesh.name = node.name;
    mesh.level = node.level;
    mesh.materialIndex = node.material;
    for (const Vec3& v : node.mesh.vertices)
        mesh.vertices.emplace_back(v.x, v.y, v.z);
    mesh.faces = node.mesh.faces;
    mesh.textureVertices = node.mesh.uvs;
    mesh.textureFaces = node.mesh.uvFaces;
    // Without frames the mesh is static and its vertices already stand in scene coordinates, so
    // the animation fields keep their defaults.
    if (!node.frames.empty()) {
        mesh.animated = true;
        mesh.firstFrame = 0;
        mesh.lastFrame = int32_t(node.frames.size());
        mesh.frames.assign(node.frames.begin(), node.frames.end());
    }
    return mesh;
}

writers::SceneCamera toCamera(const CameraNode& node)
{
    writers::SceneCamera camera;
    camera.name = node.name;
    camera.level = node.level;
    camera.firstFrame = 0;
    // The frame count, not the last index: the opening's 360 placements give 0 and 360.
    camera.lastFrame = int32_t(node.frames.size());
    camera.frames.assign(node.frames.begin(), node.frames.end());
    camera.fovRadians = node.fovRadians;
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
        // Anything but a mesh is taken as a camera; a third node type would make std::get throw.
        if (const auto* mesh = std::get_if<MeshNode>(&node))
            file.nodes.emplace_back(toMesh(*mesh));
        else
            file.nodes.emplace_back(toCamera(std::get<CameraNode>(node)));
    }
    return file;
}

} // namespace Morvu::assets
