#pragma once
// A small scene painter for the party photos: a pinhole camera, convex
// polygons lit per pixel by point lights, flat cut-outs (people, drawn in 2D
// at their depth), drawn back to front with the coverage rasteriser.
#include "tools/assets/common/Vec3.h"
#include "tools/assets/paint/Canvas.h"
#include "tools/assets/paint/Path.h"

#include <functional>
#include <vector>

namespace Morvu::assets {

// World: y up, metres. Camera space: x right, y up, z forward.
class Camera {
public:
    Camera(Vec3 eye, float yaw, float pitch, float roll, float focal, int width, int height);

    Vec3 toCamera(Vec3 world) const;
    Vec3 directionToCamera(Vec3 world) const;
    paint::Vec2 project(Vec3 cameraSpace) const
    {
        return {cx + focal * cameraSpace.x / cameraSpace.z, cy - focal * cameraSpace.y / cameraSpace.z};
    }
    // The camera-space point at depth z seen through the pixel position p.
    Vec3 unproject(float px, float py, float z) const
    {
        return {(px - cx) / focal * z, -(py - cy) / focal * z, z};
    }

    Vec3 eye;
    Vec3 right, up, forward;
    float focal, cx, cy;
};

struct Light {
    Vec3 position; // world
    paint::Rgb colour;
    float range;   // the light fades out smoothly towards this distance
    bool mirrored = false; // strong enough to show as a sheen on glossy surfaces
};

struct Lighting {
    paint::Rgb ambient;
    paint::Rgb haze;        // colour of the air far away
    float hazeDensity = 0.0f; // per metre
    std::vector<Light> lights;
};

// What a surface looks like: its colour under light, its own glow, and
// optionally a picture on it (a screen) as a function of (u, v) in 0..1.
struct Surface {
    paint::Rgb albedo;
    paint::Rgb emission;
    std::function<paint::Rgb(float u, float v)> picture; // null for none
    bool pictureGlows = true; // the picture is emitted light, else it is the albedo
    float gloss = 0.0f;
};

class Scene {
public:
    Scene(const Camera& camera, Lighting lighting, int width, int height);

    const Camera& camera() const { return cam; }
    // Lights may be added until render.
    void addLight(const Light& light);
    const Lighting& lighting() const { return light; }

    // A flat convex polygon (world points in order around it). Backdrop
    // polygons (floor, walls) are drawn before everything else, in the order
    // they were given; the rest is drawn from far to near.
    void polygon(const std::vector<Vec3>& points, const Surface& surface, bool backdrop = false);
    // An axis-aligned box; only the faces turned to the camera are queued.
    void box(Vec3 low, Vec3 high, const Surface& surface);
    // A rectangle with a picture: corner, the u edge and the v edge (v runs down).
    // Seen only from the side that cross(uEdge, vEdge) points to when oneSided.
    void panel(Vec3 corner, Vec3 uEdge, Vec3 vEdge, const Surface& surface, bool backdrop = false,
               bool oneSided = false);
    // Something drawn in 2D at a depth (camera-space z): draw gets the canvas
    // and is expected to light itself with shade().
    void cutout(float depth, std::function<void(paint::Canvas&)> draw);

    // The lights that can reach anything inside the camera-space box.
    std::vector<int> lightsNear(Vec3 low, Vec3 high) const;
    // Light reaching a camera-space point with the given camera-space normal,
    // from the given lights.
    paint::Rgb irradiance(Vec3 point, Vec3 normal, const std::vector<int>& near) const;
    // Lit colour of albedo at the point, with haze.
    paint::Rgb shade(paint::Rgb albedo, Vec3 point, Vec3 normal, const std::vector<int>& near) const;
    paint::Rgb hazed(paint::Rgb colour, float distance) const;

    void render(paint::Canvas& canvas);

private:
    struct Item {
        float depth;
        int order;
        std::function<void(paint::Canvas&)> draw;
    };
    void queue(const std::vector<Vec3>& cameraPoints, const Surface& surface, bool isBackdrop, Vec3 uEdge, Vec3 vEdge);
    void drawPolygon(paint::Canvas& canvas, const std::vector<Vec3>& cameraPoints, const Surface& surface,
                     Vec3 normal, Vec3 origin, Vec3 uEdge, Vec3 vEdge) const;

    Camera cam;
    Lighting light;
    struct CameraLight {
        Vec3 position;
        paint::Rgb colour;
        float range;
        bool mirrored;
    };
    std::vector<CameraLight> cameraLights;
    int width, height;
    std::vector<Item> backdrop;
    std::vector<Item> items;
};

} // namespace Morvu::assets
