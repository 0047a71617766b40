// The mesh drawing path: model-view and capabilities for the mesh, a cull of
// the whole mesh by its bounding box, then the faces through begin/vertex in
// one of five styles, with a per-face facing test.
#include "engine/Mesh.h"
#include "engine/Scene.h"
#include "engine/math/Vertex.h"
#include "render/RenderDevice.h"

namespace Morvu {

namespace {

void setCapability(const RenderDevice& device, int32_t capability, bool on)
{
    if (on)
        device.enable(capability);
    else
        device.disable(capability);
}

// Enables the style's capability and disables the other three style bits.
void selectStyle(const RenderDevice& device, int32_t wanted)
{
    for (int32_t capability : {CapWireframe, CapFlat, CapTexture, CapReflection})
        if (capability == wanted)
            device.enable(capability);
    for (int32_t capability : {CapWireframe, CapFlat, CapTexture, CapReflection})
        if (capability != wanted)
            device.disable(capability);
}

void setPosition(Vertex& vertex, const Vector3& p)
{
    vertex.x = p.x;
    vertex.y = p.y;
    vertex.z = p.z;
}

void setNormal(Vertex& vertex, const Vector3& n)
{
    vertex.nx = n.x;
    vertex.ny = n.y;
    vertex.nz = n.z;
}

} // namespace

// Returns true when the whole mesh is outside the view.
bool Mesh::cull(const RenderDevice& device)
{
    // Without bounds culling the device keeps the clip mask it already had; the two tests below
    // set a new one when the mesh is to be drawn.
    if (!cullByBounds)
        return false;
    // Without a valid box the bounding sphere is tested instead: a mask of -1 means the mesh is
    // out of view, any other value becomes the clip mask for the draw. The device gets a copy of
    // the centre, so the member cannot change through the pointer.
    if (!boundsValid) {
        Vector3 centre = boundingCentre;
        int32_t mask = device.sphereClipMask(&centre, boundingRadius);
        if (mask == -1)
            return true;
        device.setClipMask(mask);
        return false;
    }
    const Vector3& lo = boundsMin;
    const Vector3& hi = boundsMax;
    const Vector3 corners[8] = {
        {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
        {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z},
    };
    // `all` keeps the outcode bits shared by the eight corners, `any` collects those set in at
    // least one. Codes of 1 and 3 throughout leave all = 1, so the box lies wholly beyond one
    // plane and is culled; a mix of 1 and 2 gives all = 0 and any = 3, so the mesh is drawn with
    // clip mask 3.
    int32_t all = 0xFFFF;
    int32_t any = 0;
    for (const Vector3& corner : corners) {
        Vector3 scratch = corner;
        int32_t code = device.clipOutcode(&scratch);
        all &= code;
        any |= code;
    }
    if (all != 0)
        return true;
    device.setClipMask(any);
    return false;
}

void Mesh::drawWireframe(const RenderDevice& device)
{
    Vertex v0, v1, v2;
    if (!edgeList.empty()) {
        device.begin(PrimitiveLines);
        for (size_t i = 0; i + 1 < edgeList.size(); i += 2) {
            setPosition(v0, vertices[edgeList[i]]);
            setPosition(v1, vertices[edgeList[i + 1]]);
            device.vertex(&v0);
            device.vertex(&v1);
        }
        return;
    }
    // Without an edge list whole triangles are sent, with one edge flag per corner. No facing test
    // is made here, so back faces are sent too.
    device.begin(PrimitiveTriangles);
    for (uint32_t f = 0; f < faceCount; ++f) {
        Vertex* corner[3] = {&v0, &v1, &v2};
        for (uint32_t k = 0; k < 3; ++k) {
            setPosition(*corner[k], vertices[faces[3 * f + k]]);
            corner[k]->edgeFlag = edgeFlags[3 * f + k];
        }
        device.vertex(&v0);
        device.vertex(&v1);
        device.vertex(&v2);
    }
}

// Faces with the facing test: front faces in order, back faces reversed when
// two-sided, skipped otherwise. `corners` fills the style's fields of one
// corner: corners(vertex, face, k).
template <class Corners>
void Mesh::drawFaces(const RenderDevice& device, bool twoSided, Corners corners)
{
    Vertex v[3];
    device.begin(PrimitiveTriangles);
    for (uint32_t f = 0; f < faceCount; ++f) {
        Vector3 normal = faceNormals[f];
        Vector3 point = vertices[faces[3 * f]];
        bool front = device.isFrontFacing(&normal, &point);
        if (!front && !twoSided)
            continue;
        for (uint32_t k = 0; k < 3; ++k) {
            setPosition(v[k], vertices[faces[3 * f + k]]);
            corners(v[k], f, k);
        }
        device.vertex(&v[0]);
        // Swapping the last two corners turns the winding round: a back face with vertices 4, 5, 6
        // goes out as 4, 6, 5, and the style fields move with their corners.
        device.vertex(front ? &v[1] : &v[2]);
        device.vertex(front ? &v[2] : &v[1]);
    }
}

void Mesh::draw(const RenderDevice& device, int32_t)
{
    if (!visible)
        return;
    // The cast is unchecked, so the mesh must hang in a tree whose top node is a Scene.
    const Scene& scene = *static_cast<const Scene*>(root());
    uint32_t mode = scene.material(materialIndex).apply(device);
    uint32_t style = mode & ModeStyleMask;
    bool twoSided = (mode & ModeTwoSided) != 0;

    device.matrixMode(0);
    device.loadIdentity();
    device.multMatrix(&scene.transform);
    device.multMatrix(&transform);
    setCapability(device, CapDepthA, (capabilityFlags & 1) != 0);
    setCapability(device, CapDepthB, (capabilityFlags & 2) != 0);
    setCapability(device, CapColorKey, (mode & ModeColorKey) != 0);
    // Comes after the matrices are loaded, because cull hands over the bounds in the mesh's own
    // coordinates.
    if (cull(device))
        return;

    switch (style) {
    case ModeWireframe:
        selectStyle(device, CapWireframe);
        drawWireframe(device);
        break;
    case ModeFlat:
        selectStyle(device, CapFlat);
        drawFaces(device, twoSided, [](Vertex&, uint32_t, uint32_t) {});
        break;
    case ModeTexture:
        selectStyle(device, CapTexture);
        // A mesh without texture coordinates maps every corner to texel (0, 0).
        if (textureFaces.empty())
            drawFaces(device, twoSided, [](Vertex& v, uint32_t, uint32_t) { v.u = v.v = 0.0f; });
        else
            drawFaces(device, twoSided, [this](Vertex& v, uint32_t f, uint32_t k) {
            // There are three texture indices per face and two floats per texture vertex: face 2,
            // corner 1 reads entry 7, and an index of 5 found there takes floats 10 and 11.
            uint32_t t = textureFaces[3 * f + k];
            v.u = textureVertices[2 * t];
            v.v = textureVertices[2 * t + 1];
        });
        break;
    case ModeFacetedReflection:
        // Both reflection styles use the same capability and differ only in the normals: here the
        // three corners share the face's normal, below each corner has its own.
        selectStyle(device, CapReflection);
        drawFaces(device, twoSided, [this](Vertex& v, uint32_t f, uint32_t) { setNormal(v, faceNormals[f]); });
        break;
    case ModeSmoothReflection:
        selectStyle(device, CapReflection);
        drawFaces(device, twoSided,
                  [this](Vertex& v, uint32_t f, uint32_t k) { setNormal(v, cornerNormals[3 * f + k]); });
        break;
    default:
        return; // no style: nothing drawn
    }
    device.resetArrays();
}

} // namespace Morvu
