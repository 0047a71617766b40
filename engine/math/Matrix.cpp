/*
 * Implements the matrix arithmetic for column vectors. A product reads both operands into row
 * copies, combines them and stores the result last, so a matrix can be multiplied by itself. scale
 * and translate fill in an identity matrix and pass it to multiply, so they act on a point before
 * the transform already held. Vectors are changed in place, with their old components saved first.
 */
#include "engine/math/Matrix.h"

#include "engine/math/Vertex.h"

#include <utility>

namespace Morvu {

namespace {

// The 4x4 elements by row and column, copied out so a product can read every
// input before any output is stored.
struct Rows {
    float e[4][4];
};

Rows rowsOf(const Matrix4& m)
{
    return {{{m.m00, m.m01, m.m02, m.m03},
             {m.m10, m.m11, m.m12, m.m13},
             {m.m20, m.m21, m.m22, m.m23},
             {m.m30, m.m31, m.m32, m.m33}}};
}

void store(Matrix4& m, const Rows& r)
{
    m.m00 = r.e[0][0]; m.m01 = r.e[0][1]; m.m02 = r.e[0][2]; m.m03 = r.e[0][3];
    m.m10 = r.e[1][0]; m.m11 = r.e[1][1]; m.m12 = r.e[1][2]; m.m13 = r.e[1][3];
    m.m20 = r.e[2][0]; m.m21 = r.e[2][1]; m.m22 = r.e[2][2]; m.m23 = r.e[2][3];
    m.m30 = r.e[3][0]; m.m31 = r.e[3][1]; m.m32 = r.e[3][2]; m.m33 = r.e[3][3];
}

} // namespace

void Matrix3::identity()
{
    m00 = 1.0f; m01 = 0.0f; m02 = 0.0f;
    m10 = 0.0f; m11 = 1.0f; m12 = 0.0f;
    m20 = 0.0f; m21 = 0.0f; m22 = 1.0f;
}

Vector3& Matrix3::rotateVector(Vector3& v) const
{
    const float x = v.x, y = v.y, z = v.z;
    v.x = m00 * x + m01 * y + m02 * z;
    v.y = m10 * x + m11 * y + m12 * z;
    v.z = m20 * x + m21 * y + m22 * z;
    return v;
}

// For a pure rotation the result is also the inverse.
void Matrix3::transpose3()
{
    std::swap(m01, m10);
    std::swap(m02, m20);
    std::swap(m12, m21);
}

// Turns each result (x, y, z) into (x, z, -y), a quarter turn about x. The negation offsets the
// sign change of the row swap, so the determinant is kept.
void Matrix3::swapYZRows()
{
    // Row 1 is overwritten before row 2 needs its old values.
    const float r1[3] = {m10, m11, m12};
    m10 = m20; m11 = m21; m12 = m22;
    m20 = -r1[0]; m21 = -r1[1]; m22 = -r1[2];
}

void Matrix34::identity()
{
    Matrix3::identity();
    m03 = m13 = m23 = 0.0f;
}

Vector3& Matrix34::transformPoint(Vector3& v) const
{
    const float x = v.x, y = v.y, z = v.z;
    v.x = m00 * x + m01 * y + m02 * z + m03;
    v.y = m10 * x + m11 * y + m12 * z + m13;
    v.z = m20 * x + m21 * y + m22 * z + m23;
    return v;
}

void Matrix34::loadColumns(const float a[12])
{
    m00 = a[0]; m10 = a[1]; m20 = a[2];  m03 = a[3];
    m01 = a[4]; m11 = a[5]; m21 = a[6];  m13 = a[7];
    m02 = a[8]; m12 = a[9]; m22 = a[10]; m23 = a[11];
}

void Matrix4::identity()
{
    Matrix34::identity();
    m30 = m31 = m32 = 0.0f;
    m33 = 1.0f;
}

void Matrix4::multiply(const Matrix4& b)
{
    const Rows x = rowsOf(*this);
    const Rows y = rowsOf(b);
    Rows r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.e[i][j] = x.e[i][0] * y.e[0][j] + x.e[i][1] * y.e[1][j] + x.e[i][2] * y.e[2][j] +
                        x.e[i][3] * y.e[3][j];
    store(*this, r);
}

void Matrix4::scale(float sx, float sy, float sz)
{
    Matrix4 s;
    s.m00 = sx;
    s.m11 = sy;
    s.m22 = sz;
    multiply(s);
}

void Matrix4::translate(float tx, float ty, float tz)
{
    Matrix4 t;
    t.m03 = tx;
    t.m13 = ty;
    t.m23 = tz;
    multiply(t);
}

// Does not divide by w; an input w other than 1 scales the translation.
Vertex& Matrix4::transformHomogeneous(Vertex& v) const
{
    const float x = v.x, y = v.y, z = v.z, w = v.w;
    v.x = m00 * x + m01 * y + m02 * z + m03 * w;
    v.y = m10 * x + m11 * y + m12 * z + m13 * w;
    v.z = m20 * x + m21 * y + m22 * z + m23 * w;
    v.w = m30 * x + m31 * y + m32 * z + m33 * w;
    return v;
}

void Matrix4::loadColumns(const float a[16])
{
    // The translation sits in a[3], a[7] and a[11], so a[12..14] fill the bottom row, unlike in a
    // plain column-major 4x4 array.
    Matrix34::loadColumns(a);
    m30 = a[12]; m31 = a[13]; m32 = a[14]; m33 = a[15];
}

float Matrix4::get(int row, int column) const
{
    // The masks wrap an index into 0..3: 4 reads element 0 and -1 reads element 3.
    return rowsOf(*this).e[row & 3][column & 3];
}

} // namespace Morvu
