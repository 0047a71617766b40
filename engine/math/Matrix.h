#pragma once
// Float matrices that extend one another by appending floats:
//   Matrix3  (9):  3x3 part row by row  m00 m01 m02 m10 m11 m12 m20 m21 m22
//   Matrix34 (12): + translation column m03 m13 m23
//   Matrix4  (16): + bottom row         m30 m31 m32 m33
// A Matrix34 and the first 12 floats of a Matrix4 are interchangeable; code
// that hands matrices across relies on this memory order. Points are column
// vectors (p' = M p) and every combining operation multiplies on the right.
#include "engine/math/Vector3.h"

namespace Morvu {

struct Vertex;

class Matrix3 {
public:
    Matrix3() { Matrix3::identity(); }

    void identity();
    // v := 3x3 part x v
    Vector3& rotateVector(Vector3& v) const;
    // Transposes the 3x3 part only.
    void transpose3();
    // row 1 := old row 2, row 2 := -old row 1 (3x3 part only).
    void swapYZRows();

    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;
};

class Matrix34 : public Matrix3 {
public:
    Matrix34() : m03(0.0f), m13(0.0f), m23(0.0f) {}

    void identity();
    // v := 3x3 part x v + translation (any bottom row is ignored)
    Vector3& transformPoint(Vector3& v) const;
    // Each group of four floats is one column of the 3x3 part followed by one
    // translation component: m[r][c] = a[4c + r], m03 = a[3], m13 = a[7], m23 = a[11].
    void loadColumns(const float a[12]);

    float m03, m13, m23;
};

class Matrix4 : public Matrix34 {
public:
    Matrix4() : m30(0.0f), m31(0.0f), m32(0.0f), m33(1.0f) {}
    Matrix4(const Matrix4&) = default;
    Matrix4& operator=(const Matrix4&) = default;

    void identity();
    // this := this x b (all four rows and columns; b may be this)
    void multiply(const Matrix4& b);
    // this := this x diag(sx, sy, sz, 1)
    void scale(float sx, float sy, float sz);
    // this := this x translation(tx, ty, tz)
    void translate(float tx, float ty, float tz);
    // (x, y, z, w) of the vertex := M x (x, y, z, w)
    Vertex& transformHomogeneous(Vertex& v) const;
    // As the 12-float form, plus m30..m33 = a[12..15].
    void loadColumns(const float a[16]);
    using Matrix34::loadColumns;

    // Element by row and column (0..3) in the mathematical sense.
    float get(int row, int column) const;

    float m30, m31, m32, m33;
};

static_assert(sizeof(Matrix3) == 9 * sizeof(float));
static_assert(sizeof(Matrix34) == 12 * sizeof(float));
static_assert(sizeof(Matrix4) == 16 * sizeof(float));

} // namespace Morvu
