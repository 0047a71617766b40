#pragma once
// An animated camera: a view matrix and a lens per frame.
#include "engine/Node.h"
#include "engine/math/Matrix.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace Morvu {

struct RenderDevice;
class Scene;

class Camera : public Node {
public:
    Camera() : Node(KindCamera) {}

    // Sets the projection for the frame's field of view (leaving the device in
    // projection mode) and writes the frame's view matrix into the scene's
    // transform.
    void apply(Scene& scene, const RenderDevice& device, int32_t frame) const;

    std::vector<Matrix34> frameTransforms; // view matrix per frame
    int32_t firstFrame = 0;
    int32_t lastFrame = 0; // exclusive
    std::vector<Vector3> frameLenses;      // z: field of view in radians
};

} // namespace Morvu
