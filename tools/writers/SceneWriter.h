#pragma once
// Writer of scene files (".TSC", magic "MORVU Scene v1.00"), for test fixtures
// and the data generator.
//
// File layout written: the 286-byte header; one materials chunk (type 1) when
// `materials` is not empty; then one chunk per node in `nodes` order (the
// file's depth-first order): type 2 for a static mesh, type 3 for an animated
// mesh, type 4 for a camera. Every chunk's size field holds its exact size.
//
// Axes: everything is given in the file's scene axes, which are also the axes
// in which the engine draws: a static mesh's vertices are scene coordinates
// (its one transform record is written as the identity and ignored by the
// reader); an animated mesh's vertices are where the mesh stands at its first
// frame, and its per-frame placements say how it moves from there; a camera's
// placements are the camera's own axes and position in the scene (the reader
// inverts them into the view matrix).
#include "engine/math/Matrix.h"
#include "engine/math/Vector3.h"
#include "gfx/Color.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace Morvu::writers {

// One texture map of a material. `slot` 0..12; the engine binds slot 8
// (colour-keyed texture), slot 3 (texture) and slot 11 (reflection map).
// `texture` is the base name of the image (no extension). A `mapFlag` other
// than 1 clears the texture's map flag.
struct SceneMap {
    int32_t slot = 3;
    float amount = 1.0f;
    std::string texture;
    int32_t mapFlag = 1;
};

// `reflectionMode` 1 is faceted reflection (with a slot-11 map), anything else
// smooth. Names longer than 63 characters are cut.
struct SceneMaterial {
    std::string name;
    Color diffuse{1.0f, 1.0f, 1.0f};
    int32_t reflectionMode = 0;
    bool twoSided = false;
    bool wireframe = false;
    std::vector<SceneMap> maps;
};

// A 3x4 placement [A | p] as the file stores it: rows (f0 f1 f2 f3 / f4 f5 f6
// f7 / f8 f9 f10 f11), A the 3x3 part, p = (f3, f7, f11) the translation, in
// the file's scene axes.
using Placement = std::array<float, 12>;

// Identity placement (no rotation, no translation).
Placement identityPlacement();

// A static (`animated` false) or animated mesh. Faces index `vertices`;
// `edgeFlags` per face (empty: every edge 1); texture coordinates are optional
// (`textureFaces` must then have one entry per face); likewise colours.
// Animated meshes give `frames` (lastFrame - firstFrame placements).
struct SceneMesh {
    std::string name;
    int32_t level = 1;
    int32_t materialIndex = 0;
    std::vector<Vector3> vertices;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<std::array<uint8_t, 3>> edgeFlags;
    std::vector<std::array<float, 2>> textureVertices;
    std::vector<std::array<uint32_t, 3>> textureFaces;
    std::vector<Vector3> colorVertices;
    std::vector<std::array<uint32_t, 3>> colorFaces;
    bool animated = false;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0; // exclusive
    std::vector<Placement> frames;
};

// A camera: per frame (lastFrame - firstFrame of them) a placement and a field
// of view in radians. The level is written into the camera record's last int,
// where the reader takes it from.
struct SceneCamera {
    std::string name;
    int32_t level = 1;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0; // exclusive
    std::vector<Placement> frames;
    std::vector<float> fovRadians;
};

struct SceneFile {
    std::string name; // cut to 255 characters
    int32_t frameRate = 25;
    std::vector<SceneMaterial> materials;
    std::vector<std::variant<SceneMesh, SceneCamera>> nodes;
};

// The file's bytes. Sizes that do not agree (frames, fields of view or texture
// faces missing) are written as given, so tests can build damaged files.
std::vector<uint8_t> encodeScene(const SceneFile& scene);
// Writes the bytes; throws std::runtime_error naming the file and the reason
// when it cannot be written (see FileOutput.h).
void writeScene(const SceneFile& scene, const std::filesystem::path& path);

// A camera at `eye` looking at `target` with `up` roughly up: after the
// reader's inversion the view looks down the eye-space -z axis with y up.
Placement cameraPlacement(Vector3 eye, Vector3 target, Vector3 up);

// An animated-mesh placement: `rotationScale` turns (and scales) scene
// coordinates about the placement's origin, `translation` is its position. At
// playback a vertex v (stored where the mesh stands at its first frame,
// placement R0, t0) is drawn at t + R R0^-1 (v - t0) for the frame's R, t
// (exactly so when each rotationScale is a rotation times a scale along the
// scene axes).
Placement meshPlacement(const Matrix3& rotationScale, Vector3 translation);

// Byte offsets used by tests to damage files on purpose.
namespace sceneLayout {
inline constexpr size_t HeaderSize = 286;
inline constexpr size_t FrameRateOffset = 282;
inline constexpr size_t ChunkHeaderSize = 8;
inline constexpr size_t ObjectRecordSize = 1056;
inline constexpr size_t CameraRecordSize = 1036;
inline constexpr size_t MaterialRecordSize = 221;
inline constexpr size_t MapRecordSize = 404;
inline constexpr size_t TransformSize = 48;
} // namespace sceneLayout

} // namespace Morvu::writers
