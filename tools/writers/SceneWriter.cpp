/*
 * Serialises a scene as a header followed by chunks, each a type, a payload length and the
 * payload. Materials go first in a single chunk, if there are any; then each node becomes a mesh
 * or camera chunk in the order given. A payload is built in its own buffer because its length must
 * precede it. Nothing here validates the scene, so list lengths that belong together must already
 * agree. Two helpers build the 3x4 placements that mesh and camera frames use.
 */
#include "tools/writers/SceneWriter.h"

#include "tools/writers/ByteWriter.h"
#include "tools/writers/FileOutput.h"

#include <cmath>

namespace Morvu::writers {

namespace {

// These values are written to the file as chunk types and must not be renumbered.
enum ChunkType : int32_t { Materials = 1, StaticMesh = 2, AnimatedMesh = 3, CameraChunk = 4 };

void writeHeader(ByteWriter& out, const SceneFile& scene)
{
    const char magic[] = "MORVU Scene v1.00";
    // The 17 characters are copied without the terminator; the zero byte after them completes 18.
    for (int i = 0; i < 17; ++i)
        out.u8(uint8_t(magic[i]));
    out.u8(0);
    out.text(scene.name, 256);
    out.i32(0);
    out.i32(0);
    out.i32(scene.frameRate);
}

// The length counts the payload alone, not the type and length fields in front of it.
void writeChunk(ByteWriter& out, int32_t type, const ByteWriter& data)
{
    out.i32(type);
    out.i32(int32_t(data.bytes.size()));
    out.append(data.bytes);
}

void writeColor(ByteWriter& out, const Color& c)
{
    out.f32(c.r);
    out.f32(c.g);
    out.f32(c.b);
}

void writeMaterial(ByteWriter& out, const SceneMaterial& m)
{
    out.text(m.name, 64);
    out.text("", 64);
    out.zeros(16);
    // Tells readers how many map records follow the fixed part of the material.
    out.i32(int32_t(m.maps.size()));
    writeColor(out, m.diffuse); // first colour: unused, the diffuse one repeated
    writeColor(out, m.diffuse);
    writeColor(out, m.diffuse);
    out.zeros(16);
    out.i32(m.reflectionMode);
    out.zeros(8);
    out.u8(m.twoSided ? 1 : 0);
    out.u8(m.wireframe ? 1 : 0);
    out.zeros(3);
    out.i32(0);
    for (const SceneMap& map : m.maps) {
        out.f32(map.amount);
        out.i32(map.slot);
        out.zeros(133);
        out.text(map.texture, 255);
        out.i32(map.mapFlag);
        out.zeros(4);
    }
}

void writePlacement(ByteWriter& out, const Placement& p)
{
    for (float f : p)
        out.f32(f);
}

void writeMesh(ByteWriter& out, const SceneMesh& mesh)
{
    ByteWriter data;
    data.text(mesh.name, 1024);
    data.i32(int32_t(mesh.vertices.size()));
    data.i32(int32_t(mesh.textureVertices.size()));
    data.i32(int32_t(mesh.colorVertices.size()));
    // These four counts size the arrays below. The lengths of textureFaces and colorFaces are not
    // stored, so when used they must have one entry per face.
    data.i32(int32_t(mesh.faces.size()));
    data.i32(mesh.animated ? mesh.firstFrame : 0);
    data.i32(mesh.animated ? mesh.lastFrame : 0);
    data.i32(mesh.materialIndex);
    data.i32(mesh.level);
    // The number of frames is not written either; readers have firstFrame and lastFrame to go by,
    // so the list must match that range.
    if (mesh.animated) {
        for (const Placement& p : mesh.frames)
            writePlacement(data, p);
    } else {
        // A static mesh ignores its frames, so its vertices must already be in their final place.
        writePlacement(data, identityPlacement());
    }
    for (const Vector3& v : mesh.vertices) {
        data.f32(v.x);
        data.f32(v.y);
        data.f32(v.z);
    }
    for (const auto& f : mesh.faces)
        for (uint32_t i : f)
            data.u32(i);
    // Without flags all three edges of every face are marked 1; otherwise edgeFlags needs an entry
    // for each face.
    for (size_t f = 0; f < mesh.faces.size(); ++f)
        for (int k = 0; k < 3; ++k)
            data.u8(mesh.edgeFlags.empty() ? 1 : mesh.edgeFlags[f][size_t(k)]);
    for (size_t f = 0; f < mesh.faces.size(); ++f)
        data.u16(0);
    // The block is left out when its vertex count is zero, and any texture faces are then dropped
    // with it.
    if (!mesh.textureVertices.empty()) {
        for (const auto& t : mesh.textureVertices) {
            data.f32(t[0]);
            data.f32(t[1]);
        }
        for (const auto& f : mesh.textureFaces)
            for (uint32_t i : f)
                data.u32(i);
    }
    if (!mesh.colorVertices.empty()) {
        for (const Vector3& c : mesh.colorVertices) {
            data.f32(c.x);
            data.f32(c.y);
            data.f32(c.z);
        }
        for (const auto& f : mesh.colorFaces)
            for (uint32_t i : f)
                data.u32(i);
    }
    writeChunk(out, mesh.animated ? AnimatedMesh : StaticMesh, data);
}

void writeCamera(ByteWriter& out, const SceneCamera& camera)
{
    ByteWriter data;
    data.text(camera.name, 1024);
    data.i32(camera.firstFrame);
    data.i32(camera.lastFrame);
    data.i32(camera.level);
    for (const Placement& p : camera.frames)
        writePlacement(data, p);
    // Each entry takes three floats with the angle last. As with frames, no count is stored.
    for (float fov : camera.fovRadians) {
        data.f32(0.0f);
        data.f32(0.0f);
        data.f32(fov);
    }
    writeChunk(out, CameraChunk, data);
}

Vector3 subtract(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 cross(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 normalised(Vector3 v)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector is returned as it is, since dividing by its length would give NaNs.
    if (length == 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

} // namespace

// Placements are stored row by row, with the translation in elements 3, 7 and 11.
Placement identityPlacement()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
}

std::vector<uint8_t> encodeScene(const SceneFile& scene)
{
    ByteWriter out;
    writeHeader(out, scene);
    // A scene without materials gets no chunk at all rather than one with a zero count.
    if (!scene.materials.empty()) {
        ByteWriter data;
        data.i32(int32_t(scene.materials.size()));
        for (const SceneMaterial& m : scene.materials)
            writeMaterial(data, m);
        writeChunk(out, Materials, data);
    }
    for (const auto& node : scene.nodes) {
        if (const auto* mesh = std::get_if<SceneMesh>(&node))
            writeMesh(out, *mesh);
        else
            writeCamera(out, std::get<SceneCamera>(node));
    }
    return out.bytes;
}

void writeScene(const SceneFile& scene, const std::filesystem::path& path)
{
    writeFile(encodeScene(scene), path);
}

// The camera's axes as the columns of A: x to the right, y up, z pointing
// back from the target to the eye (the view looks down -z).
Placement cameraPlacement(Vector3 eye, Vector3 target, Vector3 up)
{
    // For an eye at (0, 0, 5) looking at the origin with up (0, 1, 0), back is (0, 0, 1), right
    // (1, 0, 0) and trueUp (0, 1, 0).
    Vector3 back = normalised(subtract(eye, target));
    // The up vector need not be perpendicular to the view, but must not be parallel to it: the
    // cross product would be zero, and with it right and trueUp.
    Vector3 right = normalised(cross(up, back));
    // Needs no normalising, as back and right are perpendicular unit vectors.
    Vector3 trueUp = cross(back, right);
    return {right.x, trueUp.x, back.x, eye.x,
            right.y, trueUp.y, back.y, eye.y,
            right.z, trueUp.z, back.z, eye.z};
}

Placement meshPlacement(const Matrix3& r, Vector3 t)
{
    return {r.m00, r.m01, r.m02, t.x,
            r.m10, r.m11, r.m12, t.y,
            r.m20, r.m21, r.m22, t.z};
}

} // namespace Morvu::writers
