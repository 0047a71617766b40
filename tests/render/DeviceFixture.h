#pragma once
// A render device set up on a plain back buffer, with helpers to hand
// screen-space polygons to the stage after projection and to read pixels.
#include "gfx/Bitmap.h"
#include "render/RenderDevice.h"
#include "render/RenderState.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace Morvu::test {

inline Vertex screenVertex(float x, float y, float z = 1.0f, float u = 0.0f, float v = 0.0f)
{
    Vertex r;
    r.x = x;
    r.y = y;
    r.z = z;
    r.u = r.envU = u;
    r.v = r.envV = v;
    r.edgeFlag = 1;
    return r;
}

class DeviceTest : public ::testing::Test {
protected:
    void setUpTarget(int32_t code, uint32_t width = 64, uint32_t height = 48)
    {
        target.create(width, height, code);
        target.clear(0u);
        setupRenderDevice(target);
        fillRenderDevice(dev);
    }
    void SetUp() override { setUpTarget(ARGB8888); }

    uint32_t pixel(int x, int y) const
    {
        const uint8_t* p = target.pixels + size_t(y) * target.pitch + size_t(x) * target.format.bytesPerPixel;
        if (target.format.bytesPerPixel == 2) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    uint32_t depthAt(int x, int y) const { return renderState.depth[size_t(y) * target.width + x]; }

    // Pixels of one row that differ from `background`, as x positions.
    std::vector<int> coveredInRow(int y, uint32_t background = 0) const
    {
        std::vector<int> xs;
        for (int x = 0; x < int(target.width); ++x)
            if (pixel(x, y) != background)
                xs.push_back(x);
        return xs;
    }
    int coveredCount(uint32_t background = 0) const
    {
        int n = 0;
        for (int y = 0; y < int(target.height); ++y)
            n += int(coveredInRow(y, background).size());
        return n;
    }

    // Enables exactly the capabilities given, with clip mask 0, then `begin`.
    void beginWith(std::initializer_list<int> capabilities, int kind = PrimitiveTriangles, int mask = 0)
    {
        for (int c : {CapWireframe, CapFlat, CapTexture, CapReflection, CapDepthA, CapDepthB, CapColorKey})
            dev.disable(c);
        for (int c : capabilities)
            dev.enable(c);
        dev.setClipMask(mask);
        dev.begin(kind);
    }

    // Hands a screen-space polygon to the stage after projection.
    void drawScreen(std::vector<Vertex> polygon)
    {
        std::vector<Vertex*> list;
        for (Vertex& v : polygon)
            list.push_back(&v);
        renderState.stages.afterProjection(int(list.size()), list.data());
    }

    void setColor(float r, float g, float b)
    {
        const Vector3 c(r, g, b);
        dev.color(&c);
    }

    Bitmap target;
    RenderDevice dev{};
};

} // namespace Morvu::test
