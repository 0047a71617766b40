#include "tools/assets/photos/LightTransport.h"

#include "tools/assets/paint/Random.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets::trace {

using paint::Rgb;

namespace {

constexpr float Pi = 3.14159265f;
constexpr float InversePi = 1.0f / Pi;
// Light is counted as from at least this far (squared), so that a point
// next to a light gets a bounded share of it.
constexpr float MinLightDistance2 = 0.02f;
// The most one sample of the hall's lights may add to a point's light.
constexpr float MaxShare = 0.4f;

uint64_t mixBits(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    return x ^ (x >> 33);
}

// Two unit vectors perpendicular to n and to each other.
void basis(Vec3 n, Vec3& a, Vec3& b)
{
    a = normalise(std::abs(n.x) > 0.5f ? cross(n, Vec3{0, 1, 0}) : cross(n, Vec3{1, 0, 0}));
    b = cross(n, a);
}

// For choosing which of the many lights to ask at a point: the hall is cut
// into cells, and each cell keeps the lights that matter to it with their
// rough share, as a running sum to pick from.
class LightChooser {
public:
    LightChooser(const Lighting& lighting);
    // Picks a light for the point with u in 0..1; index < points.size() is a
    // point light, the rest are area lights; probability of the pick.
    bool choose(Vec3 point, float u, int& light, float& probability) const;

private:
    struct Candidate {
        int light;
        float cumulative;
    };
    static constexpr float CellSize = 1.5f;
    static constexpr int MaxPerCell = 24;
    Vec3 low;
    int nx = 1, ny = 1, nz = 1;
    std::vector<std::vector<Candidate>> cells;
};

LightChooser::LightChooser(const Lighting& lighting)
{
    struct Source {
        Vec3 low, high;
        float power;
    };
    std::vector<Source> sources;
    for (size_t i = 0; i < lighting.points.size(); ++i) {
        const PointLight& l = lighting.points[i];
        const Vec3 r{l.radius, l.radius, l.radius};
        const float power = int(i) == lighting.flash ? 0.0f : paint::luma(l.intensity) * (l.beam > 0.0f ? 0.3f : 1.0f);
        sources.push_back({l.position - r, l.position + r, power});
    }
    for (const AreaLight& a : lighting.areas) {
        Vec3 lo = a.corner, hi = a.corner;
        for (Vec3 p : {a.corner + a.uEdge, a.corner + a.vEdge, a.corner + a.uEdge + a.vEdge}) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        const float area = length(cross(a.uEdge, a.vEdge));
        sources.push_back({lo, hi, paint::luma(a.radiance) * area * (a.oneSided ? 1.0f : 2.0f)});
    }
    Vec3 high{-1e30f, -1e30f, -1e30f};
    low = {1e30f, 1e30f, 1e30f};
    for (const Source& s : sources) {
        low = {std::min(low.x, s.low.x), std::min(low.y, s.low.y), std::min(low.z, s.low.z)};
        high = {std::max(high.x, s.high.x), std::max(high.y, s.high.y), std::max(high.z, s.high.z)};
    }
    if (sources.empty())
        return;
    low = low - Vec3{3, 3, 3};
    high = high + Vec3{3, 3, 3};
    nx = std::max(1, int(std::ceil((high.x - low.x) / CellSize)));
    ny = std::max(1, int(std::ceil((high.y - low.y) / CellSize)));
    nz = std::max(1, int(std::ceil((high.z - low.z) / CellSize)));
    cells.resize(size_t(nx) * size_t(ny) * size_t(nz));
    std::vector<std::pair<float, int>> weights;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                const Vec3 cellLow = low + Vec3{float(x), float(y), float(z)} * CellSize;
                const Vec3 cellHigh = cellLow + Vec3{CellSize, CellSize, CellSize};
                weights.clear();
                for (size_t i = 0; i < sources.size(); ++i) {
                    const Source& s = sources[i];
                    if (s.power <= 0.0f)
                        continue;
                    // Distance between the two boxes.
                    const Vec3 gap{std::max({0.0f, s.low.x - cellHigh.x, cellLow.x - s.high.x}),
                                   std::max({0.0f, s.low.y - cellHigh.y, cellLow.y - s.high.y}),
                                   std::max({0.0f, s.low.z - cellHigh.z, cellLow.z - s.high.z})};
                    weights.push_back({s.power / (dot(gap, gap) + 0.5f), int(i)});
                }
                std::sort(weights.begin(), weights.end(), [](const auto& a, const auto& b) {
                    return a.first != b.first ? a.first > b.first : a.second < b.second;
                });
                if (weights.size() > size_t(MaxPerCell))
                    weights.resize(size_t(MaxPerCell));
                std::vector<Candidate>& cell = cells[(size_t(z) * size_t(ny) + size_t(y)) * size_t(nx) + size_t(x)];
                float sum = 0.0f;
                for (const auto& [w, i] : weights) {
                    sum += w;
                    cell.push_back({i, sum});
                }
                for (Candidate& c : cell)
                    c.cumulative /= sum;
            }
}

bool LightChooser::choose(Vec3 point, float u, int& light, float& probability) const
{
    if (cells.empty())
        return false;
    const int x = std::clamp(int((point.x - low.x) / CellSize), 0, nx - 1);
    const int y = std::clamp(int((point.y - low.y) / CellSize), 0, ny - 1);
    const int z = std::clamp(int((point.z - low.z) / CellSize), 0, nz - 1);
    const std::vector<Candidate>& cell = cells[(size_t(z) * size_t(ny) + size_t(y)) * size_t(nx) + size_t(x)];
    if (cell.empty())
        return false;
    const auto it = std::lower_bound(cell.begin(), cell.end(), u,
                                     [](const Candidate& c, float value) { return c.cumulative < value; });
    const size_t index = std::min(size_t(it - cell.begin()), cell.size() - 1);
    light = cell[index].light;
    probability = cell[index].cumulative - (index > 0 ? cell[index - 1].cumulative : 0.0f);
    return probability > 0.0f;
}

struct Surface {
    Rgb albedo;
    Rgb emission;
    float gloss;
    float shininess;
};

Surface surfaceAt(const Scene& scene, const Hit& hit)
{
    const Material& m = scene.material(scene.materialOf(hit.primitive));
    Surface s{m.albedo, m.emission, m.gloss, m.shininess};
    if (m.texture) {
        if (m.textureGlows)
            s.emission += m.texture(hit.local);
        else
            s.albedo = m.texture(hit.local);
    }
    return s;
}

class Tracer {
public:
    Tracer(const Scene& s, const Lighting& l) : scene(s), lighting(l), chooser(l) {}

    Rgb pixel(const Camera& camera, float px, float py, paint::Random& random, bool bounce) const;

private:
    // Light arriving at the point straight from the lights, as reflected
    // towards view (unit, from the point to the eye).
    Rgb direct(const Hit& hit, const Surface& surface, Vec3 view, paint::Random& random) const;
    Rgb fromPoint(const PointLight& light, const Hit& hit, const Surface& surface, Vec3 view,
                  paint::Random& random) const;
    Rgb fromArea(const AreaLight& light, const Hit& hit, const Surface& surface, Vec3 view,
                 paint::Random& random) const;
    Rgb reflect(const Surface& surface, Vec3 normal, Vec3 toLight, Vec3 view) const
    {
        Rgb brdf = surface.albedo * InversePi;
        if (surface.gloss > 0.0f) {
            const Vec3 halfway = normalise(toLight + view);
            const float s = std::max(0.0f, dot(halfway, normal));
            const float highlight = surface.gloss * (surface.shininess + 2.0f) * (0.5f * InversePi) *
                                    std::pow(s, surface.shininess);
            brdf += Rgb{highlight, highlight, highlight};
        }
        return brdf;
    }

    const Scene& scene;
    const Lighting& lighting;
    LightChooser chooser;
};

Rgb Tracer::fromPoint(const PointLight& light, const Hit& hit, const Surface& surface, Vec3 view,
                      paint::Random& random) const
{
    // A point on the light's ball, for soft edges to its shadows.
    Vec3 offset{random.range(-1, 1), random.range(-1, 1), random.range(-1, 1)};
    const Vec3 target = light.position + offset * light.radius;
    Vec3 toLight = target - hit.point;
    const float d = std::max(length(toLight), 1e-4f);
    toLight = toLight * (1.0f / d);
    // Nearer than its own size a light would give a point an unbounded share.
    const float d2 = std::max(d * d, std::max(MinLightDistance2, 4.0f * light.radius * light.radius));
    const float cosine = dot(hit.normal, toLight);
    if (cosine <= 0.0f)
        return {};
    float strength = cosine / d2;
    if (light.beam > 0.0f) {
        const float along = std::max(0.0f, -dot(toLight, light.axis));
        strength *= std::pow(along, light.beam);
        if (strength <= 0.0f)
            return {};
    }
    if (scene.occluded({hit.point + hit.normal * 1e-3f, toLight}, d - 1e-3f))
        return {};
    return light.intensity * reflect(surface, hit.normal, toLight, view) * strength;
}

Rgb Tracer::fromArea(const AreaLight& light, const Hit& hit, const Surface& surface, Vec3 view,
                     paint::Random& random) const
{
    const Vec3 target = light.corner + light.uEdge * random.unit() + light.vEdge * random.unit();
    Vec3 toLight = target - hit.point;
    const float d = std::max(length(toLight), 1e-4f);
    toLight = toLight * (1.0f / d);
    const float d2 = std::max(d * d, MinLightDistance2);
    const float cosine = dot(hit.normal, toLight);
    if (cosine <= 0.0f)
        return {};
    const Vec3 normal = cross(light.uEdge, light.vEdge);
    const float area = length(normal);
    float lightCosine = -dot(normal, toLight) / area;
    if (light.oneSided && lightCosine <= 0.0f)
        return {};
    lightCosine = std::abs(lightCosine);
    // The light's own quad must not count as its shadow.
    if (scene.occluded({hit.point + hit.normal * 1e-3f, toLight}, d - 2e-3f))
        return {};
    return light.radiance * reflect(surface, hit.normal, toLight, view) * (cosine * lightCosine * area / d2);
}

Rgb Tracer::direct(const Hit& hit, const Surface& surface, Vec3 view, paint::Random& random) const
{
    Rgb total{};
    if (lighting.flash >= 0)
        total += fromPoint(lighting.points[size_t(lighting.flash)], hit, surface, view, random);
    int light = 0;
    float probability = 0.0f;
    if (chooser.choose(hit.point, random.unit(), light, probability)) {
        const Rgb sample = size_t(light) < lighting.points.size()
                               ? fromPoint(lighting.points[size_t(light)], hit, surface, view, random)
                               : fromArea(lighting.areas[size_t(light) - lighting.points.size()], hit, surface,
                                          view, random);
        // A light picked rarely but strong at this point would leave a
        // speck: its share is capped.
        Rgb share = sample * (1.0f / probability);
        const float level = paint::luma(share);
        if (level > MaxShare)
            share = share * (MaxShare / level);
        total += share;
    }
    return total;
}

Rgb Tracer::pixel(const Camera& camera, float px, float py, paint::Random& random, bool bounce) const
{
    const float angle = random.unit() * 2.0f * Pi, radius = std::sqrt(random.unit());
    const Ray primary = camera.ray(px, py, std::cos(angle) * radius, std::sin(angle) * radius);
    Hit hit;
    if (!scene.intersect(primary, 1e4f, hit))
        return {};
    const Surface surface = surfaceAt(scene, hit);
    const Vec3 view = primary.direction * -1.0f;
    Rgb total = surface.emission + direct(hit, surface, view, random);
    if (!bounce)
        return total + surface.albedo * lighting.ambient;
    // One diffuse bounce, its direction drawn by the cosine.
    Vec3 a, b;
    basis(hit.normal, a, b);
    const float phi = random.unit() * 2.0f * Pi, r2 = random.unit();
    const float r = std::sqrt(r2);
    const Vec3 direction =
        normalise(a * (std::cos(phi) * r) + b * (std::sin(phi) * r) + hit.normal * std::sqrt(1.0f - r2));
    Hit second;
    if (!scene.intersect({hit.point + hit.normal * 1e-3f, direction}, 1e4f, second))
        return total + surface.albedo * lighting.ambient;
    const Surface next = surfaceAt(scene, second);
    // What glows reaches the point through the lights' own samples; the
    // small glowing things that are no light (LEDs) would only add specks.
    const Rgb incoming = direct(second, next, direction * -1.0f, random) + next.albedo * lighting.ambient;
    return total + surface.albedo * incoming;
}

} // namespace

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

Ray Camera::ray(float px, float py, float lensU, float lensV) const
{
    const Vec3 through = right * ((px - cx) / focal) + up * (-(py - cy) / focal) + forward;
    if (aperture <= 0.0f)
        return {eye, normalise(through)};
    const Vec3 focusPoint = eye + through * focusDistance;
    const Vec3 lens = eye + right * (lensU * aperture) + up * (lensV * aperture);
    return {lens, normalise(focusPoint - lens)};
}

int addAreaLight(Scene& scene, Lighting& lighting, Vec3 corner, Vec3 uEdge, Vec3 vEdge, int material,
                 Rgb averageRadiance, bool oneSided)
{
    const int primitive = scene.quad(corner, uEdge, vEdge, material, oneSided);
    if (primitive < 0)
        return primitive;
    lighting.areas.push_back({primitive, corner, uEdge, vEdge, averageRadiance, oneSided});
    return primitive;
}

std::vector<Rgb> render(const Scene& scene, const Lighting& lighting, const Camera& camera, int width, int height,
                        const RenderSettings& settings)
{
    const Tracer tracer(scene, lighting);
    std::vector<Rgb> image(size_t(width) * size_t(height));
    const int n = std::max(1, settings.samplesPerSide);
    const float weight = 1.0f / float(n * n);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            paint::Random random(mixBits((uint64_t(settings.seed) << 40) ^ (uint64_t(y) << 20) ^ uint64_t(x)));
            Rgb sum{};
            // Stratified across the pixel.
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const float px = float(x) + (float(sx) + random.unit()) / float(n);
                    const float py = float(y) + (float(sy) + random.unit()) / float(n);
                    sum += tracer.pixel(camera, px, py, random, settings.bounce);
                }
            image[size_t(y) * size_t(width) + size_t(x)] = sum * weight;
        }
    return image;
}

} // namespace Morvu::assets::trace
