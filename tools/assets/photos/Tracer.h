#pragma once
// Ray casting for the party photos: a few simple shapes, each a unit shape
// seen through an affine frame (so a sphere can be a head and a capsule a
// flattened torso), kept in a bounding-volume hierarchy for closest-hit and
// shadow queries.
#include "tools/assets/common/Vec3.h"
#include "tools/assets/paint/Canvas.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Morvu::assets::trace {

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
};

// What a surface looks like. The texture gets the hit point in the shape's
// own unit coordinates (a quad's (u, v) in 0..1 with v running along its
// second edge) and gives the albedo, or the emitted light when textureGlows.
struct Material {
    Material() = default;
    explicit Material(paint::Rgb colour) : albedo(colour) {}

    paint::Rgb albedo{0.5f, 0.5f, 0.5f};
    paint::Rgb emission{};
    std::function<paint::Rgb(Vec3 local)> texture;
    bool textureGlows = false;
    float gloss = 0.0f;       // strength of the highlight of direct light
    float shininess = 30.0f;  // its tightness
};

enum class Shape : uint8_t {
    Sphere,  // unit sphere at the local origin
    Taper,   // points within r(y) of the local segment (0, 0, 0)-(0, length, 0), r running from 1 to ratio
    Box,     // the local cube [-1, 1]^3
    Quad,    // local (u, v, 0) for u, v in 0..1
};

struct Hit {
    float distance = 0.0f;
    int primitive = -1;
    Vec3 point;  // world
    Vec3 normal; // world, unit, facing the ray
    Vec3 local;  // the shape's own coordinates of the point
};

class Scene {
public:
    int addMaterial(Material material);
    const Material& material(int index) const { return materials[size_t(index)]; }

    // World = origin + x * axisX + y * axisY + z * axisZ for local (x, y, z):
    // the axes carry the shape's size and need not be unit or orthogonal.
    int add(Shape shape, Vec3 origin, Vec3 axisX, Vec3 axisY, Vec3 axisZ, int material, float length = 0.0f,
            bool oneSided = false, float ratio = 1.0f);

    int sphere(Vec3 centre, float radius, int material);
    // A sphere stretched along three perpendicular unit directions.
    int ellipsoid(Vec3 centre, Vec3 right, Vec3 up, Vec3 forward, Vec3 radii, int material);
    // A capsule from a to b; flatten squeezes it along side (a unit direction
    // across the segment) to flatten*radius.
    int capsule(Vec3 a, Vec3 b, float radius, int material, Vec3 side = {}, float flatten = 1.0f);
    // A capsule whose radius runs from radiusA at a to radiusB at b (a
    // limb, a neck), flattened like a capsule. Its texture sees local y
    // from 0 at a to length(b - a) / radiusA at b, x towards side.
    int taper(Vec3 a, Vec3 b, float radiusA, float radiusB, int material, Vec3 side = {}, float flatten = 1.0f);
    int box(Vec3 low, Vec3 high, int material);
    // A box turned about the vertical axis by yaw (radians) around its centre.
    int turnedBox(Vec3 centre, Vec3 halfSize, float yaw, int material);
    // A parallelogram from corner along the u and v edges; a one-sided quad
    // is only hit from the side that cross(uEdge, vEdge) points to.
    int quad(Vec3 corner, Vec3 uEdge, Vec3 vEdge, int material, bool oneSided = false);

    int materialOf(int primitive) const { return prims[size_t(primitive)].material; }
    size_t size() const { return prims.size(); }

    // Builds the hierarchy; call after the last add and before tracing.
    void build();
    bool intersect(const Ray& ray, float maxDistance, Hit& hit) const;
    // Whether anything lies on the ray closer than maxDistance.
    bool occluded(const Ray& ray, float maxDistance) const;

private:
    struct Primitive {
        Shape shape;
        bool oneSided;
        int material;
        float length;
        float ratio;
        Vec3 origin;
        Vec3 toLocalX, toLocalY, toLocalZ; // rows of the inverse of the frame's axes
        Vec3 low, high;                    // world bounds
    };
    struct Node {
        Vec3 low, high;
        int first;  // inner node: the first child; leaf: its first primitive in order
        int second; // inner node: the second child
        int count;  // primitives in a leaf, 0 for an inner node
    };
    bool hitPrimitive(const Primitive& p, const Ray& ray, float maxDistance, float& t, Vec3& local,
                      Vec3& localNormal) const;
    int buildNode(int begin, int end, int depth);
    template <bool AnyHit>
    bool traverse(const Ray& ray, float maxDistance, Hit* hit) const;

    std::vector<Material> materials;
    std::vector<Primitive> prims;
    std::vector<int> order; // primitives in leaf order
    std::vector<Node> nodes;
};

} // namespace Morvu::assets::trace
