#pragma once
// Scene fixtures built with the scene writer and read back with the reader.
#include "engine/Scene.h"
#include "engine/SceneReader.h"
#include "tools/writers/SceneWriter.h"

#include "tests/support/ScratchFiles.h"

#include <string>
#include <vector>

namespace Morvu::test {

// An axis-aligned cube of half-size `half` around `centre`, faces wound so
// that their normals point outwards, with texture coordinates.
inline writers::SceneMesh cube(const std::string& name, float half = 1.0f, Vector3 centre = {})
{
    writers::SceneMesh mesh;
    mesh.name = name;
    for (int i = 0; i < 8; ++i)
        mesh.vertices.push_back({centre.x + ((i & 1) ? half : -half), centre.y + ((i & 2) ? half : -half),
                                 centre.z + ((i & 4) ? half : -half)});
    mesh.faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2},
                  {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3}};
    mesh.textureVertices = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (size_t f = 0; f < mesh.faces.size(); ++f)
        mesh.textureFaces.push_back(f % 2 ? std::array<uint32_t, 3>{0, 3, 2} : std::array<uint32_t, 3>{0, 1, 3});
    return mesh;
}

inline writers::SceneMaterial flatMaterial(const std::string& name, Color diffuse = {1, 0, 0})
{
    writers::SceneMaterial m;
    m.name = name;
    m.diffuse = diffuse;
    return m;
}

// A camera standing still at `eye` looking at `target`, over `frames` frames.
inline writers::SceneCamera stillCamera(const std::string& name, Vector3 eye, Vector3 target, int frames = 1,
                                        float fovRadians = 1.0f)
{
    writers::SceneCamera camera;
    camera.name = name;
    camera.lastFrame = frames;
    for (int i = 0; i < frames; ++i) {
        camera.frames.push_back(writers::cameraPlacement(eye, target, {0, 0, 1}));
        camera.fovRadians.push_back(fovRadians);
    }
    return camera;
}

// Reads the bytes as a scene file; pictures are 4x4 bitmaps of format 385
// whose names are collected in `pictures`.
class SceneFixture {
public:
    void read(const std::vector<uint8_t>& bytes, Scene& scene, const std::string& fileName = "scene.tsc")
    {
        path = dir.write(fileName, bytes);
        readScene(path.c_str(), scene, [this](const char* baseName, Bitmap& target) {
            pictures.push_back(baseName);
            target.create(4, 4, ARGB8888);
            target.setName(baseName);
        });
    }
    void read(const writers::SceneFile& file, Scene& scene) { read(writers::encodeScene(file), scene); }

    TempDir dir;
    std::string path;
    std::vector<std::string> pictures;
};

} // namespace Morvu::test
