#pragma once
// Meshes of a scene: geometry as read from the scene file plus the data
// derived at load (bounds, face and corner normals), and the switches that
// options change. AnimatedMesh adds a placement per frame.
#include "engine/Node.h"
#include "engine/math/Matrix.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Morvu {

struct RenderDevice;

// Option codes understood by meshes.
enum MeshOption : int32_t {
    OptionVisible = 19,
    OptionDepthBit0 = 20,
    OptionDepthBit1 = 21,
    OptionCullByBounds = 23,
};

class Mesh : public Node {
public:
    Mesh() : Node(KindMesh) {}

    // Bounds from the vertices (zero when there are none); switches culling on.
    void computeBounds();
    // Unit normal of each face's corners in index order; (1, 0, 0) when an
    // edge from the first corner has zero length.
    void computeFaceNormals();
    // Each corner gets the mean of the face normals around its vertex (not
    // renormalised).
    void computeVertexNormals();

    void setOption(int32_t code, int32_t value) override;
    // The mesh drawing path; the frame is not used by a static mesh.
    void draw(const RenderDevice& device, int32_t frame);

    uint32_t vertexCount = 0;
    uint32_t textureVertexCount = 0;
    uint32_t colorVertexCount = 0;
    uint32_t faceCount = 0;
    std::vector<Vector3> vertices;
    std::vector<uint32_t> faces;      // 3 per face
    std::vector<uint8_t> edgeFlags;   // 3 per face, 0 or 1
    std::vector<uint16_t> faceTags;
    std::vector<float> textureVertices; // u, v per texture vertex
    std::vector<uint32_t> textureFaces; // 3 per face
    std::vector<float> colorVertices;   // 3 per colour vertex
    std::vector<uint32_t> colorFaces;   // 3 per face
    std::vector<Vector3> cornerNormals; // 3 per face
    std::vector<Vector3> faceNormals;
    int32_t materialIndex = 0;
    uint8_t cullByBounds = 0;
    uint8_t boundsValid = 0;
    Vector3 boundsMin;
    Vector3 boundsMax;
    uint8_t visible = 1;
    int32_t capabilityFlags = 3;
    // Debugging aids that nothing fills: a bounding sphere for meshes without
    // bounds, and vertex pairs drawn as lines in wireframe.
    Vector3 boundingCentre;
    float boundingRadius = 0.0f;
    std::vector<uint32_t> edgeList;

protected:
    explicit Mesh(int32_t kind) : Node(kind) {}

private:
    bool cull(const RenderDevice& device);
    void drawWireframe(const RenderDevice& device);
    template <class Corners>
    void drawFaces(const RenderDevice& device, bool twoSided, Corners corners);
};

// A frame number held before the first frame and looped after the last:
// frames past the end restart at first + (frame mod length).
int32_t wrapFrame(int32_t frame, int32_t firstFrame, int32_t lastFrame);

class AnimatedMesh : public Mesh {
public:
    AnimatedMesh() : Mesh(KindAnimatedMesh) {}

    // Sets the node transform for the frame: the mesh's vertices stand as at
    // its first frame, so the transform undoes that frame's placement
    // (translation and rotation, not its scale) and applies the frame's.
    void applyFrame(int32_t frame);
    void draw(const RenderDevice& device, int32_t frame);

    std::vector<Matrix34> frameTransforms;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0; // exclusive
};

} // namespace Morvu
