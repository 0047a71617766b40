// Render device throughput: each span family over full 640-pixel spans of a
// 640 x 480 target, a full-screen textured and depth-tested triangle pair, a
// closed mesh of about 4000 small textured triangles, the torus workload of
// the golden tests in its styles, and the full-frame clears, each beside a
// memset of the same destination bytes. Items are pixels (or frames for the
// scenes).
#include "engine/math/Matrix.h"
#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "render/RenderDevice.h"
#include "render/RenderState.h"
#include "render/Spans.h"
#include "workloads/TorusWorkload.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace Morvu;

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

struct Target {
    explicit Target(bool sixteenBit)
    {
        back.create(Width, Height, sixteenBit ? RGB565 : ARGB8888);
        setupRenderDevice(back);
        fillRenderDevice(dev);
    }
    uint8_t* row(int y) { return back.pixels + size_t(y) * back.pitch; }
    uint32_t* depthRow(int y) { return renderState.depth.data() + size_t(y) * Width; }

    Bitmap back;
    RenderDevice dev{};
};

// A texture in the target's family, uploaded and bound, with a pattern that
// has index / pixel 0 nowhere.
std::unique_ptr<Bitmap> makeTexture(Target& t, bool sixteenBit, uint32_t size, bool indexed)
{
    auto b = std::make_unique<Bitmap>();
    b->create(size, size, indexed ? (sixteenBit ? Indexed8_565 : Indexed8_8888) : (sixteenBit ? RGB565 : ARGB8888));
    const int bytes = sixteenBit ? 2 : 4;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const uint32_t v = ((x ^ y) & 0xFF) | 1;
            if (indexed)
                b->pixels[y * size + x] = uint8_t(v);
            else
                std::memcpy(b->pixels + (size_t(y) * size + x) * bytes, &v, size_t(bytes));
        }
    if (indexed)
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t c = i * 0x010101u;
            std::memcpy(b->palette + i * size_t(bytes), &c, size_t(bytes));
        }
    int32_t id = 0;
    t.dev.genTexture(&id);
    t.dev.setTexture(id, b.get());
    t.dev.bindTexture(uint32_t(id));
    return b;
}

void enableOnly(RenderDevice& dev, std::initializer_list<int> caps)
{
    for (int c : {CapWireframe, CapFlat, CapTexture, CapReflection, CapDepthA, CapDepthB, CapColorKey})
        dev.disable(c);
    for (int c : caps)
        dev.enable(c);
    dev.setClipMask(0);
}

void countPixels(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * Width * Height);
}

// --- memset baseline ------------------------------------------------------

void BM_Memset(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0)) * Width * Height;
    std::vector<uint8_t> dst(bytes);
    int value = 0;
    for (auto _ : state) {
        std::memset(dst.data(), ++value & 0xFF, bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
// bytes per pixel: 2 and 4 (pixels), 6 and 8 (pixel and depth entry)
BENCHMARK(BM_Memset)->Arg(2)->Arg(4)->Arg(6)->Arg(8);

// --- flat spans -----------------------------------------------------------

void BM_FlatSpan(benchmark::State& state)
{
    const bool sixteen = state.range(0) != 0, depth = state.range(1) != 0;
    Target t(sixteen);
    const Vector3 c(0.2f, 0.6f, 0.9f);
    t.dev.color(&c);
    const FlatSpan flat = spans::flatSpan(sixteen);
    const FlatDepthSpan flatDepth = spans::flatDepthSpan(sixteen);
    for (auto _ : state) {
        t.dev.clear(ClearDepthBuffer);
        for (int y = 0; y < Height; ++y) {
            if (depth)
                flatDepth(t.row(y), t.depthRow(y), Width, 7u << 16);
            else
                flat(t.row(y), Width);
        }
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_FlatSpan)->ArgNames({"16bit", "depth"})->ArgsProduct({{0, 1}, {0, 1}});

// --- anti-aliased line spans ----------------------------------------------

void BM_LineSpan(benchmark::State& state)
{
    const bool sixteen = state.range(0) != 0;
    Target t(sixteen);
    const Vector3 c(1.0f, 0.8f, 0.3f);
    t.dev.color(&c);
    const LineSpan span = spans::lineSpanXMajor(sixteen);
    for (auto _ : state) {
        // gently rising lines, one per row pair: 639 pixels each
        for (int y = 0; y + 2 < Height; y += 2)
            span(t.row(y), Width - 1, 0x8000, 0x0100, Width + 1, -0x10000);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (Width - 1) * ((Height - 2) / 2));
}
BENCHMARK(BM_LineSpan)->ArgName("16bit")->Arg(0)->Arg(1);

// --- whole primitives -----------------------------------------------------

struct Camera {
    explicit Camera(RenderDevice& dev)
    {
        dev.viewport(0, 0, Width, Height);
        dev.matrixMode(1);
        dev.loadIdentity();
        dev.perspective(60.0f, 1.0f, 10000.0f);
        dev.matrixMode(0);
        dev.loadIdentity();
    }
};

Vertex at(float x, float y, float z, float u, float v)
{
    Vertex r;
    r.x = x;
    r.y = y;
    r.z = z;
    r.u = u;
    r.v = v;
    return r;
}

// Two triangles covering the whole screen, textured and depth-tested.
void BM_FullScreenTexturedPair(benchmark::State& state)
{
    const bool sixteen = state.range(0) != 0;
    Target t(sixteen);
    const auto texture = makeTexture(t, sixteen, 256, true);
    Camera camera(t.dev);
    enableOnly(t.dev, {CapTexture, CapDepthA, CapDepthB});
    t.dev.setClipMask(0x3F);
    for (auto _ : state) {
        t.dev.clear(ClearDepthBuffer);
        t.dev.begin(PrimitiveTriangles);
        // eye space: z = -20 plane, wider than the view
        Vertex a = at(-20, -20, -20, 0, 1), b = at(20, -20, -20, 1, 1), c = at(20, 20, -20, 1, 0);
        Vertex d = at(-20, -20, -20, 0, 1), e = at(20, 20, -20, 1, 0), f = at(-20, 20, -20, 0, 0);
        for (Vertex* v : {&a, &b, &c, &d, &e, &f})
            t.dev.vertex(v);
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_FullScreenTexturedPair)->ArgName("16bit")->Arg(0)->Arg(1);

// A closed sphere of 64 x 32 quads (4096 triangles), covering about a third
// of the screen; back faces are rejected by the facing test before their
// vertices are sent, as the mesh drawing path does.
struct Sphere {
    Sphere()
    {
        for (int j = 0; j <= Rings; ++j)
            for (int i = 0; i <= Segments; ++i) {
                const float theta = 3.141592f * float(j) / Rings;
                const float phi = 2.0f * 3.141592f * float(i) / Segments;
                points.push_back(Vector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)));
                uvs.push_back({float(i) / Segments * 4.0f, float(j) / Rings * 2.0f});
            }
        for (int j = 0; j < Rings; ++j)
            for (int i = 0; i < Segments; ++i) {
                const int a = j * (Segments + 1) + i, b = a + 1, c = a + Segments + 1, d = c + 1;
                faces.push_back({a, b, d});
                faces.push_back({a, d, c});
            }
    }
    static constexpr int Rings = 32, Segments = 64;
    std::vector<Vector3> points;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<int, 3>> faces;
};

void BM_SphereOf4096Triangles(benchmark::State& state)
{
    const bool sixteen = state.range(0) != 0;
    Target t(sixteen);
    const auto texture = makeTexture(t, sixteen, 256, true);
    Camera camera(t.dev);
    static const Sphere sphere;
    Matrix4 place;
    place.translate(0, 0, -4.1f);
    t.dev.loadMatrix(&place);
    enableOnly(t.dev, {CapTexture, CapDepthA, CapDepthB});
    int64_t drawn = 0;
    for (auto _ : state) {
        t.dev.clear(ClearDepthBuffer);
        t.dev.begin(PrimitiveTriangles);
        Vertex v[3];
        for (const auto& f : sphere.faces) {
            const Vector3& p0 = sphere.points[size_t(f[0])];
            const Vector3& p1 = sphere.points[size_t(f[1])];
            const Vector3& p2 = sphere.points[size_t(f[2])];
            // outward normal of this winding
            const Vector3 e1(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z), e2(p2.x - p0.x, p2.y - p0.y, p2.z - p0.z);
            Vector3 n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
            Vector3 p = p0;
            if (!t.dev.isFrontFacing(&n, &p))
                continue;
            for (int k = 0; k < 3; ++k) {
                const Vector3& q = sphere.points[size_t(f[size_t(k)])];
                const auto& uv = sphere.uvs[size_t(f[size_t(k)])];
                v[k] = at(q.x, q.y, q.z, uv[0], uv[1]);
            }
            t.dev.vertex(&v[0]);
            t.dev.vertex(&v[1]);
            t.dev.vertex(&v[2]);
            ++drawn;
        }
        benchmark::ClobberMemory();
    }
    int64_t covered = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            covered += (renderState.depth[size_t(y) * Width + x] >> 16) == (renderState.depthBase >> 16);
    state.counters["coverage"] = double(covered) / (Width * Height);
    state.counters["front_faces"] = double(drawn) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SphereOf4096Triangles)->ArgName("16bit")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The torus of 4096 triangles over about 29 % of the frame, colour and depth
// cleared every frame, drawn as the mesh path drives the device: back faces
// culled by the facing test, or sent reversed when two-sided.
void BM_Torus(benchmark::State& state)
{
    const bool sixteen = state.range(0) != 0;
    const workloads::TorusStyle style{state.range(1) != 0, state.range(2) != 0};
    workloads::TorusWorkload torus(sixteen);
    int64_t sent = 0;
    for (auto _ : state) {
        sent += torus.drawFrame(style);
        benchmark::ClobberMemory();
    }
    state.counters["coverage"] = torus.coverage();
    state.counters["triangles"] = double(sent) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Torus)
    ->ArgNames({"16bit", "textured", "twoSided"})
    ->ArgsProduct({{1, 0}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// --- full-frame clears (compare with BM_Memset of 2 and 4 bytes per pixel) --

enum class ClearKind { Clear, ClearRect, DeviceColour };

void BM_FullFrameClear(benchmark::State& state)
{
    const bool sixteen = state.range(0) != 0;
    const auto kind = ClearKind(state.range(1));
    Target t(sixteen);
    const Vector3 colour(0.3f, 0.5f, 0.7f);
    t.dev.clearColor(&colour);
    t.back.setClearColor(Color(0.7f, 0.5f, 0.3f));
    uint32_t value = 0;
    for (auto _ : state) {
        switch (kind) {
        case ClearKind::Clear: t.back.clear(++value); break;
        case ClearKind::ClearRect: t.back.clearRect(0.0f, 0.0f, 1.0f, 1.0f); break;
        case ClearKind::DeviceColour: t.dev.clear(ClearColorBuffer); break;
        }
        benchmark::DoNotOptimize(t.back.pixels);
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
// kind: 0 Bitmap::clear, 1 clearRect of whole rows, 2 the device's colour clear
BENCHMARK(BM_FullFrameClear)->ArgNames({"16bit", "kind"})->ArgsProduct({{1, 0}, {0, 1, 2}});

} // namespace
