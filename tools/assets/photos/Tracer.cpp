/*
 * Finds where rays meet a scene of spheres, tapered capsules, boxes and quads. Each shape is
 * stored in a simple local form with the axes that take world positions into it, so the
 * intersection tests run in local coordinates and only the final hit is turned back to world
 * space. Shapes are added first; build() then sorts their indices into a tree of bounding boxes,
 * and intersect() and occluded() share one walk through it. Without build() nothing is hit, and
 * shapes added later stay unseen until it runs again.
 */
#include "tools/assets/photos/Tracer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Morvu::assets::trace {

namespace {
// Rays start this far along themselves, so a surface does not shadow itself.
constexpr float MinDistance = 2e-4f;
constexpr int LeafSize = 4;

Vec3 minimum(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 maximum(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
float axisOf(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The entry distance of the ray into the box, or infinity when it misses
// it within maxDistance.
inline float enterBox(Vec3 low, Vec3 high, Vec3 origin, Vec3 inverse, float maxDistance)
{
    // Each pair holds the distances to the two planes of one axis, swapped when the ray runs
    // towards negative coordinates. The ray is inside the box from the latest entry to the
    // earliest exit.
    const float tx0 = (low.x - origin.x) * inverse.x, tx1 = (high.x - origin.x) * inverse.x;
    const float ty0 = (low.y - origin.y) * inverse.y, ty1 = (high.y - origin.y) * inverse.y;
    const float tz0 = (low.z - origin.z) * inverse.z, tz1 = (high.z - origin.z) * inverse.z;
    float enter = tx0 < tx1 ? tx0 : tx1;
    float leave = tx0 < tx1 ? tx1 : tx0;
    enter = std::max(enter, ty0 < ty1 ? ty0 : ty1);
    leave = std::min(leave, ty0 < ty1 ? ty1 : ty0);
    enter = std::max(enter, tz0 < tz1 ? tz0 : tz1);
    leave = std::min(leave, tz0 < tz1 ? tz1 : tz0);
    enter = std::max(enter, 0.0f);
    leave = std::min(leave, maxDistance);
    return enter <= leave ? enter : std::numeric_limits<float>::infinity();
}

// The smaller root of a t^2 + 2 b t + c = 0 beyond MinDistance (or the larger
// one from inside), false when neither is.
bool nearestRoot(float a, float b, float c, float maxDistance, float& t)
{
    // The middle term is 2 b t, so the usual factors 2 and 4 cancel. From the centre of a unit
    // ball with a unit direction, a = 1, b = 0 and c = -1 give the roots -1 and 1, and 1 is
    // returned.
    const float discriminant = b * b - a * c;
    if (discriminant < 0.0f || a <= 0.0f)
        return false;
    const float root = std::sqrt(discriminant);
    float candidate = (-b - root) / a;
    if (candidate < MinDistance)
        candidate = (-b + root) / a;
    if (candidate < MinDistance || candidate >= maxDistance)
        return false;
    t = candidate;
    return true;
}

// Stays finite for a direction component of 0, so a ray starting exactly on a box plane gives 0
// rather than the NaN of 0 times infinity.
float safeInverse(float v) { return std::abs(v) > 1e-12f ? 1.0f / v : std::copysign(1e12f, v); }

// A tapered capsule in its own units: balls of radius 1 at the origin and
// of radius k at (0, L, 0), and the cone that touches both. In the plane
// through the axis the cone is the line rho cos(a) + y sin(a) = 1 with
// sin(a) = (1 - k) / L; it touches the first ball at y = sin(a) and the
// second at y = L + k sin(a), and the balls make the rest.
bool hitTaper(float length, float k, Vec3 o, Vec3 d, float maxDistance, float& t, Vec3& local, Vec3& n)
{
    // With k = 0.5 and L = 2, s is 0.25 and the cone reaches from y = 0.25 to y = 2.125. taper()
    // turns shapes where one ball holds the other into spheres, which keeps s between -1 and 1.
    const float s = (1.0f - k) / length, c = std::sqrt(std::max(0.0f, 1.0f - s * s));
    const float low = s, high = length + k * s;
    bool found = false;
    float best = maxDistance;
    // The cone: (x^2 + z^2) c^2 = (1 - y s)^2 on the side where 1 - y s >= 0.
    const float q = 1.0f - o.y * s, e = d.y * s;
    const float a = (d.x * d.x + d.z * d.z) * c * c - e * e;
    const float b = (o.x * d.x + o.z * d.z) * c * c + q * e;
    const float cc = (o.x * o.x + o.z * o.z) * c * c - q * q;
    auto tryCone = [&](float candidate) {
        if (!(candidate >= MinDistance && candidate < best))
            return;
        const Vec3 p = o + d * candidate;
        // Squaring the equation also admits the mirrored cone beyond the tip, where q - e t is
        // negative; the y limits cut the cone off where the balls take over.
        if (p.y < low || p.y > high || q - e * candidate < 0.0f)
            return;
        const float rho = std::sqrt(p.x * p.x + p.z * p.z);
        if (rho <= 0.0f)
            return;
        best = candidate;
        found = true;
        local = p;
        n = {p.x / rho * c, s, p.z / rho * c};
    };
    // With a near 0 the quadratic becomes 2 b t + cc = 0, with one crossing. A ray along the axis
    // of an even capsule has b = 0 as well and can meet only the balls.
    if (std::abs(a) > 1e-12f) {
        const float discriminant = b * b - a * cc;
        if (discriminant >= 0.0f) {
            const float root = std::sqrt(discriminant);
            const float t0 = (-b - root) / a, t1 = (-b + root) / a;
            // a can be negative, which swaps the roots, so they are sorted here. The farther one
            // counts only if the nearer was refused, since best has shrunk otherwise.
            tryCone(std::min(t0, t1));
            tryCone(std::max(t0, t1));
        }
    } else if (std::abs(b) > 1e-12f) {
        tryCone(-cc / (2.0f * b));
    }
    // The balls at the ends, each where the cone does not cover it.
    const float dd = dot(d, d);
    for (int end = 0; end < 2; ++end) {
        const float centreY = end == 0 ? 0.0f : length, radius = end == 0 ? 1.0f : k;
        const Vec3 oc{o.x, o.y - centreY, o.z};
        float candidate = 0.0f;
        if (!nearestRoot(dd, dot(oc, d), dot(oc, oc) - radius * radius, best, candidate))
            continue;
        const Vec3 p = o + d * candidate;
        // Past its joining circle a ball's surface lies inside the cone, so a hit there is not on
        // the outside of the shape.
        if ((end == 0 && p.y > low) || (end == 1 && p.y < high))
            continue;
        best = candidate;
        found = true;
        local = p;
        n = {p.x, p.y - centreY, p.z};
    }
    t = best;
    return found;
}
} // namespace

int Scene::addMaterial(Material m)
{
    materials.push_back(std::move(m));
    return int(materials.size()) - 1;
}

// Local point (x, y, z) lies at origin + ax x + ay y + az z in the world. Axes that span almost no
// volume have no usable inverse, so nothing is added and -1 comes back, as for a sphere of radius
// 0.00005. Otherwise the result is the index that a hit later reports as its primitive.
int Scene::add(Shape shape, Vec3 origin, Vec3 ax, Vec3 ay, Vec3 az, int material, float length, bool oneSided,
               float ratio)
{
    const float det = dot(ax, cross(ay, az));
    if (std::abs(det) < 1e-12f)
        return -1;
    Primitive p{};
    p.shape = shape;
    p.oneSided = oneSided;
    p.material = material;
    p.length = length;
    p.ratio = ratio;
    p.origin = origin;
    // These are the rows of the inverse matrix; the dot product with each gives one local
    // coordinate. A sphere of radius 2 has det 8 and toLocalX (0.5, 0, 0), so a point 2 away along
    // x becomes 1.
    p.toLocalX = cross(ay, az) * (1.0f / det);
    p.toLocalY = cross(az, ax) * (1.0f / det);
    p.toLocalZ = cross(ax, ay) * (1.0f / det);
    Vec3 low{-1, -1, -1}, high{1, 1, 1};
    if (shape == Shape::Taper) {
        const float wide = std::max(1.0f, ratio);
        low = {-wide, -1.0f, -wide};
        high = {wide, length + ratio, wide};
    }
    if (shape == Shape::Quad) {
        low = {0, 0, 0};
        high = {1, 1, 0};
    }
    p.low = {1e30f, 1e30f, 1e30f};
    p.high = {-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 l{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
        const Vec3 w = origin + ax * l.x + ay * l.y + az * l.z;
        p.low = minimum(p.low, w);
        p.high = maximum(p.high, w);
    }
    // A quad lying along the world axes would otherwise have a box of no thickness, which rounding
    // could make a ray miss.
    const Vec3 pad{1e-4f, 1e-4f, 1e-4f};
    p.low = p.low - pad;
    p.high = p.high + pad;
    prims.push_back(p);
    return int(prims.size()) - 1;
}

int Scene::sphere(Vec3 centre, float radius, int m)
{
    return add(Shape::Sphere, centre, {radius, 0, 0}, {0, radius, 0}, {0, 0, radius}, m);
}

int Scene::ellipsoid(Vec3 centre, Vec3 right, Vec3 up, Vec3 forward, Vec3 radii, int m)
{
    return add(Shape::Sphere, centre, right * radii.x, up * radii.y, forward * radii.z, m);
}

int Scene::capsule(Vec3 a, Vec3 b, float radius, int m, Vec3 side, float flatten)
{
    return taper(a, b, radius, radius, m, side, flatten);
}

// Lengths are measured in radiusA, which makes the first ball the unit ball of hitTaper(): radii
// 0.1 and 0.05 at a distance of 0.4 give length 4 and ratio 0.5. flatten scales only the axis
// nearest to side.
int Scene::taper(Vec3 a, Vec3 b, float radiusA, float radiusB, int m, Vec3 side, float flatten)
{
    const Vec3 along = b - a;
    const float length = ::Morvu::assets::length(along);
    // When one end's ball holds the other's, the shape is that ball.
    if (length <= std::abs(radiusA - radiusB) + 1e-6f)
        return radiusA >= radiusB ? sphere(a, radiusA, m) : sphere(b, radiusB, m);
    const Vec3 axis = along * (1.0f / length);
    Vec3 across = side;
    if (dot(across, across) < 1e-6f || std::abs(dot(normalise(across), axis)) > 0.99f)
        across = std::abs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 first = normalise(across - axis * dot(across, axis));
    const Vec3 second = cross(axis, first);
    return add(Shape::Taper, a, first * (radiusA * flatten), axis * radiusA, second * radiusA, m, length / radiusA,
               false, radiusB / radiusA);
}

int Scene::box(Vec3 low, Vec3 high, int m)
{
    const Vec3 half = (high - low) * 0.5f;
    return add(Shape::Box, low + half, {half.x, 0, 0}, {0, half.y, 0}, {0, 0, half.z}, m);
}

int Scene::turnedBox(Vec3 centre, Vec3 half, float yaw, int m)
{
    // Yaw turns about the vertical: at a quarter turn the local x axis points to -z and the local
    // z axis to x.
    const float c = std::cos(yaw), s = std::sin(yaw);
    return add(Shape::Box, centre, Vec3{c, 0, -s} * half.x, {0, half.y, 0}, Vec3{s, 0, c} * half.z, m);
}

int Scene::quad(Vec3 corner, Vec3 uEdge, Vec3 vEdge, int m, bool oneSided)
{
    return add(Shape::Quad, corner, uEdge, vEdge, normalise(cross(uEdge, vEdge)), m, 0.0f, oneSided);
}

bool Scene::hitPrimitive(const Primitive& p, const Ray& ray, float maxDistance, float& t, Vec3& local,
                         Vec3& n) const
{
    // The direction is not normalised after the change of coordinates, so t means the same in
    // local and world space and can be compared between primitives of different sizes.
    const Vec3 rel = ray.origin - p.origin;
    const Vec3 o{dot(rel, p.toLocalX), dot(rel, p.toLocalY), dot(rel, p.toLocalZ)};
    const Vec3 d{dot(ray.direction, p.toLocalX), dot(ray.direction, p.toLocalY), dot(ray.direction, p.toLocalZ)};
    switch (p.shape) {
    case Shape::Sphere:
        if (!nearestRoot(dot(d, d), dot(o, d), dot(o, o) - 1.0f, maxDistance, t))
            return false;
        local = o + d * t;
        n = local;
        return true;
    case Shape::Taper:
        return hitTaper(p.length, p.ratio, o, d, maxDistance, t, local, n);
    case Shape::Box: {
        const Vec3 inverse{safeInverse(d.x), safeInverse(d.y), safeInverse(d.z)};
        float enter = -1e30f, leave = 1e30f;
        int enterAxis = 0, leaveAxis = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const float oa = axisOf(o, axis), ia = axisOf(inverse, axis);
            float t0 = (-1.0f - oa) * ia, t1 = (1.0f - oa) * ia;
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                enterAxis = axis;
            }
            if (t1 < leave) {
                leave = t1;
                leaveAxis = axis;
            }
        }
        if (enter > leave)
            return false;
        int axis = enterAxis;
        t = enter;
        if (t < MinDistance) {
            t = leave;
            axis = leaveAxis;
        }
        if (t < MinDistance || t >= maxDistance)
            return false;
        local = o + d * t;
        n = {};
        const float value = axisOf(local, axis) < 0.0f ? -1.0f : 1.0f;
        (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = value;
        return true;
    }
    case Shape::Quad: {
        // A ray in the quad's plane has no single crossing. Local z points along cross(uEdge,
        // vEdge), so a positive d.z means the ray comes from the back.
        if (std::abs(d.z) < 1e-12f || (p.oneSided && d.z > 0.0f))
            return false;
        t = -o.z / d.z;
        if (t < MinDistance || t >= maxDistance)
            return false;
        local = o + d * t;
        if (local.x < 0.0f || local.x > 1.0f || local.y < 0.0f || local.y > 1.0f)
            return false;
        local.z = 0.0f;
        n = {0, 0, 1};
        return true;
    }
    }
    return false;
}

int Scene::buildNode(int begin, int end, int depth)
{
    // The node is reached by index from here on, because the recursive calls append to nodes. The
    // first one made is the root, index 0, where traverse() starts.
    const int index = int(nodes.size());
    nodes.push_back({});
    Vec3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    Vec3 centreLow = low, centreHigh = high;
    for (int i = begin; i < end; ++i) {
        const Primitive& p = prims[size_t(order[size_t(i)])];
        low = minimum(low, p.low);
        high = maximum(high, p.high);
        const Vec3 centre = (p.low + p.high) * 0.5f;
        centreLow = minimum(centreLow, centre);
        centreHigh = maximum(centreHigh, centre);
    }
    nodes[size_t(index)].low = low;
    nodes[size_t(index)].high = high;
    const Vec3 extent = centreHigh - centreLow;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    // Centres that coincide cannot be separated, and their extent is a divisor below. The depth
    // limit also serves the fixed stack in traverse(): with nodes no deeper than 41, it holds at
    // most 42 entries.
    if (end - begin <= LeafSize || depth > 40 || axisOf(extent, axis) < 1e-6f) {
        nodes[size_t(index)].first = begin;
        nodes[size_t(index)].count = end - begin;
        return index;
    }
    // Split where the surface-area heuristic says, among a few even cuts of
    // the centres' extent.
    constexpr int Bins = 12;
    struct Bin {
        Vec3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
        int count = 0;
    } bins[Bins];
    // Centres from 0 to 6 give a scale of 2: a centre at 3.2 falls in bin 6, while the one at 6
    // would give 12 and is clamped to 11.
    const float start = axisOf(centreLow, axis), scale = float(Bins) / axisOf(extent, axis);
    auto binOf = [&](int primitive) {
        const Primitive& p = prims[size_t(primitive)];
        const float centre = axisOf((p.low + p.high) * 0.5f, axis);
        return std::clamp(int((centre - start) * scale), 0, Bins - 1);
    };
    for (int i = begin; i < end; ++i) {
        Bin& bin = bins[binOf(order[size_t(i)])];
        const Primitive& p = prims[size_t(order[size_t(i)])];
        bin.low = minimum(bin.low, p.low);
        bin.high = maximum(bin.high, p.high);
        ++bin.count;
    }
    auto area = [](Vec3 l, Vec3 h) {
        const Vec3 e = maximum(h - l, {});
        return e.x * e.y + e.y * e.z + e.z * e.x;
    };
    float bestCost = 1e30f;
    int bestCut = Bins / 2;
    // A cut puts the bins below it on the left. Each side costs its box area times its number of
    // primitives, an estimate of the tests a ray will cause there.
    for (int cut = 1; cut < Bins; ++cut) {
        Vec3 l0{1e30f, 1e30f, 1e30f}, h0{-1e30f, -1e30f, -1e30f}, l1 = l0, h1 = h0;
        int n0 = 0, n1 = 0;
        for (int b = 0; b < Bins; ++b) {
            if (bins[b].count == 0)
                continue;
            if (b < cut) {
                l0 = minimum(l0, bins[b].low);
                h0 = maximum(h0, bins[b].high);
                n0 += bins[b].count;
            } else {
                l1 = minimum(l1, bins[b].low);
                h1 = maximum(h1, bins[b].high);
                n1 += bins[b].count;
            }
        }
        if (n0 == 0 || n1 == 0)
            continue;
        const float cost = area(l0, h0) * float(n0) + area(l1, h1) * float(n1);
        if (cost < bestCost) {
            bestCost = cost;
            bestCut = cut;
        }
    }
    // Only order is rearranged; prims stays put, so the indices given out by add() remain valid.
    int* middle = std::partition(order.data() + begin, order.data() + end, [&](int p) { return binOf(p) < bestCut; });
    int split = int(middle - order.data());
    // With one side empty the recursion would not shrink the range, so it is halved at the median
    // centre instead, with equal centres ranked by index.
    if (split == begin || split == end) {
        split = (begin + end) / 2;
        std::nth_element(order.begin() + begin, order.begin() + split, order.begin() + end, [&](int a, int b) {
            const Primitive &pa = prims[size_t(a)], &pb = prims[size_t(b)];
            const float ca = axisOf(pa.low + pa.high, axis), cb = axisOf(pb.low + pb.high, axis);
            return ca != cb ? ca < cb : a < b;
        });
    }
    const int left = buildNode(begin, split, depth + 1);
    const int right = buildNode(split, end, depth + 1);
    nodes[size_t(index)].first = left;
    nodes[size_t(index)].second = right;
    // A count of 0 marks an inner node, whose first and second are child nodes; in a leaf, first
    // is a position in order.
    nodes[size_t(index)].count = 0;
    return index;
}

void Scene::build()
{
    order.resize(prims.size());
    for (size_t i = 0; i < prims.size(); ++i)
        order[i] = int(i);
    nodes.clear();
    nodes.reserve(prims.size() * 2);
    if (!prims.empty())
        buildNode(0, int(prims.size()), 0);
}

// With AnyHit the first primitive found ends the search and hit is not touched, which is why
// occluded() can pass null; otherwise the nearest is kept. Distances are counted in lengths of
// ray.direction.
template <bool AnyHit>
bool Scene::traverse(const Ray& ray, float maxDistance, Hit* hit) const
{
    if (nodes.empty())
        return false;
    const Vec3 inverse{safeInverse(ray.direction.x), safeInverse(ray.direction.y), safeInverse(ray.direction.z)};
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    bool found = false;
    float best = maxDistance;
    Vec3 bestLocal, bestNormal;
    int bestPrimitive = -1;
    while (top > 0) {
        const Node& node = nodes[size_t(stack[--top])];
        if (node.count > 0) {
            for (int i = node.first; i < node.first + node.count; ++i) {
                const int index = order[size_t(i)];
                float t = 0.0f;
                Vec3 local, normal;
                if (!hitPrimitive(prims[size_t(index)], ray, best, t, local, normal))
                    continue;
                if (AnyHit)
                    return true;
                found = true;
                best = t;
                bestLocal = local;
                bestNormal = normal;
                bestPrimitive = index;
            }
            continue;
        }
        const Node& a = nodes[size_t(node.first)];
        const Node& b = nodes[size_t(node.second)];
        const float ta = enterBox(a.low, a.high, ray.origin, inverse, best);
        const float tb = enterBox(b.low, b.high, ray.origin, inverse, best);
        const bool aNear = ta <= tb;
        const float tNear = aNear ? ta : tb, tFar = aNear ? tb : ta;
        const int near = aNear ? node.first : node.second, far = aNear ? node.second : node.first;
        // The far child goes on the stack first, so the near one is looked at first; a hit there
        // lowers best and rules out more of what follows.
        if (tFar < std::numeric_limits<float>::infinity() && top < 63)
            stack[top++] = far;
        if (tNear < std::numeric_limits<float>::infinity() && top < 63)
            stack[top++] = near;
    }
    if (!found)
        return false;
    const Primitive& p = prims[size_t(bestPrimitive)];
    hit->distance = best;
    hit->primitive = bestPrimitive;
    hit->point = ray.origin + ray.direction * best;
    hit->local = bestLocal;
    Vec3 normal = normalise(p.toLocalX * bestNormal.x + p.toLocalY * bestNormal.y + p.toLocalZ * bestNormal.z);
    if (dot(normal, ray.direction) > 0.0f)
        normal = normal * -1.0f;
    // The normal was mapped with the rows of the inverse rather than the axes, which keeps it
    // perpendicular on stretched shapes, then flipped where needed to face against the ray, also
    // for hits from inside.
    hit->normal = normal;
    return true;
}

bool Scene::intersect(const Ray& ray, float maxDistance, Hit& hit) const
{
    return traverse<false>(ray, maxDistance, &hit);
}

bool Scene::occluded(const Ray& ray, float maxDistance) const
{
    return traverse<true>(ray, maxDistance, nullptr);
}

} // namespace Morvu::assets::trace
