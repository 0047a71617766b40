/*
 * Turns world-space surfaces into lit, hazed pixels by painting them one over another. The shape
 * methods move their corners into camera space and pass them to queue, which stores a drawing
 * closure with a depth; render later sorts and runs the closures, and drawPolygon clips, projects
 * and colours. There is no depth buffer, so the sorting alone decides what covers what. The
 * closures hold a pointer to the Scene, which therefore has to stay alive and in place until
 * render is done.
 */
#include "tools/assets/photos/Scene3D.h"

#include "tools/assets/paint/Raster.h"

#include <algorithm>

namespace Morvu::assets {

using namespace paint;

namespace {
// Has to be above zero, because project divides by z; at this plane 1/z reaches its largest value,
// 20.
constexpr float Near = 0.05f;

// Walks the edges in order, keeping corners in front of the plane and adding one where an edge
// crosses it. A quad with one corner behind becomes a pentagon; a polygon wholly behind comes back
// empty.
std::vector<Vec3> clipNear(const std::vector<Vec3>& points)
{
    std::vector<Vec3> out;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 a = points[i];
        const Vec3 b = points[(i + 1) % points.size()];
        const bool aIn = a.z >= Near, bIn = b.z >= Near;
        if (aIn)
            out.push_back(a);
        if (aIn != bIn) {
            // The two ends lie on different sides, so the divisor is never zero. From z = 1.05 to
            // z = -0.95, t is -1 / -2 = 0.5.
            const float t = (Near - a.z) / (b.z - a.z);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}
} // namespace

// Angles are in radians; with all three at zero the camera looks along +z with +x to its right.
// Roll turns right and up together about forward, so the axes stay perpendicular unit vectors,
// which lets toCamera work with plain dot products.
Camera::Camera(Vec3 eyePosition, float yaw, float pitch, float roll, float focalLength, int width, int height)
    : eye(eyePosition), focal(focalLength), cx(float(width) * 0.5f), cy(float(height) * 0.5f)
{
    forward = {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    const Vec3 flatRight{std::cos(yaw), 0.0f, -std::sin(yaw)};
    const Vec3 flatUp = cross(forward, flatRight);
    right = flatRight * std::cos(roll) + flatUp * std::sin(roll);
    up = flatUp * std::cos(roll) - flatRight * std::sin(roll);
}

Vec3 Camera::toCamera(Vec3 world) const
{
    const Vec3 d = world - eye;
    return {dot(d, right), dot(d, up), dot(d, forward)};
}

// Edges are differences of points, so the eye position must not be subtracted here.
Vec3 Camera::directionToCamera(Vec3 world) const
{
    return {dot(world, right), dot(world, up), dot(world, forward)};
}

Scene::Scene(const Camera& camera, Lighting lighting, int w, int h)
    : cam(camera), light(std::move(lighting)), width(w), height(h)
{
    // Reads the member, since the parameter has already been moved from.
    for (const Light& l : light.lights)
        cameraLights.push_back({cam.toCamera(l.position), l.colour, l.range, l.mirrored});
}

// Both lists grow together. Queued polygons look up cameraLights only when drawn, so a light added
// after them still reaches them.
void Scene::addLight(const Light& l)
{
    light.lights.push_back(l);
    cameraLights.push_back({cam.toCamera(l.position), l.colour, l.range, l.mirrored});
}

void Scene::queue(const std::vector<Vec3>& cameraPoints, const Surface& surface, bool isBackdrop, Vec3 uEdge,
                  Vec3 vEdge)
{
    if (cameraPoints.size() < 3)
        return;
    float depth = 0.0f;
    bool visible = false;
    for (const Vec3& p : cameraPoints) {
        depth += p.z;
        visible = visible || p.z > Near;
    }
    if (!visible)
        return;
    // The mean z of the unclipped corners stands for the whole polygon when sorting, so a large
    // surface can sort differently from its nearest part.
    depth /= float(cameraPoints.size());
    // The normal, turned towards the camera: every polygon is seen from its front.
    Vec3 normal = normalise(cross(cameraPoints[1] - cameraPoints[0], cameraPoints.back() - cameraPoints[0]));
    // The eye is the origin of camera space, so the first corner is also the view direction; a
    // positive dot product means the normal points away.
    if (dot(normal, cameraPoints[0]) > 0.0f)
        normal = normal * -1.0f;
    auto& list = isBackdrop ? backdrop : items;
    const Vec3 origin = cameraPoints[0];
    list.push_back({depth, int(list.size()), [this, cameraPoints, surface, normal, origin, uEdge, vEdge](Canvas& canvas) {
                        drawPolygon(canvas, cameraPoints, surface, normal, origin, uEdge, vEdge);
                    }});
}

void Scene::polygon(const std::vector<Vec3>& points, const Surface& surface, bool isBackdrop)
{
    std::vector<Vec3> cameraPoints;
    for (const Vec3& p : points)
        cameraPoints.push_back(cam.toCamera(p));
    // With zero edges drawPolygon ignores any picture on the surface.
    queue(cameraPoints, surface, isBackdrop, {}, {});
}

void Scene::panel(Vec3 corner, Vec3 uEdge, Vec3 vEdge, const Surface& surface, bool isBackdrop, bool oneSided)
{
    // Tested in world space. With uEdge along +x and vEdge along -y the cross product points to
    // -z, so only an eye on that side sees the panel.
    if (oneSided && dot(cross(uEdge, vEdge), cam.eye - corner) <= 0.0f)
        return;
    queue({cam.toCamera(corner), cam.toCamera(corner + uEdge), cam.toCamera(corner + uEdge + vEdge),
           cam.toCamera(corner + vEdge)},
          surface, isBackdrop, cam.directionToCamera(uEdge), cam.directionToCamera(vEdge));
}

void Scene::box(Vec3 low, Vec3 high, const Surface& surface)
{
    // This is the eye in world space, to be compared with low and high. From (0, 2, -5), a box
    // from (-1, 0, 0) to (1, 1, 1) shows its front and top; from inside, no face is queued.
    const Vec3 eyeCam = cam.eye;
    auto face = [&](Vec3 corner, Vec3 uEdge, Vec3 vEdge, bool faces) {
        if (faces)
            panel(corner, uEdge, vEdge, surface);
    };
    const Vec3 size = high - low;
    face(low, {size.x, 0, 0}, {0, size.y, 0}, eyeCam.z < low.z);                              // front (-z)
    face({low.x, low.y, high.z}, {size.x, 0, 0}, {0, size.y, 0}, eyeCam.z > high.z);          // back (+z)
    face(low, {0, 0, size.z}, {0, size.y, 0}, eyeCam.x < low.x);                              // left (-x)
    face({high.x, low.y, low.z}, {0, 0, size.z}, {0, size.y, 0}, eyeCam.x > high.x);          // right (+x)
    face({low.x, high.y, low.z}, {size.x, 0, 0}, {0, 0, size.z}, eyeCam.y > high.y);          // top
    face(low, {size.x, 0, 0}, {0, 0, size.z}, eyeCam.y < low.y);                              // bottom
}

void Scene::cutout(float depth, std::function<void(Canvas&)> draw)
{
    if (depth > Near)
        items.push_back({depth, int(items.size()), std::move(draw)});
}

std::vector<int> Scene::lightsNear(Vec3 low, Vec3 high) const
{
    std::vector<int> near;
    for (size_t i = 0; i < cameraLights.size(); ++i) {
        const CameraLight& l = cameraLights[i];
        // The point of the box closest to the light decides. For a box spanning x = 0..2 and a
        // light at x = 5 with range 4, the gap is 3 and the light is kept.
        const Vec3 closest{std::clamp(l.position.x, low.x, high.x), std::clamp(l.position.y, low.y, high.y),
                           std::clamp(l.position.z, low.z, high.z)};
        const Vec3 d = closest - l.position;
        if (dot(d, d) < l.range * l.range)
            near.push_back(int(i));
    }
    return near;
}

Rgb Scene::irradiance(Vec3 point, Vec3 normal, const std::vector<int>& near) const
{
    Rgb total = light.ambient;
    for (int index : near) {
        const CameraLight& l = cameraLights[size_t(index)];
        const Vec3 toLight = l.position - point;
        const float d2 = dot(toLight, toLight);
        const float r2 = l.range * l.range;
        // The list was chosen for a whole box, so a light in it may still miss this point.
        if (d2 >= r2)
            continue;
        const float d = std::sqrt(d2);
        const float facing = dot(normal, toLight) / std::max(d, 1e-4f);
        // Lets light reach a little past the edge of the lit side: facing 1 gives 1, facing 0
        // gives 0.2, and -0.25 or less gives nothing.
        const float wrap = std::max(0.0f, (facing + 0.25f) / 1.25f);
        if (wrap <= 0.0f)
            continue;
        // Falls to zero at the range, so no visible rim appears where a light stops. The 0.6 below
        // keeps the result finite at the light itself.
        const float window = 1.0f - d2 / r2;
        total += l.colour * (wrap * window * window / (0.6f + d2));
    }
    return total;
}

Rgb Scene::hazed(Rgb colour, float distance) const
{
    if (light.hazeDensity <= 0.0f)
        return colour;
    return mix(colour, light.haze, 1.0f - std::exp(-light.hazeDensity * distance));
}

Rgb Scene::shade(Rgb albedo, Vec3 point, Vec3 normal, const std::vector<int>& near) const
{
    return hazed(albedo * irradiance(point, normal, near), std::sqrt(dot(point, point)));
}

void Scene::drawPolygon(Canvas& canvas, const std::vector<Vec3>& cameraPoints, const Surface& surface, Vec3 normal,
                        Vec3 origin, Vec3 uEdge, Vec3 vEdge) const
{
    // Only the outline and depth fit use the clipped corners; normal and origin come from the full
    // polygon, so a picture doesn't slide when a corner is cut off.
    const std::vector<Vec3> clipped = clipNear(cameraPoints);
    if (clipped.size() < 3)
        return;
    Contour outline;
    for (const Vec3& p : clipped)
        outline.push_back(cam.project(p));
    // 1/z is affine in screen space across a flat polygon: fit it through the
    // three projected corners that span the largest triangle.
    size_t bi = 1, bj = 2;
    float best = 0.0f;
    for (size_t i = 1; i < outline.size(); ++i)
        for (size_t j = i + 1; j < outline.size(); ++j) {
            const Vec2 a = outline[i] - outline[0], b = outline[j] - outline[0];
            const float area = std::abs(a.x * b.y - a.y * b.x);
            if (area > best) {
                best = area;
                bi = i;
                bj = j;
            }
        }
    // The area is twice the triangle's, in square pixels. Edge-on polygons end here, before det,
    // which has the same magnitude, is used as a divisor.
    if (best < 1e-3f)
        return;
    const Vec2 p0 = outline[0], p1 = outline[bi], p2 = outline[bj];
    const float w0 = 1.0f / clipped[0].z, w1 = 1.0f / clipped[bi].z, w2 = 1.0f / clipped[bj].z;
    const float det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    // Solves 1/z = a*x + b*y + c. Halfway on screen between depths 2 and 4, 1/z is 0.375 and z
    // about 2.67, not 3.
    const float a = ((w1 - w0) * (p2.y - p0.y) - (w2 - w0) * (p1.y - p0.y)) / det;
    const float b = ((p1.x - p0.x) * (w2 - w0) - (p2.x - p0.x) * (w1 - w0)) / det;
    const float c = w0 - a * p0.x - b * p0.y;
    const float uu = dot(uEdge, uEdge), vv = dot(vEdge, vEdge);
    const bool hasPicture = surface.picture && uu > 0.0f && vv > 0.0f;
    Vec3 low = clipped[0], high = clipped[0];
    for (const Vec3& p : clipped) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const std::vector<int> near = lightsNear(low, high);

    fillWith(canvas, Path(outline), [&](float x, float y, Rgb& colour) {
        // Edge pixels can lie slightly outside the outline; the floor keeps their depth positive
        // and finite, and the clamps below keep u and v in range.
        const float inverseZ = std::max(a * x + b * y + c, 1e-4f);
        const Vec3 point = cam.unproject(x, y, 1.0f / inverseZ);
        Rgb albedo = surface.albedo;
        Rgb glow = surface.emission;
        if (hasPicture) {
            const Vec3 d = point - origin;
            const float u = std::clamp(dot(d, uEdge) / uu, 0.0f, 1.0f);
            const float v = std::clamp(dot(d, vEdge) / vv, 0.0f, 1.0f);
            if (surface.pictureGlows)
                glow += surface.picture(u, v);
            else
                albedo = surface.picture(u, v);
        }
        // Glow is added after the lighting, so a screen stays bright in a dark hall.
        Rgb lit = albedo * irradiance(point, normal, near) + glow;
        if (surface.gloss > 0.0f) {
            // A broad sheen where the surface mirrors the lights towards us.
            const Vec3 view = normalise(point * -1.0f);
            for (int index : near) {
                const CameraLight& l = cameraLights[size_t(index)];
                if (!l.mirrored)
                    continue;
                const Vec3 toLight = l.position - point;
                const float d2 = dot(toLight, toLight);
                const Vec3 halfway = normalise(normalise(toLight) + view);
                const float s = std::max(0.0f, dot(halfway, normal));
                // The twelfth power narrows the sheen: s = 0.9 leaves about 0.28, s = 0.5 almost
                // nothing.
                const float s4 = s * s * s * s;
                lit += l.colour * (surface.gloss * s4 * s4 * s4 / (1.0f + d2 * 0.1f));
            }
        }
        colour = hazed(lit, std::sqrt(dot(point, point)));
        return 1.0f;
    });
}

void Scene::render(Canvas& canvas)
{
    // std::sort isn't stable, so equal depths fall back to queueing order to keep the picture
    // repeatable.
    auto farFirst = [](const Item& a, const Item& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    };
    // The backdrop (room shell, floor markings) is drawn in the order given.
    std::sort(items.begin(), items.end(), farFirst);
    for (const Item& item : backdrop)
        item.draw(canvas);
    for (const Item& item : items)
        item.draw(canvas);
}

} // namespace Morvu::assets
