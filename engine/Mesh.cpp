#include "engine/Mesh.h"

#include <cmath>

namespace Morvu {

void Mesh::computeBounds()
{
    if (!vertices.empty()) {
        boundsMin = boundsMax = vertices[0];
        for (const Vector3& v : vertices) {
            boundsMax.x = std::max(boundsMax.x, v.x);
            boundsMax.y = std::max(boundsMax.y, v.y);
            boundsMax.z = std::max(boundsMax.z, v.z);
            boundsMin.x = std::min(boundsMin.x, v.x);
            boundsMin.y = std::min(boundsMin.y, v.y);
            boundsMin.z = std::min(boundsMin.z, v.z);
        }
    }
    cullByBounds = 1;
    boundsValid = 1;
}

namespace {

bool isZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

Vector3 difference(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

} // namespace

void Mesh::computeFaceNormals()
{
    faceNormals.resize(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f) {
        const Vector3& v0 = vertices[faces[3 * f]];
        Vector3 e1 = difference(vertices[faces[3 * f + 1]], v0);
        Vector3 e2 = difference(vertices[faces[3 * f + 2]], v0);
        if (isZero(e1) || isZero(e2)) {
            faceNormals[f] = Vector3(1.0f, 0.0f, 0.0f);
            continue;
        }
        Vector3 n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Parallel edges have no normal; keep the zero vector rather than
        // dividing by zero. The reciprocal once, then three products: the
        // rounding of the normals (and so the reflections' texels) follows it.
        if (length > 0.0f) {
            const float inverse = 1.0f / length;
            n = Vector3(n.x * inverse, n.y * inverse, n.z * inverse);
        }
        faceNormals[f] = n;
    }
}

// The use counter is wide enough for any face count, so vertices shared by
// more than 255 corners still average correctly.
void Mesh::computeVertexNormals()
{
    std::vector<Vector3> sums(vertexCount);
    std::vector<uint32_t> uses(vertexCount, 0);
    for (uint32_t f = 0; f < faceCount; ++f) {
        for (int k = 0; k < 3; ++k) {
            uint32_t v = faces[3 * f + uint32_t(k)];
            sums[v].x += faceNormals[f].x;
            sums[v].y += faceNormals[f].y;
            sums[v].z += faceNormals[f].z;
            ++uses[v];
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (uses[v] == 0)
            continue;
        float count = float(uses[v]);
        sums[v] = Vector3(sums[v].x / count, sums[v].y / count, sums[v].z / count);
    }
    cornerNormals.resize(size_t(faceCount) * 3);
    for (size_t corner = 0; corner < cornerNormals.size(); ++corner)
        cornerNormals[corner] = sums[faces[corner]];
}

void Mesh::setOption(int32_t code, int32_t value)
{
    uint8_t low = uint8_t(value & 0xFF);
    switch (code) {
    case OptionVisible: visible = low; break;
    case OptionDepthBit0: capabilityFlags = low ? (capabilityFlags | 1) : (capabilityFlags & ~1); break;
    case OptionDepthBit1: capabilityFlags = low ? (capabilityFlags | 2) : (capabilityFlags & ~2); break;
    case OptionCullByBounds: cullByBounds = low; break;
    default: break;
    }
}

// Frames past the end restart at first + (frame mod length); a negative
// remainder (only for negative frames) is taken modulo the length as well, so
// the entry always lies inside the table.
int32_t wrapFrame(int32_t frame, int32_t firstFrame, int32_t lastFrame)
{
    if (frame < firstFrame)
        return firstFrame;
    if (frame >= lastFrame) {
        int64_t length = int64_t(lastFrame) - firstFrame;
        int64_t remainder = frame % length;
        if (remainder < 0)
            remainder += length;
        return int32_t(firstFrame + remainder);
    }
    return frame;
}

namespace {

Matrix4 withBottomRow(const Matrix34& m)
{
    Matrix4 full;
    static_cast<Matrix34&>(full) = m;
    return full;
}

// 1 / the column's length; a collapsed axis (length 0) is left unscaled
// rather than turning the whole transform into infinities.
float inverseColumnLength(float a, float b, float c)
{
    float length = std::sqrt(a * a + b * b + c * c);
    return length > 0.0f ? 1.0f / length : 1.0f;
}

} // namespace

// transform = T(tP) x P' x Q'^T x T(-tQ), where P is the frame's placement, Q
// the first frame's, both with their columns divided by the first frame's
// scales.
void AnimatedMesh::applyFrame(int32_t frame)
{
    int32_t wrapped = wrapFrame(frame, firstFrame, lastFrame);
    Matrix4 p = withBottomRow(frameTransforms[size_t(wrapped - firstFrame)]);
    Matrix4 q = withBottomRow(frameTransforms[0]);
    float s0 = inverseColumnLength(q.m00, q.m10, q.m20);
    float s1 = inverseColumnLength(q.m01, q.m11, q.m21);
    float s2 = inverseColumnLength(q.m02, q.m12, q.m22);
    p.scale(s0, s1, s2);
    q.scale(s0, s1, s2);
    q.transpose3();
    Vector3 tp(p.m03, p.m13, p.m23);
    Vector3 tq(q.m03, q.m13, q.m23);
    p.m03 = p.m13 = p.m23 = 0.0f;
    q.m03 = q.m13 = q.m23 = 0.0f;
    transform.identity();
    transform.translate(tp.x, tp.y, tp.z);
    transform.multiply(p);
    transform.multiply(q);
    transform.translate(-tq.x, -tq.y, -tq.z);
}

void AnimatedMesh::draw(const RenderDevice& device, int32_t frame)
{
    applyFrame(frame);
    Mesh::draw(device, frame);
}

} // namespace Morvu
