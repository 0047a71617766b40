// Reads arbitrary bytes as a scene file, then prepares and renders what loads
// through a render device that only answers the tests the drawing path asks.
#include "engine/Scene.h"
#include "engine/SceneReader.h"
#include "fuzz/FuzzSupport.h"
#include "render/RenderDevice.h"

#include <cstdio>

namespace {

// Builds a device whose drawing calls do nothing. The facing and outcode tests answer from their
// arguments, so the input can steer the drawing path into either branch.
Morvu::RenderDevice quietDevice()
{
    // Entries not set below stay value-initialized, so a device call added to the drawing path
    // needs a stub here too.
    Morvu::RenderDevice d{};
    // Writes an id because the caller's variable may hold nothing yet.
    d.genTexture = [](int32_t* id) { *id = 0; };
    d.setTexture = [](int32_t, Morvu::Bitmap*) {};
    d.bindTexture = [](uint32_t) {};
    d.bindEnvTexture = [](uint32_t) {};
    d.matrixMode = [](int32_t) {};
    d.loadIdentity = [] {};
    d.loadMatrix = [](const Morvu::Matrix4*) {};
    d.multMatrix = [](const Morvu::Matrix4*) {};
    d.translate = [](float, float, float) {};
    d.begin = [](int32_t) {};
    d.perspective = [](float, float, float) {};
    d.nop = [] {};
    d.viewport = [](int32_t, int32_t, int32_t, int32_t) {};
    d.clear = [](int32_t) {};
    d.clearColor = [](const Morvu::Vector3*) {};
    d.setReserved = [](int32_t) {};
    d.vertexArray = [](int32_t, const float*) {};
    d.normalArray = [](int32_t, const float*) {};
    d.isFrontFacing = [](Morvu::Vector3* n, Morvu::Vector3*) { return n->x >= 0.0f; };
    d.vertex = [](Morvu::Vertex*) {};
    d.arrayElement = [](Morvu::Vertex*, int32_t) {};
    d.arrayElementNormal = [](Morvu::Vertex*, int32_t, int32_t) {};
    d.clipOutcode = [](Morvu::Vector3* p) { return p->z > 0.0f ? 1 : 0; };
    // Gives the same mask for every sphere, whatever its position or radius.
    d.sphereClipMask = [](Morvu::Vector3*, float) { return 0; };
    d.setClipMask = [](int32_t) {};
    d.color = [](const Morvu::Vector3*) {};
    d.secondaryColor = [](const Morvu::Vector3*) {};
    d.resetArrays = [] {};
    d.enable = [](int32_t) {};
    d.disable = [](int32_t) {};
    return d;
}

// The stubs keep no state, so one device built at start-up serves every input.
const Morvu::RenderDevice device = quietDevice();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Morvu::fuzz::readAsFile(data, size, [](std::FILE* file) {
        Morvu::Scene scene;
        // Every texture name gets the same 2 x 2 picture, so no file named by the input is opened.
        Morvu::readScene(file, "fuzz.tsc", scene, [](const char*, Morvu::Bitmap& b) { b.create(2, 2, 385); });
        scene.prepare(device);
        scene.setOption(scene.firstChild, "Box01", 19, 1);
        // One scene renders all the times in turn, so whatever a frame leaves behind reaches the
        // next. The two limits put time arithmetic at the ends of the int32_t range.
        for (int32_t time : {INT32_MIN, -1000, 0, 40, 1000, 99999, INT32_MAX})
            scene.render(time);
    });
}
