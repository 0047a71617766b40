#pragma once
// A 4x4 matrix held by columns, so that a vertex is transformed with four
// lanes at once: lane r of the result is ((m_r0 x + m_r1 y) + m_r2 z) + m_r3 w,
// the same products and sums in the same order as
// Matrix4::transformHomogeneous, so the same bits. (GCC and clang vectors:
// SSE on x86-64, plain floats elsewhere.)
#include "engine/math/Matrix.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vertex.h"

namespace Morvu {

struct ColumnMatrix {
    using Float4 = float __attribute__((vector_size(16)));

    void load(const Matrix4& m)
    {
        c0 = Float4{m.m00, m.m10, m.m20, m.m30};
        c1 = Float4{m.m01, m.m11, m.m21, m.m31};
        c2 = Float4{m.m02, m.m12, m.m22, m.m32};
        c3 = Float4{m.m03, m.m13, m.m23, m.m33};
    }

    // (x, y, z, w) of the vertex := M (x, y, z, w)
    void transform(Vertex& v) const
    {
        const Float4 r = c0 * v.x + c1 * v.y + c2 * v.z + c3 * v.w;
        v.x = r[0];
        v.y = r[1];
        v.z = r[2];
        v.w = r[3];
    }

    // v := 3x3 part x v + translation, as Matrix34::transformPoint:
    // (((m_r0 x + m_r1 y) + m_r2 z) + m_r3).
    void transformPoint(Vector3& v) const
    {
        const Float4 r = c0 * v.x + c1 * v.y + c2 * v.z + c3;
        v.x = r[0];
        v.y = r[1];
        v.z = r[2];
    }

    // v := 3x3 part x v, as Matrix3::rotateVector: ((m_r0 x + m_r1 y) + m_r2 z).
    void rotate(Vector3& v) const
    {
        const Float4 r = c0 * v.x + c1 * v.y + c2 * v.z;
        v.x = r[0];
        v.y = r[1];
        v.z = r[2];
    }

    Float4 c0{1, 0, 0, 0}, c1{0, 1, 0, 0}, c2{0, 0, 1, 0}, c3{0, 0, 0, 1}; // identity
};

} // namespace Morvu
