/*
 * Drives the render device with small hand-made primitives and checks what passes from one
 * pipeline stage to the next. A begin wires function pointers in `renderState.stages`; a case then
 * swaps one of them for a capturing or counting function and sends vertices, so the swap has to
 * sit between the two. Captures land in namespace-level lists that are emptied before each test.
 * Expected positions are computed by hand from identity matrices and a 64 x 48 target, and the
 * last test runs a whole camera frame down to pixels and depth.
 */
#include "render/Stages.h"
#include "tests/render/DeviceFixture.h"

#include <array>
#include <cmath>

using namespace Morvu;
using namespace Morvu::test;

namespace {

// Stages are plain function pointers without a user argument, so what they capture has to live at
// namespace scope.
std::vector<std::vector<Vertex>> polygons;
// Stands in for a polygon stage. It copies the vertices rather than the pointers, so a check made
// after the draw sees them as they were at this stage.
void capturePolygon(int count, Vertex** list)
{
    std::vector<Vertex> p;
    for (int i = 0; i < count; ++i)
        p.push_back(*list[i]);
    polygons.push_back(p);
}

struct Line {
    float x1, y1, x2, y2;
};
std::vector<Line> lines;
void captureLine(float x1, float y1, float x2, float y2) { lines.push_back({x1, y1, x2, y2}); }

// The edge flag defaults to 1, which marks the edge starting at this vertex as one that wireframe
// draws.
Vertex modelVertex(float x, float y, float z, uint8_t edge = 1)
{
    Vertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.edgeFlag = edge;
    return v;
}

class PipelineTest : public DeviceTest {
protected:
    // The lists outlive a single test, so they are emptied here; otherwise the exact counts would
    // include captures of an earlier test.
    void SetUp() override
    {
        DeviceTest::SetUp();
        polygons.clear();
        lines.clear();
    }
    // The device keeps the pointers until the third vertex arrives and transforms the vertices in
    // place. Going through members keeps them alive and lets a test read the transformed values
    // afterwards.
    void sendTriangle(Vertex a, Vertex b, Vertex c)
    {
        va = a;
        vb = b;
        vc = c;
        dev.vertex(&va);
        dev.vertex(&vb);
        dev.vertex(&vc);
    }
    // identity matrices: clip space is model space; 64 x 48 target with
    // half sizes 32 and 24 and centre (32, 24)
    float screenX(float x, float z) const { return 32.0f * x / z + 32.0f; }
    // Model y points up and screen y down, hence the minus: y = 1 at z = 2 lands on row 12, above
    // the centre row 24.
    float screenY(float y, float z) const { return 24.0f * (-y / z) + 24.0f; }

    Vertex va, vb, vc;
};

} // namespace

TEST_F(PipelineTest, NearClippingKeepsTheFrontPart)
{
    // The plane is z = 1. Cutting one corner off a triangle leaves four vertices, cutting off two
    // leaves three, and a vertex exactly on the plane counts as in front.
    struct Case {
        const char* name;
        float z0, z1, z2;
        size_t polygons, vertices;
    } cases[] = {
        {"all behind", 0.5f, 0.2f, 0.9f, 0, 0},
        {"one behind", 0.5f, 2.0f, 2.0f, 1, 4},
        {"two behind", 0.5f, 0.5f, 3.0f, 1, 3},
        {"exactly on the plane", 1.0f, 1.0f, 1.0f, 1, 3},
    };
    for (const Case& c : cases) {
        polygons.clear();
        beginWith({CapFlat}, PrimitiveTriangles, 0x01);
        // Set after each begin, since begin writes this pointer anew.
        renderState.stages.afterProjection = capturePolygon;
        sendTriangle(modelVertex(0, 0, c.z0), modelVertex(0.5f, 0, c.z1), modelVertex(0, 0.5f, c.z2));
        ASSERT_EQ(polygons.size(), c.polygons) << c.name;
        // With no polygon expected there is no `polygons[0]` to look at.
        if (c.polygons) {
            EXPECT_EQ(polygons[0].size(), c.vertices) << c.name;
        }
        // No tolerance: a clipped vertex may not end up even slightly in front of the plane.
        for (const auto& p : polygons)
            for (const Vertex& v : p)
                EXPECT_GE(v.z, 1.0f) << c.name;
    }
}

TEST_F(PipelineTest, NearClippedVerticesLieOnThePlaneAndAreProjected)
{
    beginWith({CapFlat}, PrimitiveTriangles, 0x01);
    renderState.stages.afterProjection = capturePolygon;
    // vertex 0 behind; edge 2->0 and 0->1 cross z = 1 halfway
    sendTriangle(modelVertex(0, 0, 0, 7), modelVertex(1, 0, 2, 0), modelVertex(0, 1, 2, 5));
    // Stops the test before an element of an empty list is read.
    ASSERT_EQ(polygons.size(), 1u);
    const auto& p = polygons[0];
    ASSERT_EQ(p.size(), 4u);
    // order: new on 0->1, vertex 1, vertex 2, new on 2->0
    EXPECT_EQ(p[0].z, 1.0f);
    // Halfway from (0, 0, 0) to (1, 0, 2) is x = 0.5 at z = 1, which is column 48. All values are
    // exact in binary, so plain equality works.
    EXPECT_EQ(p[0].x, screenX(0.5f, 1.0f));
    EXPECT_EQ(p[0].edgeFlag, 7); // taken from the vertex the edge starts at
    EXPECT_EQ(p[1].x, screenX(1.0f, 2.0f));
    // Halfway from (0, 1, 2) back to (0, 0, 0) is y = 0.5 at z = 1, which is row 12.
    EXPECT_EQ(p[3].y, screenY(0.5f, 1.0f));
    // This edge starts at vertex 2, whose flag is 5.
    EXPECT_EQ(p[3].edgeFlag, 5);
    // the caller's vertices now hold screen x, y and clip z
    EXPECT_EQ(vb.x, screenX(1.0f, 2.0f));
    EXPECT_EQ(vb.y, 24.0f);
    EXPECT_EQ(vb.z, 2.0f);
}

TEST_F(PipelineTest, BeginWiresClippersInRunningOrder)
{
    // With an empty mask no clipper is wired and projected polygons go straight to subdivision.
    beginWith({CapFlat}, PrimitiveTriangles, 0);
    EXPECT_EQ(renderState.stages.entry, &stages::projectOnly);
    EXPECT_EQ(renderState.stages.afterProjection, &stages::subdivide);
    EXPECT_EQ(renderState.stages.flatRasteriser, &stages::rasteriseFlat);

    // The full mask shows the whole chain: near plane, top, bottom, left, right. Both depth
    // capabilities together also select the rasteriser with depth.
    beginWith({CapFlat, CapDepthA, CapDepthB}, PrimitiveTriangles, 0x3F);
    const PipelineStages& st = renderState.stages;
    EXPECT_EQ(st.entry, &stages::nearClipProject);
    EXPECT_EQ(st.afterProjection, &stages::clipTop);
    EXPECT_EQ(st.topNext, &stages::clipBottom);
    EXPECT_EQ(st.bottomNext, &stages::clipLeft);
    EXPECT_EQ(st.leftNext, &stages::clipRight);
    EXPECT_EQ(st.rightNext, &stages::subdivide);
    EXPECT_EQ(st.flatRasteriser, &stages::rasteriseFlatDepth);

    beginWith({CapFlat}, PrimitiveTriangles, 0x12); // far (never clipped) + left
    EXPECT_EQ(renderState.stages.entry, &stages::nearClipProject);
    // Clippers whose bits are clear are left out of the chain, so left follows projection directly
    // and hands on to subdivision.
    EXPECT_EQ(renderState.stages.afterProjection, &stages::clipLeft);
    EXPECT_EQ(renderState.stages.leftNext, &stages::subdivide);

    // one depth capability alone is not a mode: the wiring stays
    beginWith({CapTexture, CapDepthA}, PrimitiveTriangles, 0);
    // These are the values left by the begin with mask 0x12, so this check relies on that call
    // coming just before. A begin that did rewire with mask 0 would give `projectOnly`.
    EXPECT_EQ(renderState.stages.entry, &stages::nearClipProject);
    EXPECT_EQ(renderState.stages.afterProjection, &stages::clipLeft);
}

TEST_F(PipelineTest, NothingIsCalledThroughAnEmptyStage)
{
    Vertex a = modelVertex(0, 0, 2), b = modelVertex(1, 0, 2), c = modelVertex(0, 1, 2);
    // not a mode, no earlier wiring
    beginWith({CapDepthA}, PrimitiveTriangles, 0);
    EXPECT_EQ(renderState.stages.entry, nullptr);
    dev.vertex(&a);
    dev.vertex(&b);
    // The third vertex completes the triangle, the moment at which the null entry would be called.
    dev.vertex(&c);
    // lines before any wireframe begin
    setColor(1, 1, 1);
    beginWith({CapFlat}, PrimitiveLines, 0);
    dev.vertex(&a);
    // A line is complete with its second vertex, so this is where a missing line stage would be
    // called.
    dev.vertex(&b);
    // a kind that never completes drops its vertices
    beginWith({CapFlat}, 5, 0);
    for (int i = 0; i < 10; ++i)
        dev.vertex(&a);
    // Were the vertices kept, ten of them would be pending by now.
    EXPECT_EQ(renderState.pendingCount, 0);
    EXPECT_EQ(coveredCount(), 0);
}

TEST_F(PipelineTest, ScreenInterpolatorsArePerspectiveCorrect)
{
    // The two vertices lie at y = -4 and y = 4, so the bound 0 is halfway between them. 1/z and
    // the coordinates divided by z are what vary linearly on screen, not z, u and v themselves.
    Vertex outside = screenVertex(10, -4, 1.0f, 0.0f, 2.0f);
    Vertex inside = screenVertex(20, 4, 3.0f, 3.0f, 6.0f);
    Vertex out;
    stages::yInterpolator(stages::Carried::Texture)(&out, &outside, &inside, 0.0f);
    // The coordinate being clipped must equal the bound exactly, while the interpolated ones are
    // allowed rounding.
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_FLOAT_EQ(out.x, 15.0f);
    EXPECT_FLOAT_EQ(out.z, 1.5f);         // 1 / ((1 + 1/3) / 2)
    EXPECT_FLOAT_EQ(out.u, 1.5f * 0.5f);  // z * (0/1 + 3/3) / 2
    EXPECT_FLOAT_EQ(out.v, 1.5f * 2.0f);  // z * (2/1 + 6/3) / 2

    Vertex left = screenVertex(-4, 10, 1.0f), right = screenVertex(4, 30, 3.0f);
    left.envU = 2.0f;
    right.envU = 6.0f;
    stages::xInterpolator(stages::Carried::Reflection)(&out, &left, &right, 0.0f);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_FLOAT_EQ(out.y, 20.0f);
    // Again halfway with z = 1.5: 1.5 * (2/1 + 6/3) / 2 = 3. Interpolating without the depths
    // would give 4.
    EXPECT_FLOAT_EQ(out.envU, 3.0f);

    // The near interpolator cuts by depth: the bound 1.5 lies between the depths 1 and 3 and must
    // come out as z unchanged.
    stages::nearInterpolator(stages::Carried::Texture)(&out, &left, &right, 1.5f);
    EXPECT_EQ(out.z, 1.5f);
}

TEST_F(PipelineTest, ScreenClippersKeepPolygonsInsideTheViewport)
{
    dev.viewport(8, 8, 32, 24);
    setColor(1, 1, 1);
    beginWith({CapFlat}, PrimitiveTriangles, 0x3F);
    // a triangle far larger than the target, in front of the eye
    sendTriangle(modelVertex(-50, -50, 2), modelVertex(50, -50, 2), modelVertex(0, 80, 2));
    // The viewport lies inside the triangle on every side, so each of its 768 pixels is covered.
    // Together with the row checks below, this total leaves no room for a pixel outside.
    EXPECT_EQ(coveredCount(), 32 * 24);
    for (int y = 8; y < 32; ++y) {
        const auto row = coveredInRow(y);
        ASSERT_EQ(row.size(), 32u) << y;
        // 32 pixels starting at column 8 make columns 8 to 39, the full width of the viewport.
        EXPECT_EQ(row.front(), 8);
    }
}

TEST_F(PipelineTest, PolygonsInsideTheScreenSkipTheScreenClippers)
{
    // Which way a polygon went: straight to the stage after the clippers,
    // or through them (the last clipper hands on to countClipped).
    static int direct, clipped;
    // The counters are static so that these lambdas need no capture; only a lambda without
    // captures converts to a stage's function pointer.
    const auto countDirect = [](int, Vertex**) { ++direct; };
    const auto countClipped = [](int, Vertex**) { ++clipped; };
    // viewport (8, 8) to (40, 32); at z = 2 a model point lands at
    // (8 x + 24, 20 - 6 y)
    struct Case {
        // The first case lands at (24, 20), (40, 20) and (24, 8): touching an edge still counts as
        // inside. Starting at x = -3 gives column 0, left of 8, and starting at y = -3 gives row
        // 38, below 32.
        const char* what;
        float x0, y0;
        bool skips;
    } cases[] = {
        {"inside, touching the right and top edges", 0.0f, 0.0f, true},
        {"a corner on the left edge", -2.0f, 0.0f, true},
        {"across the left edge", -3.0f, 0.0f, false},
        {"across the bottom edge", 0.0f, -3.0f, false},
    };
    for (const Case& c : cases) {
        dev.viewport(8, 8, 32, 24);
        beginWith({CapFlat}, PrimitiveTriangles, 0x3F);
        // Begin stores here the stage that follows the screen clippers, which is what lets a
        // polygon inside the viewport jump over them.
        EXPECT_EQ(renderState.stages.afterScreenClip, &stages::subdivide);
        renderState.stages.afterScreenClip = countDirect;
        renderState.stages.rightNext = countClipped;
        // Static counters keep their values from one case to the next, so each case starts them at
        // zero.
        direct = clipped = 0;
        sendTriangle(modelVertex(c.x0, c.y0, 2), modelVertex(c.x0 + 2, c.y0, 2), modelVertex(c.x0, c.y0 + 2, 2));
        EXPECT_EQ(direct, c.skips ? 1 : 0) << c.what;
        EXPECT_EQ(clipped, c.skips ? 0 : 1) << c.what;
        // No pooled vertex may stay in use after a polygon, whether it took the short way or was
        // clipped.
        EXPECT_EQ(renderState.poolCount, 0) << c.what;
    }
    // with no screen clipper there is nothing to skip
    beginWith({CapFlat}, PrimitiveTriangles, 0x03);
    EXPECT_EQ(renderState.stages.afterScreenClip, nullptr);
    // The mode matters as well as the mask: wireframe has no such shortcut even with every clipper
    // bit set.
    beginWith({CapWireframe}, PrimitiveTriangles, 0x3F);
    EXPECT_EQ(renderState.stages.afterScreenClip, nullptr);
}

TEST_F(PipelineTest, FlatPolygonsSplitAbove64Pixels)
{
    int calls = 0;
    // The static pointer gives the lambda access to the local count without a capture.
    static int* counter;
    counter = &calls;
    const auto countCall = [](int, Vertex**) { ++*counter; };
    struct Case {
        float length;
        bool split;
    } cases[] = {{64.0f, false}, {65.0f, true}};
    // The limit includes 64: a side of exactly 64 pixels is drawn whole and one of 65 is split.
    for (const Case& c : cases) {
        calls = 0;
        beginWith({CapFlat}, PrimitiveTriangles, 0);
        renderState.stages.flatRasteriser = countCall;
        drawScreen({screenVertex(0, 0), screenVertex(0, c.length), screenVertex(10, c.length), screenVertex(10, 0)});
        // Only whether a split happened is checked, not into how many pieces.
        EXPECT_EQ(calls > 1, c.split) << c.length;
    }
    // a long polygon splits until every piece is short, at most 2^7 pieces
    calls = 0;
    beginWith({CapFlat}, PrimitiveTriangles, 0);
    renderState.stages.flatRasteriser = countCall;
    drawScreen({screenVertex(0, 0), screenVertex(1, 4000), screenVertex(3, 0)});
    EXPECT_GT(calls, 1);
    EXPECT_LE(calls, 128);
    // The depth has to unwind to 0, so that the next polygon starts with its full allowance of
    // splits.
    EXPECT_EQ(renderState.subdivisionDepth, 0);
}

TEST_F(PipelineTest, SubdividedFlatPolygonCoversWhatTheWholeWould)
{
    setColor(1, 1, 1);
    beginWith({CapFlat}, PrimitiveTriangles, 0);
    // The rectangle fills the 64 x 48 target, so even one missing pixel brings the count below
    // 3072.
    drawScreen({screenVertex(0, 0), screenVertex(0, 48), screenVertex(64, 48), screenVertex(64, 0)});
    EXPECT_EQ(coveredCount(), 64 * 48);
}

TEST_F(PipelineTest, WireframeDrawsFlaggedEdgesOnly)
{
    beginWith({CapWireframe}, PrimitiveTriangles, 0);
    renderState.stages.line2D = captureLine;
    // The flag of a vertex belongs to the edge that starts there: 0 -> 1 and 2 -> 0 are drawn, 1
    // -> 2 is left out.
    sendTriangle(modelVertex(0, 0, 2, 1), modelVertex(1, 0, 2, 0), modelVertex(0, 1, 2, 1));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x1, screenX(0, 2));
    EXPECT_EQ(lines[0].x2, screenX(1, 2));
    EXPECT_EQ(lines[1].y1, screenY(1, 2)); // closing edge 2 -> 0
    EXPECT_EQ(lines[1].y2, screenY(0, 2));

    // arrays with kind 4 go through the 3D edge stage
    lines.clear();
    beginWith({CapWireframe}, PrimitiveLines, 0);
    renderState.stages.line2D = captureLine;
    const float points[] = {0, 0, 2, 1, 0, 2, 0, 1, 2};
    dev.vertexArray(3, points);
    Vertex a, b, c;
    // Only b is flagged, so of the three edges just the one from b to c is drawn, from (1, 0) to
    // (0, 1) in model space.
    b.edgeFlag = 1;
    dev.arrayElement(&a, 0);
    dev.arrayElement(&b, 1);
    dev.arrayElement(&c, 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, screenX(1, 2));
    EXPECT_EQ(lines[0].y2, screenY(1, 2));
}

TEST_F(PipelineTest, LinesAreClippedToTheDepthRange)
{
    beginWith({CapWireframe}, PrimitiveLines, 0);
    renderState.stages.line2D = captureLine;
    // from z = 0.5 to z = 2: starts at z = 1, a third of the way
    renderState.stages.line3D(0, 0, 0.5f, 1.5f, 0, 2.0f);
    ASSERT_EQ(lines.size(), 1u);
    // (1 - 0.5) / (2 - 0.5) is 1/3, so x becomes 0.5 and the line starts at column 48.
    EXPECT_FLOAT_EQ(lines[0].x1, screenX(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(lines[0].x2, screenX(1.5f, 2.0f));
    // reversed: the far end is moved
    renderState.stages.line3D(1.5f, 0, 2.0f, 0, 0, 0.5f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[1].x2, screenX(0.5f, 1.0f));

    lines.clear();
    renderState.stages.line3D(0, 0, 70000, 1, 1, 80000); // both beyond 65535
    renderState.stages.line3D(0, 0, 0.2f, 1, 1, 0.5f);   // both in front of z = 1
    EXPECT_TRUE(lines.empty());
    renderState.stages.line3D(0, 0, 70000, 65535, 0, 2); // the far end moves to 65535
    ASSERT_EQ(lines.size(), 1u);
    // Measured from the end at z = 2, the plane z = 65535 is met after about 0.936 of the line.
    // That puts x near 4180, or column 34.04 after projection.
    const float movedX = 65535.0f + (65535.0f - 2.0f) / (70000.0f - 2.0f) * (0.0f - 65535.0f);
    EXPECT_FLOAT_EQ(lines[0].x1, screenX(movedX, 65535.0f));

    // kind 4 through vertex: transformed and sent as one line
    lines.clear();
    Vertex a = modelVertex(0, 0, 2), b = modelVertex(1, 0, 4);
    dev.vertex(&a);
    dev.vertex(&b);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x2, screenX(1, 4));
}

TEST_F(PipelineTest, LinesAreClippedOnePixelInsideTheViewport)
{
    beginWith({CapWireframe}, PrimitiveLines, 0);
    // This is the stage behind the 2D clipper, so lines fed to `line2D` arrive here already
    // clipped.
    renderState.stages.lineRasteriser = captureLine;
    struct Case {
        // The drawable range is x from 1 to 62 and y from 1 to 46. The fourth line stays left of
        // column 1 for its whole length and is dropped; the last one loses its first step along
        // the diagonal and starts at (1, 1).
        Line in;
        bool drawn;
        Line out;
    } cases[] = {
        {{-10, 10, 30, 10}, true, {1, 10, 30, 10}},
        {{30, 10, 100, 10}, true, {30, 10, 62, 10}}, // right bound 63 - 1, and 2 inside the target
        {{10, -20, 10, 100}, true, {10, 1, 10, 46}},
        {{-10, -10, -1, 100}, false, {}},
        {{0, 0, 20, 20}, true, {1, 1, 20, 20}},
    };
    for (const Case& c : cases) {
        lines.clear();
        renderState.stages.line2D(c.in.x1, c.in.y1, c.in.x2, c.in.y2);
        ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u) << c.in.x1 << "," << c.in.y1;
        // A dropped line leaves the list empty, so there is nothing to compare.
        if (!c.drawn)
            continue;
        EXPECT_FLOAT_EQ(lines[0].x1, c.out.x1);
        EXPECT_FLOAT_EQ(lines[0].y1, c.out.y1);
        EXPECT_FLOAT_EQ(lines[0].x2, c.out.x2);
        EXPECT_FLOAT_EQ(lines[0].y2, c.out.y2);
    }
}

TEST_F(PipelineTest, VertexArraysTransformOnLoad)
{
    dev.matrixMode(0);
    dev.translate(0, 0, 1);
    beginWith({CapFlat}, PrimitiveTriangles, 0);
    renderState.stages.afterProjection = capturePolygon;
    std::vector<float> points;
    for (int i = 0; i < 40; ++i) // grows past the initial ten floats
        points.insert(points.end(), {float(i), 0.0f, 1.0f});
    dev.vertexArray(40, points.data());
    EXPECT_EQ(renderState.positions.count, 40);
    // Each point takes three floats, so index 117 is the x of the last of the 40 points.
    EXPECT_EQ(renderState.positions.data[3 * 39], 39.0f);
    EXPECT_EQ(renderState.positions.data[3 * 39 + 2], 2.0f); // translated
    const float normals[] = {0, 0, 1};
    dev.normalArray(1, normals);
    EXPECT_EQ(renderState.normals.data[2], 1.0f); // a direction: not translated

    Vertex a, b, c;
    // Position and normal have separate indices: here point 1 with normal 0.
    dev.arrayElementNormal(&a, 1, 0);
    dev.arrayElement(&b, 2);
    dev.arrayElement(&c, 40); // beyond what was loaded: ignored
    dev.arrayElement(&c, 0);
    // Had element 40 counted as a vertex, it would have completed the triangle and left element 0
    // pending. The polygon's corners are points 1, 2 and 0.
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0][0].x, screenX(1, 2));
    EXPECT_EQ(a.nz, 1.0f);
    dev.resetArrays();
    EXPECT_EQ(renderState.positions.count, 0);
    // The reset sets the count to zero but keeps the storage, at least the 120 floats of the 40
    // points.
    EXPECT_GE(renderState.positions.data.size(), 120u);
}

TEST_F(PipelineTest, TextureAndReflectionCoordinatesInTexels)
{
    Bitmap tex, env;
    tex.create(64, 32, ARGB8888);
    env.create(256, 256, ARGB8888);
    int32_t t = 0, e = 0;
    dev.genTexture(&t);
    dev.genTexture(&e);
    dev.setTexture(t, &tex);
    dev.setTexture(e, &env);
    dev.bindTexture(t);
    dev.bindEnvTexture(e);

    beginWith({CapTexture}, PrimitiveTriangles, 0);
    renderState.stages.afterProjection = capturePolygon;
    Vertex a = modelVertex(0, 0, 2), b = modelVertex(1, 0, 2), c = modelVertex(0, 1, 2);
    b.u = 1.0f;
    c.v = 0.5f;
    dev.vertex(&a);
    dev.vertex(&b);
    dev.vertex(&c);
    ASSERT_EQ(polygons.size(), 1u);
    // The coordinates are scaled in place by the texture size minus one: 1.0 * 63 for the width of
    // 64, and 0.5 * 31 = 15.5 for the height of 32.
    EXPECT_EQ(b.u, 63.0f);
    EXPECT_EQ(c.v, 15.5f);

    polygons.clear();
    // The empty mask matters here: with the near clipper wired, a face at z = -5 would be cut away
    // before the capture.
    beginWith({CapReflection, CapDepthA, CapDepthB}, PrimitiveTriangles, 0);
    renderState.stages.afterProjection = capturePolygon;
    // eye looking down -z at a face turned to it: reflects straight back
    Vertex r = modelVertex(0, 0, -5), s = modelVertex(1, 0, -5), q = modelVertex(0, 1, -5);
    for (Vertex* v : {&r, &s, &q})
        v->nz = 1.0f;
    s.nx = 0.6f; // the normal is not renormalised
    s.nz = 0.8f;
    dev.vertex(&r);
    dev.vertex(&s);
    dev.vertex(&q);
    ASSERT_EQ(polygons.size(), 1u);
    // The reflected ray is (0, 0, 1), which has no sideways part and so hits the middle of the
    // map: 0.5 * 255.
    EXPECT_FLOAT_EQ(r.envU, 127.5f);
    EXPECT_FLOAT_EQ(r.envV, 127.5f);
    // e = (1, 0, -5)/|.|, r = e - 2 (n.e) n
    const float len = std::sqrt(26.0f);
    const float ex = 1.0f / len, ez = -5.0f / len;
    const float ne = 0.6f * ex + 0.8f * ez;
    const float rx = ex - 2 * ne * 0.6f, rz = ez - 2 * ne * 0.8f;
    // Sphere mapping: the ray's x over m, plus a half, scaled to texels. Here rx is about 0.996,
    // rz about 0.086 and m about 2.948, which gives envU near 213.7.
    const float m = 2.0f * std::sqrt(rx * rx + (rz + 1) * (rz + 1));
    EXPECT_NEAR(s.envU, (rx / m + 0.5f) * 255.0f, 1e-3f);
    EXPECT_NEAR(s.envV, 0.5f * 255.0f, 1e-3f);
}

// Reflected vertices are remembered within a batch; whatever came before, a
// vertex must come out exactly as on a fresh device: after a new begin with
// other matrices, after a matrix change inside a batch, with another normal.
TEST_F(PipelineTest, ReflectedVerticesComeOutAsOnAFreshDevice)
{
    Bitmap env;
    env.create(256, 256, ARGB8888);
    int32_t e = 0;
    dev.genTexture(&e);
    dev.setTexture(e, &env);
    dev.bindEnvTexture(e);

    struct Step {
        float shiftBeforeBegin, shiftInsideBatch, normalX;
    };
    // Each step changes one input against an earlier one: the matrix before begin, the matrix
    // inside the batch, the normal. The last two go back to the first setting and then repeat it,
    // so a value remembered from another batch would show.
    const Step steps[] = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.25f, 0}, {0.5f, 0, 0.6f}, {0, 0, 0}, {0, 0, 0}};
    auto draw = [&](const Step& step) {
        dev.matrixMode(0);
        dev.loadIdentity();
        dev.translate(step.shiftBeforeBegin, 0, 0);
        beginWith({CapReflection, CapDepthA, CapDepthB}, PrimitiveTriangles, 0);
        renderState.stages.afterProjection = capturePolygon;
        if (step.shiftInsideBatch != 0)
            dev.translate(step.shiftInsideBatch, 0, 0);
        // The same triangle twice: the second meets the remembered inputs.
        std::vector<Vertex> out;
        // All six vertices are in place before the first is sent. Growing the vector while the
        // device holds pointers into it could move the vertices.
        for (int pass = 0; pass < 2; ++pass)
            for (const Vertex& corner : {modelVertex(0, 0, -5), modelVertex(1, 0, -5), modelVertex(0, 1, -5)}) {
                out.push_back(corner);
                out.back().nx = step.normalX;
                out.back().nz = 1.0f;
            }
        for (Vertex& v : out) // the device keeps pointers until a triangle is complete
            dev.vertex(&v);
        return out;
    };
    // The vectors are compared with plain equality, so a remembered result may not differ from a
    // computed one even by rounding.
    auto bits = [](const Vertex& v) {
        return std::vector<float>{v.x, v.y, v.z, v.w, v.envU, v.envV};
    };
    // All steps run first on one device, since the loop below replaces it for each step.
    std::vector<std::vector<Vertex>> inSequence;
    for (const Step& step : steps)
        inSequence.push_back(draw(step));
    for (size_t i = 0; i < std::size(steps); ++i) {
        setUpTarget(ARGB8888); // a fresh device
        // The texture has to be registered and bound again, as the set-up above starts the device
        // over.
        dev.genTexture(&e);
        dev.setTexture(e, &env);
        dev.bindEnvTexture(e);
        const std::vector<Vertex> fresh = draw(steps[i]);
        for (size_t k = 0; k < fresh.size(); ++k)
            EXPECT_EQ(bits(inSequence[i][k]), bits(fresh[k])) << "step " << i << ", vertex " << k;
    }
    // Guards the comparison itself: if the steps gave equal results, stale values would go
    // unnoticed. Vertex 1 is used, the corner at x = 1.
    EXPECT_NE(bits(inSequence[0][1]), bits(inSequence[1][1])) << "the steps differ";
    EXPECT_NE(bits(inSequence[1][1]), bits(inSequence[2][1]));
    EXPECT_NE(bits(inSequence[1][1]), bits(inSequence[3][1]));
}

TEST_F(PipelineTest, CameraFrameInTheUsualCallingOrder)
{
    Bitmap tex;
    tex.create(256, 256, ARGB8888);
    tex.clear(0x00336699u);
    int32_t id = 0;
    dev.genTexture(&id);
    dev.setTexture(id, &tex);

    dev.viewport(0, 0, 64, 48);
    const Vector3 grey(0.5f, 0.5f, 0.5f);
    dev.clearColor(&grey);
    dev.clear(ClearBothBuffers);
    dev.matrixMode(1);
    dev.loadIdentity();
    dev.perspective(60.0f, 1.0f, 10000.0f);
    dev.matrixMode(0);
    dev.loadIdentity();
    dev.translate(0, 0, -10);
    dev.bindTexture(uint32_t(id));
    for (int c : {CapTexture, CapDepthA, CapDepthB})
        dev.enable(c);
    Vector3 centre(0, 0, 0);
    // The sphere is tested against the current matrices, so both have to be set up before this
    // call.
    const int32_t mask = dev.sphereClipMask(&centre, 1.5f);
    EXPECT_EQ(mask, 0); // well inside: no clipper needed
    // Has to come before begin, which picks the clippers from the mask.
    dev.setClipMask(mask);
    dev.begin(PrimitiveTriangles);
    // a unit square facing the camera, counter-clockwise on screen
    // vertices are transformed in place: each triangle gets fresh ones
    const float corners[4][4] = {{-1, 1, 0, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0}};
    // The square is split along the diagonal from corner 0 to corner 2, and both triangles keep
    // the same winding.
    for (const auto& triangle : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
        Vertex v[3];
        for (int k = 0; k < 3; ++k) {
            const float* c = corners[triangle[size_t(k)]];
            v[k] = modelVertex(c[0], c[1], 0);
            v[k].u = c[2];
            v[k].v = c[3];
        }
        for (Vertex& x : v)
            dev.vertex(&x);
    }

    // The corner pixel lies outside the square and so holds the clear colour; the coverage helpers
    // below need it because this target is cleared to grey.
    const uint32_t background = pixel(0, 0);
    EXPECT_EQ(pixel(32, 24), 0x00336699u);
    // 0.5 * 255 = 127.5 is cut down to 127, or 0x7F in each channel.
    EXPECT_EQ(background, 0x7F7F7Fu);
    // z' = ((f + n) / (f - n)) * 10 - 1, about 9: the stored depth is base | 9
    EXPECT_EQ(depthAt(32, 24), renderState.depthBase | 9u);
    // symmetric about the centre, and only a part of the target
    const auto row = coveredInRow(24, background);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.front() + row.back(), 64);
    // Less than a quarter of the target, that is fewer than 768 pixels.
    EXPECT_LT(coveredCount(background), 64 * 48 / 4);
}
