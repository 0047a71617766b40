/*
 * Fills one device table with lambdas that write to a single file-level log, so drawing code can
 * run against the table and a test can then read back what it asked for. Calls are kept as text in
 * the order they came, while chosen arguments are also stored as values. The log and the table are
 * shared by all users in the process, so a test clears the log before the step it wants to
 * measure.
 */
#include "tests/engine/RecordingDevice.h"

#include <algorithm>

namespace Morvu::test {

namespace {

// The operations capture nothing, so whatever they share has to live at file level.
DeviceLog g_log;

void record(const std::string& call) { g_log.calls.push_back(call); }
std::string withNumber(const char* name, long long value) { return std::string(name) + " " + std::to_string(value); }

RenderDevice makeDevice()
{
    RenderDevice d{};
    // Ids count up from 0 after a reset, so the first call logs "genTexture 0" and a test can
    // predict each id.
    d.genTexture = [](int32_t* id) {
        *id = g_log.nextTextureId++;
        record(withNumber("genTexture", *id));
    };
    d.setTexture = [](int32_t id, Bitmap*) { record(withNumber("setTexture", id)); };
    d.bindTexture = [](uint32_t id) {
        g_log.boundTextures.push_back(id);
        record(withNumber("bindTexture", id));
    };
    d.bindEnvTexture = [](uint32_t id) {
        g_log.boundTextures.push_back(id);
        record(withNumber("bindEnvTexture", id));
    };
    d.matrixMode = [](int32_t mode) { record(withNumber("matrixMode", mode)); };
    d.loadIdentity = [] { record("loadIdentity"); };
    d.loadMatrix = [](const Matrix4*) { record("loadMatrix"); };
    // The matrix is copied, so a caller may change its own afterwards without altering the log.
    d.multMatrix = [](const Matrix4* m) {
        g_log.multiplied.push_back(*m);
        record("multMatrix");
    };
    d.translate = [](float, float, float) { record("translate"); };
    d.begin = [](int32_t kind) { record(withNumber("begin", kind)); };
    d.perspective = [](float fov, float, float) {
        g_log.perspectiveDegrees = fov;
        record("perspective");
    };
    // Operations with an empty body leave no trace, so a test that compares the whole call list
    // does not see them.
    d.nop = [] {};
    d.viewport = [](int32_t, int32_t, int32_t, int32_t) { record("viewport"); };
    d.clear = [](int32_t) { record("clear"); };
    d.clearColor = [](const Vector3*) { record("clearColor"); };
    d.setReserved = [](int32_t) {};
    d.vertexArray = [](int32_t, const float*) {};
    d.normalArray = [](int32_t, const float*) {};
    d.isFrontFacing = [](Vector3* normal, Vector3* point) {
        record("isFrontFacing");
        return g_log.frontFacing(*normal, *point);
    };
    d.vertex = [](Vertex* v) {
        g_log.vertices.push_back(*v);
        record("vertex");
    };
    d.arrayElement = [](Vertex*, int32_t) {};
    d.arrayElementNormal = [](Vertex*, int32_t, int32_t) {};
    d.clipOutcode = [](Vector3* point) {
        record("clipOutcode");
        return g_log.outcode(*point);
    };
    // Always answers 0; unlike clipOutcode it has no rule that a test can set.
    d.sphereClipMask = [](Vector3*, float) {
        record("sphereClipMask");
        return 0;
    };
    d.setClipMask = [](int32_t mask) { record(withNumber("setClipMask", mask)); };
    d.color = [](const Vector3*) { record("color"); };
    d.secondaryColor = [](const Vector3*) {};
    d.resetArrays = [] { record("resetArrays"); };
    d.enable = [](int32_t c) { record(withNumber("enable", c)); };
    d.disable = [](int32_t c) { record(withNumber("disable", c)); };
    return d;
}

const RenderDevice g_device = makeDevice();

} // namespace

bool DeviceLog::has(const std::string& call) const { return indexOf(call) >= 0; }

int DeviceLog::indexOf(const std::string& call) const
{
    // Whole strings are compared, so "enable 1" does not match "enable 19".
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : int(it - calls.begin());
}

DeviceLog& deviceLog() { return g_log; }
// A new log also restores the default clip and facing rules and the id counter, so a test sets its
// own rules after this call.
void resetDeviceLog() { g_log = DeviceLog{}; }
const RenderDevice& recordingDevice() { return g_device; }

} // namespace Morvu::test
