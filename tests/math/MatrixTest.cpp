/*
 * Checks the matrix classes and the angle constants against hand-computed numbers. Most tests
 * start from one sample matrix with sixteen different elements, so a swapped row, column or
 * translation changes the result. They then multiply, transform or partly reset it and compare
 * elements by row and column. One test reads the raw memory instead, because the storage order
 * differs from the row and column order.
 */
#include "engine/math/Angles.h"
#include "engine/math/Matrix.h"
#include "engine/math/Vertex.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Morvu;

namespace {

// Each of the first three groups of four gives a column of the 3x3 part, and its fourth number
// goes to the translation; the last group is the bottom row. So 1 2 3 go down column 0, while 4
// lands in row 0, column 3.
Matrix4 sample()
{
    Matrix4 m;
    const float a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    m.loadColumns(a);
    return m;
}

// The reference to a 4 x 4 array lets a test pass nested braces. Elements left out would count as
// 0.
void expectRows(const Matrix4& m, const float (&rows)[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(m.get(r, c), rows[r][c]) << "row " << r << " column " << c;
}

} // namespace

TEST(Matrix, MemoryOrderIsRowMajor3x3ThenTranslationThenBottomRow)
{
    Matrix4 m = sample();
    float raw[16];
    // Copying the object's bytes makes this depend on the order of the base parts and fields: the
    // 3x3 part, the translation, then the bottom row.
    std::memcpy(raw, &m, sizeof raw);
    // m00 m01 m02 m10 m11 m12 m20 m21 m22 m03 m13 m23 m30 m31 m32 m33
    const float expected[16] = {1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12, 13, 14, 15, 16};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(raw[i], expected[i]) << i;
}

TEST(Matrix, ConstructionAndIdentity)
{
    Matrix4 m;
    expectRows(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    Matrix4 s = sample();
    // The qualified name picks the base class version, which resets just its own part; the
    // unqualified call further down resets all sixteen elements.
    s.Matrix34::identity(); // the 3x4 identity keeps the bottom row
    expectRows(s, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {13, 14, 15, 16}});
    s = sample();
    s.Matrix3::identity(); // the 3x3 identity keeps translation and bottom row
    expectRows(s, {{1, 0, 0, 4}, {0, 1, 0, 8}, {0, 0, 1, 12}, {13, 14, 15, 16}});
    s.identity();
    expectRows(s, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}

TEST(Matrix, LoadColumnsMapsGroupsOfFourToColumnAndTranslation)
{
    Matrix34 m;
    const float a[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    m.loadColumns(a);
    // The origin shows the translation alone, and each rotated unit vector shows one column of the
    // 3x3 part.
    Vector3 o(0, 0, 0), ex(1, 0, 0), ey(0, 1, 0);
    m.transformPoint(o);
    m.rotateVector(ex);
    m.rotateVector(ey);
    EXPECT_EQ(o.x, 4); EXPECT_EQ(o.y, 8); EXPECT_EQ(o.z, 12);
    EXPECT_EQ(ex.x, 1); EXPECT_EQ(ex.y, 2); EXPECT_EQ(ex.z, 3);
    EXPECT_EQ(ey.x, 5); EXPECT_EQ(ey.y, 6); EXPECT_EQ(ey.z, 7);
    expectRows(sample(), {{1, 5, 9, 4}, {2, 6, 10, 8}, {3, 7, 11, 12}, {13, 14, 15, 16}});
}

TEST(Matrix, IdentityTimesAnyMatrixIsThatMatrix)
{
    Matrix4 m;
    m.multiply(sample());
    expectRows(m, {{1, 5, 9, 4}, {2, 6, 10, 8}, {3, 7, 11, 12}, {13, 14, 15, 16}});
}

TEST(Matrix, MultiplyByItselfSquares)
{
    Matrix4 m = sample();
    // The argument is the matrix being written, so no element may be overwritten while it is still
    // needed. The sums below use a fresh copy; the first is 1*1 + 5*2 + 9*3 + 4*13 = 90.
    m.multiply(m);
    const Matrix4 a = sample();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.get(r, k) * a.get(k, c);
            EXPECT_FLOAT_EQ(m.get(r, c), sum);
        }
}

TEST(Matrix, TranslateThenScaleScalesFirst)
{
    Matrix4 m;
    m.translate(1, 2, 3);
    EXPECT_EQ(m.m03, 1); EXPECT_EQ(m.m13, 2); EXPECT_EQ(m.m23, 3);
    Vector3 o(0, 0, 0);
    m.transformPoint(o);
    EXPECT_EQ(o.x, 1); EXPECT_EQ(o.y, 2); EXPECT_EQ(o.z, 3);

    // The new scale acts on the point before the earlier translation: x = 1 * 2 + 1 = 3. The other
    // order would give (1 + 1) * 2 = 4.
    m.scale(2, 3, 4);
    Vector3 p(1, 1, 1);
    m.transformPoint(p);
    EXPECT_EQ(p.x, 3); EXPECT_EQ(p.y, 5); EXPECT_EQ(p.z, 7);
}

TEST(Matrix, TransformPointIgnoresBottomRowRotateIgnoresTranslation)
{
    Matrix4 m;
    m.translate(5, 6, 7);
    // With this bottom row w would be -3, yet the point gets no division: x is 1 + 5 = 6.
    m.m30 = 0; m.m31 = 0; m.m32 = -1; m.m33 = 0;
    Vector3 p(1, 2, 3);
    EXPECT_EQ(&m.transformPoint(p), &p);
    EXPECT_EQ(p.x, 6); EXPECT_EQ(p.y, 8); EXPECT_EQ(p.z, 10);
    Vector3 d(1, 2, 3);
    m.rotateVector(d);
    EXPECT_EQ(d.x, 1); EXPECT_EQ(d.y, 2); EXPECT_EQ(d.z, 3);
}

TEST(Matrix, TransformHomogeneousUsesAllSixteen)
{
    const Matrix4 m = sample();
    Vertex v;
    v.x = 1; v.y = 2; v.z = 3; v.w = 4;
    v.u = 0.25f;
    // The vertex is changed in place, so all four sums must use its old values: x becomes 54 and w
    // 150. The texture coordinate stays.
    EXPECT_EQ(&m.transformHomogeneous(v), &v);
    EXPECT_EQ(v.x, 1 * 1 + 5 * 2 + 9 * 3 + 4 * 4);
    EXPECT_EQ(v.y, 2 * 1 + 6 * 2 + 10 * 3 + 8 * 4);
    EXPECT_EQ(v.z, 3 * 1 + 7 * 2 + 11 * 3 + 12 * 4);
    EXPECT_EQ(v.w, 13 * 1 + 14 * 2 + 15 * 3 + 16 * 4);
    EXPECT_EQ(v.u, 0.25f);
}

TEST(Matrix, SwapYZRowsAndTranspose)
{
    Matrix4 m = sample();
    m.Matrix3::identity();
    // Row 1 takes the old row 2, and row 2 the old row 1 negated. The translation keeps its order,
    // 8 before 12.
    m.swapYZRows();
    expectRows(m, {{1, 0, 0, 4}, {0, 0, 1, 8}, {0, -1, 0, 12}, {13, 14, 15, 16}});
    m.transpose3();
    expectRows(m, {{1, 0, 0, 4}, {0, 0, -1, 8}, {0, 1, 0, 12}, {13, 14, 15, 16}});
}

TEST(Angles, UseShortPi)
{
    // Exact comparison ties the constants to this short value of pi and to float arithmetic; a
    // more precise pi would fail the last check.
    EXPECT_EQ(degToRad, (2.0f * 3.141592f) / 360.0f);
    EXPECT_EQ(radToDeg, 360.0f / (2.0f * 3.141592f));
    EXPECT_NE(degToRad, float(3.14159265358979 / 180.0));
}
