#pragma once
// A render device table whose operations record what they are asked to do,
// for tests of the scene playback and the mesh drawing path without the
// software renderer. Facing and clip tests are answered by settable rules.
#include "engine/math/Matrix.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vertex.h"
#include "render/RenderDevice.h"

#include <functional>
#include <string>
#include <vector>

namespace Morvu::test {

struct DeviceLog {
    std::vector<std::string> calls;  // "enable 19", "begin 7", "vertex", ...
    std::vector<Vertex> vertices;    // copies of the vertices handed to vertex
    std::vector<Matrix4> multiplied; // matrices handed to multMatrix
    std::vector<uint32_t> boundTextures;
    float perspectiveDegrees = 0.0f;
    int32_t nextTextureId = 0;
    // Default: everything inside, every face front-facing.
    std::function<int32_t(const Vector3&)> outcode = [](const Vector3&) { return 0; };
    std::function<bool(const Vector3& normal, const Vector3& point)> frontFacing =
        [](const Vector3&, const Vector3&) { return true; };

    bool has(const std::string& call) const;
    // Position of the first call equal to `call`, or -1.
    int indexOf(const std::string& call) const;
};

// The log of the recording device; reset() clears it for the next test.
DeviceLog& deviceLog();
void resetDeviceLog();
const RenderDevice& recordingDevice();

} // namespace Morvu::test
