#pragma once
// The render device's reference workload, shared by the benchmarks and the
// golden-image tests: a closed torus (major radius 1, minor radius 0.4,
// 64 x 32 segments, 4096 triangles) with a 256 x 256 checker texture, on a
// 640 x 480 target, drawn each frame the way the mesh drawing path drives
// the device: colour and depth cleared, a camera with a 60 degree vertical
// field of view, a cull of the bounding box that names the planes the box
// crosses, and a facing test per face (back faces skipped, or sent reversed
// when the material is two-sided).
#include "engine/math/Matrix.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vertex.h"
#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "render/RenderDevice.h"
#include "render/RenderState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace Morvu::workloads {

struct TorusStyle {
    bool textured = true;
    bool twoSided = false;
};

class TorusWorkload {
public:
    static constexpr int Width = 640, Height = 480;
    static constexpr int Segments = 64, Rings = 32; // around the major and the minor circle

    explicit TorusWorkload(bool sixteenBit)
    {
        back.create(Width, Height, sixteenBit ? RGB565 : ARGB8888);
        setupRenderDevice(back);
        fillRenderDevice(dev);
        makeChecker();
        buildMesh();
    }
    TorusWorkload(const TorusWorkload&) = delete;
    TorusWorkload& operator=(const TorusWorkload&) = delete;

    // One whole frame; returns the number of triangles sent to the device.
    int drawFrame(TorusStyle style)
    {
        const Vector3 background(0.1f, 0.12f, 0.2f);
        dev.viewport(0, 0, Width, Height);
        dev.clearColor(&background);
        dev.clear(ClearBothBuffers);
        placeCamera();
        setStyle(style);
        if (!cullByBounds())
            return 0;
        return drawFaces(style.twoSided);
    }

    // Fraction of the target holding pixels drawn since the last depth clear.
    double coverage() const
    {
        const uint32_t frame = renderState.depthBase >> 16;
        const auto drawn = std::count_if(renderState.depth.begin(), renderState.depth.end(),
                                         [frame](uint32_t d) { return (d >> 16) == frame; });
        return double(drawn) / double(Width * Height);
    }

    Bitmap back;
    RenderDevice dev{};

private:
    void makeChecker()
    {
        checker.create(256, 256, ARGB8888);
        for (uint32_t y = 0; y < 256; ++y)
            for (uint32_t x = 0; x < 256; ++x) {
                const uint32_t c = ((x >> 5) ^ (y >> 5)) & 1 ? 0x00E8D8B0u : 0x00903828u;
                std::memcpy(checker.pixels + (size_t(y) * 256 + x) * 4, &c, 4);
            }
        int32_t id = 0;
        dev.genTexture(&id);
        dev.setTexture(id, &checker); // converted to the target's family
        textureId = uint32_t(id);
    }

    // Ring j of the minor circle at segment i of the major one; faces wound
    // counter-clockwise seen from outside.
    void buildMesh()
    {
        constexpr float Major = 1.0f, Minor = 0.4f, TwoPi = 6.2831853f;
        for (int j = 0; j <= Rings; ++j)
            for (int i = 0; i <= Segments; ++i) {
                const float a = TwoPi * float(i) / Segments, b = TwoPi * float(j) / Rings;
                const float r = Major + Minor * std::cos(b);
                points.push_back(Vector3(r * std::cos(a), r * std::sin(a), Minor * std::sin(b)));
                uvs.push_back({float(i) / Segments, float(j) / Rings});
            }
        for (int j = 0; j < Rings; ++j)
            for (int i = 0; i < Segments; ++i) {
                const int a = j * (Segments + 1) + i, b = a + 1, c = a + Segments + 1, d = c + 1;
                addFace(a, b, d);
                addFace(a, d, c);
            }
    }

    void addFace(int a, int b, int c)
    {
        faces.push_back({a, b, c});
        const Vector3 &p0 = points[size_t(a)], &p1 = points[size_t(b)], &p2 = points[size_t(c)];
        const Vector3 e1(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z), e2(p2.x - p0.x, p2.y - p0.y, p2.z - p0.z);
        normals.push_back(Vector3(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x));
    }

    // 60 degrees vertically on a 4:3 target: the device's field-of-view
    // argument spans the width. The torus leans back by 60 degrees, 4.05
    // units in front of the eye, and covers about 29 % of the target.
    void placeCamera()
    {
        const float fov = float(2.0 * std::atan(std::tan(30.0 * 3.14159265358979 / 180.0) / 0.75) * 180.0 /
                                3.14159265358979);
        dev.matrixMode(1);
        dev.loadIdentity();
        dev.perspective(fov, 1.0f, 10000.0f);
        dev.matrixMode(0);
        dev.loadIdentity();
        const float c = std::cos(-1.0471976f), s = std::sin(-1.0471976f);
        // columns of a rotation about x, then the translation
        const float columns[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, -4.05f, 0, 0, 0, 1};
        Matrix4 place;
        place.loadColumns(columns);
        dev.multMatrix(&place);
    }

    void setStyle(TorusStyle style)
    {
        for (int capability : {CapWireframe, CapFlat, CapTexture, CapReflection, CapColorKey})
            dev.disable(capability);
        dev.enable(CapDepthA);
        dev.enable(CapDepthB);
        if (style.textured) {
            dev.bindTexture(textureId);
            dev.enable(CapTexture);
        } else {
            const Vector3 colour(0.85f, 0.55f, 0.25f);
            dev.color(&colour);
            dev.enable(CapFlat);
        }
    }

    // Outcodes of the eight corners of the box around the torus; false when
    // every corner lies outside one plane.
    bool cullByBounds()
    {
        int32_t all = 0xFFFF, any = 0;
        for (int k = 0; k < 8; ++k) {
            Vector3 corner((k & 1) ? 1.4f : -1.4f, (k & 2) ? 1.4f : -1.4f, (k & 4) ? 0.4f : -0.4f);
            const int32_t code = dev.clipOutcode(&corner);
            all &= code;
            any |= code;
        }
        if (all != 0)
            return false;
        dev.setClipMask(any);
        return true;
    }

    int drawFaces(bool twoSided)
    {
        dev.begin(PrimitiveTriangles);
        int sent = 0;
        Vertex v[3];
        for (size_t f = 0; f < faces.size(); ++f) {
            Vector3 normal = normals[f];
            Vector3 point = points[size_t(faces[f][0])];
            const bool front = dev.isFrontFacing(&normal, &point);
            if (!front && !twoSided)
                continue;
            for (size_t k = 0; k < 3; ++k) {
                const size_t index = size_t(faces[f][k]);
                v[k].x = points[index].x;
                v[k].y = points[index].y;
                v[k].z = points[index].z;
                v[k].u = uvs[index][0];
                v[k].v = uvs[index][1];
            }
            dev.vertex(&v[0]);
            dev.vertex(front ? &v[1] : &v[2]);
            dev.vertex(front ? &v[2] : &v[1]);
            ++sent;
        }
        dev.resetArrays();
        return sent;
    }

    Bitmap checker;
    uint32_t textureId = 0;
    std::vector<Vector3> points;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<int, 3>> faces;
    std::vector<Vector3> normals;
};

} // namespace Morvu::workloads
