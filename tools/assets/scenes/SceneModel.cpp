#include "tools/assets/scenes/SceneModel.h"

namespace Morvu::assets {

Placement placement(const M3& r, Vec3 p)
{
    return {r.m[0], r.m[1], r.m[2], p.x, r.m[3], r.m[4], r.m[5], p.y, r.m[6], r.m[7], r.m[8], p.z};
}

Placement lookAt(Vec3 eye, Vec3 target, Vec3 up)
{
    const Vec3 back = normalise(eye - target);
    const Vec3 right = normalise(cross(up, back));
    const Vec3 camUp = cross(back, right);
    // Columns of A are the camera's axes in scene coordinates.
    return {right.x, camUp.x, back.x, eye.x, right.y, camUp.y, back.y, eye.y, right.z, camUp.z, back.z, eye.z};
}

} // namespace Morvu::assets
