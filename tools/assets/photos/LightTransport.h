#pragma once
// Light transport for the party photos: a camera with a small lens, the
// hall's lights (the camera's flash, lamps, screens and LEDs), and a path
// tracer that gathers direct light from them with shadow rays plus one
// diffuse bounce. The light of the hall's many lights and of the bounce is
// smoothed over each surface before the surface's colour is applied, so it
// needs few samples and leaves no specks. Every pixel draws its random
// numbers from its own seeded sequence, so the picture does not depend on
// the order pixels are traced.
#include "tools/assets/paint/Path.h"
#include "tools/assets/photos/Tracer.h"

#include <cstdint>
#include <vector>

namespace Morvu::assets::trace {

// World: y up, metres. Camera space: x right, y up, z forward.
class Camera {
public:
    Camera(Vec3 eye, float yaw, float pitch, float roll, float focal, int width, int height);

    Vec3 toCamera(Vec3 world) const;
    // Pixel position of a camera-space point in front of the camera.
    paint::Vec2 project(Vec3 cameraSpace) const
    {
        return {cx + focal * cameraSpace.x / cameraSpace.z, cy - focal * cameraSpace.y / cameraSpace.z};
    }
    paint::Vec2 projectWorld(Vec3 world) const { return project(toCamera(world)); }
    // The ray through pixel position (px, py), through the lens at (lensU,
    // lensV) in -1..1 when the camera has an aperture.
    Ray ray(float px, float py, float lensU, float lensV) const;

    Vec3 eye;
    Vec3 right, up, forward;
    float focal, cx, cy;
    float aperture = 0.0f;      // lens radius, metres
    float focusDistance = 3.0f; // metres along forward
};

// A small round light: irradiance intensity * cos / distance^2, narrowed to
// a beam around axis when beam > 0 (a flash, a spotlight).
struct PointLight {
    Vec3 position;
    float radius;
    paint::Rgb intensity;
    Vec3 axis{};
    float beam = 0.0f;
};

// An emitting quad of the scene, sampled over its area.
struct AreaLight {
    int primitive;
    Vec3 corner, uEdge, vEdge;
    paint::Rgb radiance; // its average
    bool oneSided;
};

struct Lighting {
    paint::Rgb ambient;   // stands for the light of further bounces
    std::vector<PointLight> points;
    std::vector<AreaLight> areas;
    int flash = -1;       // the point light sampled at every point
};

// Registers an emitting quad as a light and returns its primitive.
int addAreaLight(Scene& scene, Lighting& lighting, Vec3 corner, Vec3 uEdge, Vec3 vEdge, int material,
                 paint::Rgb averageRadiance, bool oneSided);

struct RenderSettings {
    int samplesPerSide = 4; // samples per pixel: its square
    uint32_t seed = 1;
    bool bounce = true;
    int bounceSamples = 1;   // of a pixel's samples, how many bounce
    int smoothingPasses = 5; // of the soft light, each twice as wide (0: none)
};

// Linear radiance of every pixel, rows top first.
std::vector<paint::Rgb> render(const Scene& scene, const Lighting& lighting, const Camera& camera, int width,
                               int height, const RenderSettings& settings);

} // namespace Morvu::assets::trace
