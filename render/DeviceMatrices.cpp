// Matrix modes and operations, the perspective camera with its clip planes,
// and the clip and facing tests.
#include "engine/math/Angles.h"
#include "render/DeviceOps.h"
#include "render/RenderState.h"

#include <algorithm>
#include <cmath>

namespace Morvu::device {

namespace {

Matrix4& currentMatrix() { return renderState.matrices[renderState.current]; }

// Every matrix change invalidates all derived values, whatever is current.
void invalidate()
{
    RenderState& s = renderState;
    s.combinedValid = s.normalValid = s.maxScaleValid = false;
    s.reflectionCache.newGeneration();
}

const Matrix4& modelView() { return renderState.matrices[renderState.modelViewIndex]; }

// point := model-view x point; the column copy serves while no matrix
// changed since `begin` (the same bits either way).
void toEyeSpace(Vector3& point)
{
    const RenderState& s = renderState;
    if (s.combinedValid)
        s.modelViewColumns.transformPoint(point);
    else
        modelView().transformPoint(point);
}

Vector3 unit(Vector3 v)
{
    const float length = std::sqrt(dot(v, v));
    return Vector3(v.x / length, v.y / length, v.z / length);
}

} // namespace

void matrixMode(int32_t mode)
{
    RenderState& s = renderState;
    s.mode = mode;
    switch (mode) {
    case 0: s.current = s.modelViewIndex; break;
    case 1: s.current = s.projectionIndex; break;
    case 2: s.current = s.textureIndex; break;
    default: break;
    }
}

void loadIdentity()
{
    currentMatrix().identity();
    invalidate();
}

void loadMatrix(const Matrix4* m)
{
    currentMatrix() = *m;
    invalidate();
}

void multMatrix(const Matrix4* m)
{
    currentMatrix().multiply(*m);
    invalidate();
}

void translate(float x, float y, float z)
{
    currentMatrix().translate(x, y, z);
    invalidate();
}

void perspective(float fovDegrees, float n, float f)
{
    // The tangent in double, rounded once to float: C libraries' float
    // tangents differ in the last bit (glibc's and the browser build's on
    // about one argument in seven), their double ones rounded to float agree.
    const float t = float(std::tan(double(fovDegrees * 0.5f * degToRad)));
    const float right = t, left = -t, top = 0.75f * t, bottom = -0.75f * t;

    // Rows of the projection; loaded through the column form of Matrix4.
    const float rows[4][4] = {
        {2.0f * n / (right - left), 0.0f, (right + left) / (right - left), 0.0f},
        {0.0f, 2.0f * n / (top - bottom), (top + bottom) / (top - bottom), 0.0f},
        {0.0f, 0.0f, -(f + n) / (f - n), -1.0f},
        {0.0f, 0.0f, -2.0f * f * n / (f - n), 0.0f},
    };
    const float columns[16] = {
        rows[0][0], rows[1][0], rows[2][0], rows[0][3],
        rows[0][1], rows[1][1], rows[2][1], rows[1][3],
        rows[0][2], rows[1][2], rows[2][2], rows[2][3],
        rows[3][0], rows[3][1], rows[3][2], rows[3][3],
    };
    Matrix4 p;
    p.loadColumns(columns);
    multMatrix(&p);

    Plane* planes = renderState.planes;
    planes[0] = Plane(Vector3(0, 0, 1), Vector3(0, 0, -n));
    planes[1] = Plane(Vector3(0, 0, -1), Vector3(0, 0, -f));
    planes[2] = Plane(unit(Vector3(0, n, 0.75f * t)), Vector3(0, 0.75f * t, -n));
    planes[3] = Plane(unit(Vector3(0, -n, 0.75f * t)), Vector3(0, -0.75f * t, -n));
    planes[4] = Plane(unit(Vector3(-n, 0, t)), Vector3(-t, 0, -n));
    planes[5] = Plane(unit(Vector3(n, 0, t)), Vector3(t, 0, -n));
}

void refreshDerivedMatrices()
{
    RenderState& s = renderState;
    if (!s.combinedValid) {
        s.combined = s.matrices[s.projectionIndex];
        s.combined.multiply(modelView());
        s.combinedColumns.load(s.combined);
        s.modelViewColumns.load(modelView());
        s.projectionColumns.load(s.matrices[s.projectionIndex]);
        s.combinedValid = true;
    }
    if (!s.normalValid) {
        const Matrix4& m = modelView();
        const float c0 = std::sqrt(m.m00 * m.m00 + m.m10 * m.m10 + m.m20 * m.m20);
        const float c1 = std::sqrt(m.m01 * m.m01 + m.m11 * m.m11 + m.m21 * m.m21);
        const float c2 = std::sqrt(m.m02 * m.m02 + m.m12 * m.m12 + m.m22 * m.m22);
        s.normalMatrix = m;
        s.normalMatrix.scale(1.0f / c0, 1.0f / c1, 1.0f / c2);
        s.normalColumns.load(s.normalMatrix);
        s.normalValid = true;
    }
}

bool isFrontFacing(Vector3* normal, Vector3* point)
{
    renderState.normalColumns.rotate(*normal); // the normal matrix of the last begin
    toEyeSpace(*point);
    return dot(*normal, *point) <= 0.0f;
}

int32_t clipOutcode(Vector3* point)
{
    toEyeSpace(*point);
    int32_t code = 0;
    for (int i = 0; i < 6; ++i)
        if (renderState.planes[i].distance(*point) >= 0.0f)
            code |= 1 << i;
    return code;
}

int32_t sphereClipMask(Vector3* centre, float radius)
{
    RenderState& s = renderState;
    toEyeSpace(*centre);
    if (!s.maxScaleValid) {
        const Matrix4& n = s.normalMatrix;
        const float r0 = std::sqrt(n.m00 * n.m00 + n.m01 * n.m01 + n.m02 * n.m02);
        const float r1 = std::sqrt(n.m10 * n.m10 + n.m11 * n.m11 + n.m12 * n.m12);
        const float r2 = std::sqrt(n.m20 * n.m20 + n.m21 * n.m21 + n.m22 * n.m22);
        s.maxScale = std::max({r0, r1, r2});
        s.maxScaleValid = true;
    }
    const float r = s.maxScale * radius;
    int32_t mask = 0;
    for (int i = 0; i < 6; ++i) {
        const float d = s.planes[i].distance(*centre);
        if (d > r)
            return -1;
        if (d >= -r)
            mask |= 1 << i;
    }
    return mask;
}

} // namespace Morvu::device
