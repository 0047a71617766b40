/*
 * Turns a frame number into an array index, then sets lens and view from it.
 */
#include "engine/Camera.h"

#include "engine/Mesh.h"
#include "engine/Scene.h"
#include "engine/math/Angles.h"
#include "render/RenderDevice.h"

namespace Morvu {

void Camera::apply(Scene& scene, const RenderDevice& device, int32_t frame) const
{
    size_t i = size_t(wrapFrame(frame, firstFrame, lastFrame) - firstFrame);
    device.matrixMode(1);
    device.loadIdentity();
    device.perspective(frameLenses[i].z * radToDeg, 1.0f, 10000.0f);
    // Resets the elements that the Matrix34 assignment below leaves alone.
    scene.transform.identity();
    static_cast<Matrix34&>(scene.transform) = frameTransforms[i];
}

} // namespace Morvu
