#include "tools/assets/photos/LightTransport.h"

#include "tools/assets/paint/Random.h"
#include "tools/assets/photos/LightFilter.h"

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
// The most one sample of the hall's lights may add to a point's
// irradiance (over pi), and the most light one bounce may bring.
constexpr float MaxShare = 0.6f;
constexpr float MaxBounce = 0.15f;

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

// Light from one light at a point: the irradiance it brings (over pi, so
// that the albedo turns it into reflected light) and where it comes from.
struct Incoming {
    Rgb irradiance;
    Vec3 toLight;
};

// What one camera ray brings back, in parts: the light that stays sharp
// (what glows, the camera's flash and its highlights), the highlights of
// the hall's lights, and the irradiance (over pi) from the hall's own
// lights and from the bounce. The last two are noisy and are smoothed over
// the picture, the irradiance before the albedo multiplies it.
struct PathSample {
    Rgb sharp;
    Rgb sheen;    // the highlights of the hall's lights, smoothed too
    Rgb soft;     // from the hall's lights
    Rgb indirect; // from the bounce, when there was one
    Rgb albedo;
    Vec3 normal;
    Vec3 point;
};

class Tracer {
public:
    Tracer(const Scene& s, const Lighting& l) : scene(s), lighting(l), chooser(l) {}

    PathSample trace(const Camera& camera, float px, float py, paint::Random& random, bool bounce) const;

private:
    Incoming fromPoint(const PointLight& light, const Hit& hit, paint::Random& random) const;
    Incoming fromArea(const AreaLight& light, const Hit& hit, paint::Random& random) const;
    // One of the hall's lights, picked by the chooser and weighted by how
    // rarely it is picked, its share capped.
    Incoming fromHall(const Hit& hit, paint::Random& random) const;
    Incoming fromFlash(const Hit& hit, paint::Random& random) const
    {
        if (lighting.flash < 0)
            return {};
        return fromPoint(lighting.points[size_t(lighting.flash)], hit, random);
    }
    // Light reflected towards view (unit, from the point to the eye) by the
    // surface's highlight.
    static Rgb highlight(const Surface& surface, Vec3 normal, const Incoming& in, Vec3 view)
    {
        if (surface.gloss <= 0.0f || (in.irradiance.r <= 0.0f && in.irradiance.g <= 0.0f && in.irradiance.b <= 0.0f))
            return {};
        const Vec3 halfway = normalise(in.toLight + view);
        const float s = std::max(0.0f, dot(halfway, normal));
        // The irradiance is already over pi; the lobe is normalised to the
        // same 1 / (2 pi) that this leaves.
        const float lobe = surface.gloss * (surface.shininess + 2.0f) * 0.5f * std::pow(s, surface.shininess);
        return in.irradiance * lobe;
    }
    // Light leaving a point that a bounce ray found, towards the ray.
    Rgb bounced(const Hit& hit, const Surface& surface, paint::Random& random) const;

    const Scene& scene;
    const Lighting& lighting;
    LightChooser chooser;
};

Incoming Tracer::fromPoint(const PointLight& light, const Hit& hit, paint::Random& random) const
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
    return {light.intensity * (strength * InversePi), toLight};
}

Incoming Tracer::fromArea(const AreaLight& light, const Hit& hit, paint::Random& random) const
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
    return {light.radiance * (cosine * lightCosine * area / d2 * InversePi), toLight};
}

Incoming Tracer::fromHall(const Hit& hit, paint::Random& random) const
{
    int light = 0;
    float probability = 0.0f;
    if (!chooser.choose(hit.point, random.unit(), light, probability))
        return {};
    Incoming in = size_t(light) < lighting.points.size()
                      ? fromPoint(lighting.points[size_t(light)], hit, random)
                      : fromArea(lighting.areas[size_t(light) - lighting.points.size()], hit, random);
    // A light picked rarely but strong at this point would leave a speck:
    // its share is capped.
    in.irradiance = in.irradiance * (1.0f / probability);
    const float level = paint::luma(in.irradiance);
    if (level > MaxShare)
        in.irradiance = in.irradiance * (MaxShare / level);
    return in;
}

Rgb Tracer::bounced(const Hit& hit, const Surface& surface, paint::Random& random) const
{
    // What glows reaches the first point through the lights' own samples;
    // the small glowing things that are no light (LEDs) would only add
    // specks, so only reflected light counts here.
    const Rgb irradiance = fromFlash(hit, random).irradiance + fromHall(hit, random).irradiance + lighting.ambient;
    Rgb out = surface.albedo * irradiance;
    // A bounce that finds a small bright patch would leave a speck.
    const float level = paint::luma(out);
    if (level > MaxBounce)
        out = out * (MaxBounce / level);
    return out;
}

PathSample Tracer::trace(const Camera& camera, float px, float py, paint::Random& random, bool bounce) const
{
    const float angle = random.unit() * 2.0f * Pi, radius = std::sqrt(random.unit());
    const Ray primary = camera.ray(px, py, std::cos(angle) * radius, std::sin(angle) * radius);
    Hit hit;
    if (!scene.intersect(primary, 1e4f, hit))
        return {{}, {}, {}, {}, {}, primary.direction * -1.0f, primary.origin + primary.direction * 1e4f};
    const Surface surface = surfaceAt(scene, hit);
    const Vec3 view = primary.direction * -1.0f;
    PathSample out{surface.emission, {}, {}, lighting.ambient, surface.albedo, hit.normal, hit.point};
    const Incoming flash = fromFlash(hit, random);
    out.sharp += surface.albedo * flash.irradiance + highlight(surface, hit.normal, flash, view);
    const Incoming hall = fromHall(hit, random);
    out.sheen = highlight(surface, hit.normal, hall, view);
    out.soft += hall.irradiance;
    if (!bounce)
        return out;
    // One diffuse bounce, its direction drawn by the cosine.
    Vec3 a, b;
    basis(hit.normal, a, b);
    const float phi = random.unit() * 2.0f * Pi, r2 = random.unit();
    const float r = std::sqrt(r2);
    const Vec3 direction =
        normalise(a * (std::cos(phi) * r) + b * (std::sin(phi) * r) + hit.normal * std::sqrt(1.0f - r2));
    Hit second;
    if (scene.intersect({hit.point + hit.normal * 1e-3f, direction}, 1e4f, second))
        out.indirect = bounced(second, surfaceAt(scene, second), random);
    return out;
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
    const size_t count = size_t(width) * size_t(height);
    std::vector<Rgb> sharp(count), sheen(count), soft(count), albedo(count);
    std::vector<Vec3> normals(count), points(count);
    const int n = std::max(1, settings.samplesPerSide);
    const int bounces = settings.bounce ? std::clamp(settings.bounceSamples, 1, n * n) : 0;
    const float weight = 1.0f / float(n * n);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            paint::Random random(mixBits((uint64_t(settings.seed) << 40) ^ (uint64_t(y) << 20) ^ uint64_t(x)));
            Rgb sharpSum{}, sheenSum{}, albedoSum{}, softSum{}, litSum{}, indirectSum{};
            Vec3 normalSum{}, pointSum{};
            // Stratified across the pixel; the first few samples bounce.
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const float px = float(x) + (float(sx) + random.unit()) / float(n);
                    const float py = float(y) + (float(sy) + random.unit()) / float(n);
                    const int index = sy * n + sx;
                    const PathSample sample = tracer.trace(camera, px, py, random, index < bounces);
                    sharpSum += sample.sharp;
                    sheenSum += sample.sheen;
                    albedoSum += sample.albedo;
                    softSum += sample.soft;
                    litSum += sample.albedo * sample.soft;
                    if (index < bounces)
                        indirectSum += sample.indirect;
                    normalSum = normalSum + sample.normal;
                    pointSum = pointSum + sample.point;
                }
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            sharp[i] = sharpSum * weight;
            sheen[i] = sheenSum * weight;
            albedo[i] = albedoSum * weight;
            // The irradiance as the albedo weighs it, so that albedo times
            // irradiance is the pixel's light where the surface changes
            // within it.
            auto weighed = [&](float lit, float albedoTotal, float plain) {
                return albedoTotal > 1e-4f ? lit / albedoTotal : plain * weight;
            };
            soft[i] = {weighed(litSum.r, albedoSum.r, softSum.r), weighed(litSum.g, albedoSum.g, softSum.g),
                       weighed(litSum.b, albedoSum.b, softSum.b)};
            soft[i] += bounces > 0 ? indirectSum * (1.0f / float(bounces)) : lighting.ambient;
            normals[i] = normalise(normalSum);
            points[i] = pointSum * weight;
        }
    const PixelGrid grid{camera.eye, camera.focal, width, height};
    smoothLight(soft, normals, points, grid, settings.smoothingPasses);
    // Highlights change faster over a surface than its light: fewer passes.
    smoothLight(sheen, normals, points, grid, std::min(settings.smoothingPasses, 3));
    for (size_t i = 0; i < count; ++i)
        sharp[i] += sheen[i] + albedo[i] * soft[i];
    return sharp;
}

} // namespace Morvu::assets::trace
