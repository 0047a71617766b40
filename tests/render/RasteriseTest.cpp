/*
 * Draws small polygons and lines at chosen screen positions on a 32-bit and a 16-bit target, then
 * reads pixels and stored depths back to check coverage, texture lookup, colour keying, the depth
 * test and line blending. A typical test binds a texture or sets the colour, clears, picks
 * capabilities with beginWith, draws and compares. Device and tests share the global renderState,
 * so some tests call its stages directly or read the packed colour and depth base from it. Colour
 * and depth are cleared separately, so drawing twice over the same pixels with depth on needs both
 * clears.
 */
#include "render/Spans.h"
#include "tests/render/DeviceFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace Morvu;
using namespace Morvu::test;

namespace {

// Runs on both targets: 32-bit (385) and 16-bit (291).
class RasterTest : public DeviceTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override { setUpTarget(GetParam()); }
    bool sixteen() const { return GetParam() == RGB565; }

    // A texture in the target's family: indexed (palette entry i = colour(i))
    // or direct (texel = colour(x, y)), uploaded and bound.
    Bitmap& texture(uint32_t w, uint32_t h, bool indexed, const std::function<uint32_t(uint32_t, uint32_t)>& texel,
                    const std::function<uint32_t(uint32_t)>& paletteEntry = nullptr)
    {
        // The device is handed a raw pointer to this bitmap, so the bitmap lives on the heap and
        // is kept in textures: its address stays the same when the vector grows. A test that
        // empties textures has to call texture() again before it draws, because the bound bitmap
        // is gone.
        auto b = std::make_unique<Bitmap>();
        const int32_t bytes = sixteen() ? 2 : 4;
        // An indexed texture holds one byte per texel, and its palette entries have the target's
        // pixel size; a direct texture has the target's own format.
        b->create(w, h, indexed ? (sixteen() ? Indexed8_565 : Indexed8_8888) : GetParam());
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                // A direct texel keeps only its low bytes on the 16-bit target, as memcpy takes
                // the first two bytes of a little-endian value: 0x1234ABCD would be stored as
                // 0xABCD.
                const uint32_t t = texel(x, y);
                if (indexed)
                    b->pixels[y * w + x] = uint8_t(t);
                else
                    std::memcpy(b->pixels + (size_t(y) * w + x) * bytes, &t, size_t(bytes));
            }
        if (indexed)
            for (uint32_t i = 0; i < 256; ++i) {
                // Without a paletteEntry function, entry i holds the number i, so the pixel drawn
                // shows the index itself.
                const uint32_t c = paletteEntry ? paletteEntry(i) : i;
                std::memcpy(b->palette + i * size_t(bytes), &c, size_t(bytes));
            }
        int32_t id = 0;
        dev.genTexture(&id);
        dev.setTexture(id, b.get());
        dev.bindTexture(id);
        textures.push_back(std::move(b));
        return *textures.back();
    }

    // Rectangle from (x0, y0) to (x1, y1), counter-clockwise on screen, with
    // texture coordinates (u0, v0) .. (u1, v1) and one depth.
    void drawRect(float x0, float y0, float x1, float y1, float z = 1.0f, float u0 = 0, float v0 = 0,
                  float u1 = 0, float v1 = 0)
    {
        // The corners go down the left side and back up the right one. With y growing downwards
        // that is the winding that gets drawn; the reverse order is culled.
        drawScreen({screenVertex(x0, y0, z, u0, v0), screenVertex(x0, y1, z, u0, v1),
                    screenVertex(x1, y1, z, u1, v1), screenVertex(x1, y0, z, u1, v0)});
    }

    // Owns the bitmaps the device points to, for the length of one test or until the test clears
    // it.
    std::vector<std::unique_ptr<Bitmap>> textures;
};

INSTANTIATE_TEST_SUITE_P(Targets, RasterTest, ::testing::Values(ARGB8888, RGB565),
                         [](const auto& info) { return info.param == RGB565 ? "Rgb565" : "Argb8888"; });

// A named set of capabilities. The initializer_list only refers to its elements, so a Mode is
// usable no longer than the braced list it was built from; the tables here are initialised in
// place for that reason.
struct Mode {
    const char* name;
    std::initializer_list<int> capabilities;
};
struct Line4 {
    float x1, y1, x2, y2;
};

// The filled-polygon modes. The depth capabilities are switched on as a pair, and the reflection
// mode needs an environment texture, so a test that runs through this table calls bindEnvTexture
// first.
const Mode polygonModes[] = {
    {"flat", {CapFlat}},
    {"flat depth", {CapFlat, CapDepthA, CapDepthB}},
    {"texture", {CapTexture}},
    {"texture depth", {CapTexture, CapDepthA, CapDepthB}},
    {"texture key", {CapTexture, CapColorKey}},
    {"texture depth key", {CapTexture, CapDepthA, CapDepthB, CapColorKey}},
    {"reflection", {CapReflection, CapDepthA, CapDepthB}},
};

} // namespace

TEST_P(RasterTest, FillRuleIsTheSameForEveryRasteriser)
{
    // Colour and texels are all non-zero, so a covered pixel differs from the cleared target in
    // each mode and the colour key drops none of them.
    setColor(1, 1, 1);
    texture(256, 256, false, [](uint32_t, uint32_t) { return 0xFFFFu; });
    dev.bindEnvTexture(0);
    for (const Mode& m : polygonModes) {
        target.clear(0u);
        beginWith(m.capabilities);
        drawScreen({screenVertex(10, 10), screenVertex(10, 20), screenVertex(20, 20)});
        // The triangle's top corner lies exactly on row 10, where its span runs from 10 up to but
        // not including 10, and so is empty.
        EXPECT_TRUE(coveredInRow(10).empty()) << m.name;
        for (int y = 11; y <= 19; ++y) {
            std::vector<int> expected;
            for (int x = 10; x < y; ++x)
                expected.push_back(x);
            EXPECT_EQ(coveredInRow(y), expected) << m.name << " row " << y;
        }
        // Rows 11 to 19 hold 1 + 2 + ... + 9 = 45 pixels. Row 20, where the bottom edge lies, must
        // therefore add nothing: the left and top limits are inclusive, the right and bottom ones
        // exclusive.
        EXPECT_EQ(coveredCount(), 45) << m.name;

        // clockwise: nothing
        target.clear(0u);
        // The first triangle left its depth on these pixels, and an equal depth fails the test.
        // Without this clear the depth modes could reject the second triangle for its depth
        // instead of its winding.
        dev.clear(ClearDepthBuffer);
        drawScreen({screenVertex(20, 20), screenVertex(10, 20), screenVertex(10, 10)});
        EXPECT_EQ(coveredCount(), 0) << m.name;

        // a span from 3.2 to 7.0 covers 4, 5, 6
        drawRect(3.2f, 0.5f, 7.0f, 2.5f);
        EXPECT_EQ(coveredInRow(1), (std::vector<int>{4, 5, 6})) << m.name;
        EXPECT_EQ(coveredInRow(2), (std::vector<int>{4, 5, 6})) << m.name;
        // Rows follow the same rule as columns: 0.5 rounds up to 1 and 2.5 to 3, so rows 1 and 2
        // are drawn with three pixels each. The target needed no clear before this, since the
        // clockwise triangle left it blank.
        EXPECT_EQ(coveredCount(), 6) << m.name;
        dev.clear(ClearDepthBuffer);
    }
}

// Triangles take their own walk; a triangle handed over with one corner
// repeated goes the general polygon walk, whose repeated corner makes an edge
// that covers no row. Both must draw the same pixels and depths, whatever the
// corner the list starts at and whichever side holds the middle corner.
TEST_P(RasterTest, TrianglesDrawAsThePolygonWithARepeatedCorner)
{
    // The texel value changes with both x and y, so a texture coordinate that is off in either
    // direction tends to change the pixels compared.
    texture(256, 256, false, [](uint32_t x, uint32_t y) { return (y * 37 + x * 11) & 0xFFFFu; });
    dev.bindEnvTexture(0);
    // All corners are listed in the drawn winding, with unequal depths so that perspective takes
    // part. Some cases leave one part of the triangle without rows: for "middle in the top row",
    // 7.1 and 7.6 both round up to row 8, so nothing lies between the top and the middle corner.
    // The sliver runs from 10.6 to 11.4 and covers row 11 alone.
    struct Case {
        const char* name;
        Vertex corners[3];
    } cases[] = {
        {"middle on the left", {screenVertex(30, 2, 1, 0, 0), screenVertex(5, 20, 2, 0, 90), screenVertex(40, 40, 4, 120, 70)}},
        {"middle on the right", {screenVertex(30, 2, 3, 5, 5), screenVertex(20, 40, 1, 60, 200), screenVertex(50, 20, 2, 250, 9)}},
        {"flat top", {screenVertex(10, 5, 1, 0, 0), screenVertex(20, 30, 5, 30, 80), screenVertex(40, 5, 2, 90, 0)}},
        {"flat bottom", {screenVertex(20, 3, 2, 40, 0), screenVertex(5, 30, 1, 0, 70), screenVertex(45, 30, 3, 90, 70)}},
        {"middle in the top row", {screenVertex(12.2f, 7.1f, 1, 0, 3), screenVertex(3.5f, 7.6f, 2, 9, 50), screenVertex(30, 25, 1.5f, 70, 20)}},
        {"sliver", {screenVertex(10.3f, 10.6f, 1, 0, 0), screenVertex(10.1f, 11.4f, 1, 3, 90), screenVertex(30.7f, 10.9f, 2, 200, 4)}},
        {"beyond the target", {screenVertex(-10, -5, 1, 0, 0), screenVertex(20, 60, 3, 20, 300), screenVertex(70, 10, 2, 400, 30)}},
    };
    const Mode modes[] = {{"texture", {CapTexture}}, {"texture depth", {CapTexture, CapDepthA, CapDepthB}}, {"reflection", {CapReflection, CapDepthA, CapDepthB}}};
    // Draws one polygon on cleared buffers and returns copies of the pixels and depths, so that
    // two results can be compared although the second drawing overwrites the first.
    const auto drawn = [&](const Mode& m, const std::vector<Vertex>& polygon) {
        target.clear(0u);
        dev.clear(ClearDepthBuffer);
        beginWith(m.capabilities);
        drawScreen(polygon);
        const size_t bytes = size_t(target.pitch) * target.height;
        // Each clear starts a new frame in the depths' upper half; the lower
        // half is the depth the polygon left.
        std::vector<uint32_t> depths = renderState.depth;
        for (uint32_t& z : depths)
            z &= 0xFFFFu;
        return std::make_pair(std::vector<uint8_t>(target.pixels, target.pixels + bytes), depths);
    };
    for (const Mode& m : modes)
        for (const Case& c : cases)
            for (int first = 0; first < 3; ++first) {
                // Starting at another corner while keeping the cyclic order leaves the winding
                // unchanged: first = 1 gives corners 1, 2, 0.
                const Vertex& a = c.corners[first];
                const Vertex& b = c.corners[(first + 1) % 3];
                const Vertex& d = c.corners[(first + 2) % 3];
                const auto triangle = drawn(m, {a, b, d});
                // Has to come before the next call of drawn, which clears the target. It also
                // keeps two empty pictures from counting as a match.
                EXPECT_GT(coveredCount(), 0) << m.name << ": " << c.name;
                EXPECT_TRUE(triangle == drawn(m, {a, b, b, d})) << m.name << ": " << c.name << " from corner " << first;
            }
}

TEST_P(RasterTest, FlatColourInTheTargetPacking)
{
    setColor(1.0f, 0.5f, 0.25f);
    beginWith({CapFlat});
    drawRect(0, 0, 4, 4);
    EXPECT_EQ(pixel(1, 1), sixteen() ? renderState.color16 : renderState.color32);
    // Channels are cut down, not rounded. In 565, 0.5 * 63 = 31.5 gives 31 and 0.25 * 31 = 7.75
    // gives 7, which packs to 0xFBE7; in 32 bits, 127.5 gives 0x7F and 63.75 gives 0x3F.
    EXPECT_EQ(pixel(1, 1), sixteen() ? 0xFBE7u : 0xFF7F3Fu);
}

TEST_P(RasterTest, TexturesMapExactlyAndPerspectiveCorrectly)
{
    for (bool indexed : {false, true}) {
        // Puts the low three bits of y above the five bits of x, so the value fits the one byte of
        // an index.
        const auto column = [](uint32_t x, uint32_t y) { return (y << 5 | x) & 0xFFu; };
        texture(32, 32, indexed, column, [](uint32_t i) { return i + 0x100; });
        // Palette entries are shifted by 0x100, beyond what an index can hold, so an expected
        // indexed pixel can only come out of the palette.
        const uint32_t add = indexed ? 0x100 : 0;
        for (const Mode& m : {Mode{"texture", {CapTexture}}, Mode{"texture depth", {CapTexture, CapDepthA, CapDepthB}}}) {
            target.clear(0u);
            dev.clear(ClearDepthBuffer);
            beginWith(m.capabilities);
            // texel centres at integer texel coordinates, pixel centres at integers
            drawRect(0, 0, 8, 4, 1.0f, 0, 0, 8, 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(pixel(x, y), column(x, y) + add) << m.name << " " << x << "," << y;

            // depth 1 at the top, 3 at the bottom: texture coordinates are
            // perspective-correct along the edges (and linear along a span),
            // so halfway down is a quarter of the way down the texture
            target.clear(0u);
            dev.clear(ClearDepthBuffer);
            std::vector<Vertex> quad{screenVertex(0, 0, 1, 0, 0), screenVertex(0, 32, 3, 0, 30),
                                     screenVertex(4, 32, 3, 30, 30), screenVertex(4, 0, 1, 30, 0)};
            // The stage is called directly with pointers to the test's own vertices, so that they
            // can be inspected after the drawing.
            std::vector<Vertex*> list{&quad[0], &quad[1], &quad[2], &quad[3]};
            renderState.stages.afterProjection(4, list.data());
            // In numbers: 1/z goes from 1 to 1/3 and is 2/3 halfway, v/z goes from 0 to 10 and is
            // 5 there, and 5 / (2/3) = 7.5. The half goes to the lower texel, row 7.
            EXPECT_EQ(pixel(0, 16), column(0, 7) + add) << m.name; // v = (15 / 3) / ((1 + 1/3) / 2) = 7.5
            EXPECT_EQ(pixel(0, 0), column(0, 0) + add) << m.name;
            EXPECT_FLOAT_EQ(quad[2].u, 30.0f); // the vertices are given back
            EXPECT_FLOAT_EQ(quad[2].z, 3.0f);
        }
    }
}

TEST_P(RasterTest, ColourKeyAndTheAlwaysKeyedCombination)
{
    // Differs from each texel and palette value used below, so a pixel that was skipped can be
    // told from one that was drawn.
    const uint32_t background = 0x5555;
    // a transparent texel: index 0, the pixel 0, or 0xFF000000 (top byte ignored)
    const uint32_t clearTexel = sixteen() ? 0u : 0xFF000000u;
    for (uint32_t size : {256u, 64u})
        for (bool indexed : {true, false})
            for (bool key : {false, true})
                for (bool depth : {false, true}) {
                    textures.clear();
                    // Columns 0 to 3 are transparent and the rest hold 1. The rectangle maps
                    // texels to pixels one to one, so pixel (1, 1) shows a transparent texel and
                    // pixel (5, 1) an opaque one.
                    texture(size, size, indexed, [&](uint32_t x, uint32_t) { return x < 4 ? (indexed ? 0 : clearTexel) : 1u; },
                            [](uint32_t i) { return 0x1000 + i; });
                    target.clear(background);
                    dev.clear(ClearDepthBuffer);
                    std::vector<int> caps{CapTexture};
                    if (key)
                        caps.push_back(CapColorKey);
                    if (depth)
                        caps.insert(caps.end(), {CapDepthA, CapDepthB});
                    // Capabilities stay on until disabled, so everything is switched off first;
                    // otherwise the key or the depth test would carry over from the previous
                    // combination.
                    for (int c : {CapWireframe, CapFlat, CapTexture, CapReflection, CapDepthA, CapDepthB, CapColorKey})
                        dev.disable(c);
                    for (int c : caps)
                        dev.enable(c);
                    dev.setClipMask(0);
                    dev.begin(PrimitiveTriangles);
                    // Read after the clear and before the drawing: a keyed-out pixel must leave
                    // the stored depth alone as well as the colour.
                    const uint32_t depthBefore = depthAt(1, 1);
                    drawRect(0, 0, 8, 2, 1.0f, 0, 0, 8, 2);

                    // This one combination, a 256-texel indexed texture with depth on the 16-bit
                    // target, skips index 0 even when CapColorKey is off. The same texture at size
                    // 64, or without depth, draws it.
                    const bool alwaysKeyed = size == 256 && indexed && sixteen() && depth;
                    const bool keyed = key || alwaysKeyed;
                    // What a transparent texel looks like when it is drawn after all: palette
                    // entry 0 for an indexed texture, otherwise the texel itself, including the
                    // top byte on the 32-bit target.
                    const uint32_t zeroTexel = indexed ? 0x1000u : (sixteen() ? 0u : 0xFF000000u);
                    const std::string what = std::to_string(size) + (indexed ? " indexed" : " direct") +
                                             (key ? " key" : "") + (depth ? " depth" : "");
                    EXPECT_EQ(pixel(1, 1), keyed ? background : zeroTexel) << what;
                    EXPECT_EQ(pixel(5, 1), indexed ? 0x1001u : 1u) << what;
                    if (depth) {
                        // A stored depth has the current frame's base in its upper half and the
                        // polygon's depth, here 1, in the lower half.
                        EXPECT_EQ(depthAt(1, 1), keyed ? depthBefore : (renderState.depthBase | 1u)) << what;
                        EXPECT_EQ(depthAt(5, 1), renderState.depthBase | 1u) << what;
                    }
                }
}

TEST_P(RasterTest, TextureCoordinatesWrap)
{
    // The texel is row << 8 | column. Halves go to the lower texel before wrapping: u = 256.5
    // becomes 256 and then column 0, and u = -0.5 becomes -1 and then column 255. At size 64, v =
    // 69.5 becomes 69 and then row 5.
    struct Case {
        uint32_t size;
        float u, v;
        uint32_t texel;
    } cases[] = {
        {256, 256.5f, 3.5f, 0x0300},
        {256, -0.5f, 0.0f, 0x00FF},
        {256, 511.0f, 258.0f, 0x02FF},
        {64, 64.5f, 69.5f, 0x0500},
        {64, -1.0f, 0.0f, 0x003F},
    };
    for (const Case& c : cases) {
        textures.clear();
        texture(c.size, c.size, false, [](uint32_t x, uint32_t y) { return y << 8 | x; });
        target.clear(0xAAAAu);
        beginWith({CapTexture});
        // All four corners carry the same coordinates, so the whole rectangle shows a single texel
        // and the pixel's position does not matter.
        drawRect(0, 0, 4, 2, 1.0f, c.u, c.v, c.u, c.v);
        EXPECT_EQ(pixel(2, 1), c.texel) << c.size << " u " << c.u << " v " << c.v;
    }
}

TEST_P(RasterTest, DepthTestAndDepthRange)
{
    // Two depths drawn one after the other on the same pixels, and whether the second one is
    // visible in the end.
    struct Case {
        float first, second;
        bool secondWins;
    } cases[] = {
        {10, 5, true},
        {5, 10, false},
        {5, 5, false},               // not strictly nearer
        {40000, 50000, false},       // beyond 32767 must not wrap to near
        {50000, 40000, true},
        {70000, 2, true},            // clamped far depths stay far
        {2, 1e9f, false},
        {2, std::numeric_limits<float>::infinity(), false},
    };
    texture(64, 64, false, [](uint32_t, uint32_t) { return 0x11u; }); // id 0
    texture(64, 64, false, [](uint32_t, uint32_t) { return 0x22u; }); // id 1
    for (bool textured : {false, true}) {
        // draws a square at depth z in colour `which`; returns its pixel value
        const auto drawWith = [&](int which, float z) {
            // `which` is also the texture id: the two textures above are the first ones this test
            // creates, so they have ids 0 and 1.
            uint32_t value = which ? 0x22u : 0x11u;
            if (textured) {
                dev.bindTexture(uint32_t(which));
                beginWith({CapTexture, CapDepthA, CapDepthB});
            } else {
                setColor(which ? 1.0f : 0.0f, 0.0f, which ? 0.0f : 1.0f);
                // The packed colour is read after setColor, because it changes with the current
                // colour.
                value = sixteen() ? renderState.color16 : renderState.color32;
                beginWith({CapFlat, CapDepthA, CapDepthB});
            }
            drawRect(0, 0, 8, 8, z);
            return value;
        };
        for (const Case& c : cases) {
            target.clear(0u);
            dev.clear(ClearDepthBuffer);
            const uint32_t first = drawWith(0, c.first);
            // Whatever its depth, the first square must beat the freshly cleared buffer, even at
            // 70000, which is clamped.
            EXPECT_EQ(pixel(4, 4), first) << textured << " first " << c.first;
            const uint32_t second = drawWith(1, c.second);
            EXPECT_EQ(pixel(4, 4), c.secondWins ? second : first)
                << (textured ? "texture " : "flat ") << c.first << " then " << c.second;
        }
    }
}

// Each frame draws the same square at the same depth, 7. An equal depth loses within a frame, so
// the new colour appears only if the clear has outdated the previous frame's depths. The colour
// alternates between blue and red to make a lost frame visible.
TEST_P(RasterTest, EveryFrameWinsAfterADepthClearEvenAcross40000Clears)
{
    beginWith({CapFlat, CapDepthA, CapDepthB});
    for (int frame = 0; frame < 40000; ++frame) {
        dev.clear(ClearDepthBuffer);
        setColor(frame & 1 ? 1.0f : 0.0f, 0.0f, frame & 1 ? 0.0f : 1.0f);
        drawRect(0, 0, 4, 4, 7.0f);
        const uint32_t expected = sixteen() ? renderState.color16 : renderState.color32;
        if (pixel(2, 2) != expected) {
            ADD_FAILURE() << "frame " << frame << " lost the depth test, base " << std::hex << renderState.depthBase;
            // One failure is enough; going on could report thousands of frames for the same cause.
            break;
        }
    }
    // After all the clears the base still has a non-zero upper half, where the frame is kept.
    EXPECT_GE(renderState.depthBase, 0x10000u);
}

TEST_P(RasterTest, AntiAliasedLinesSplitEachPixelByTheFraction)
{
    setColor(1, 1, 1);
    beginWith({CapWireframe}, PrimitiveLines);
    // The green channel on an 8-bit scale. From 565 it comes back with its two low bits zero,
    // which is why the expected values are masked with 0xFC there.
    const auto channel = [&](uint32_t p) { return sixteen() ? ((p >> 5) & 0x3F) << 2 : (p >> 8) & 0xFF; };
    // Even a fully covered pixel does not reach the last gamma entry: 255 * 255 >> 8 is 254.
    const uint32_t full = renderState.gamma[(255 * 255) >> 8];

    // on a pixel row: the row gets the colour, the row below keeps its own
    renderState.stages.lineRasteriser(2.0f, 10.0f, 20.0f, 10.0f);
    // From x = 2 to x = 20 the line draws columns 2 to 19; the end column is left out.
    EXPECT_EQ(coveredInRow(10).size(), 18u);
    EXPECT_EQ(coveredInRow(10).front(), 2);
    EXPECT_EQ(channel(pixel(5, 10)), sixteen() ? (full & 0xFC) : full);
    EXPECT_EQ(coveredCount(), 18);

    // halfway between rows: both share it
    target.clear(0u);
    renderState.stages.lineRasteriser(2.0f, 20.5f, 20.0f, 20.5f);
    const uint32_t upper = channel(pixel(5, 20)), lower = channel(pixel(5, 21));
    // At 20.5 the weights are 127 for the upper row and 128 for the lower one, so they read gamma
    // entries 126 (32385 >> 8) and 127 (32640 >> 8).
    EXPECT_EQ(upper, sixteen() ? (renderState.gamma[(255 * 127) >> 8] & 0xFC) : renderState.gamma[(255 * 127) >> 8]);
    EXPECT_EQ(lower, sixteen() ? (renderState.gamma[(255 * 128) >> 8] & 0xFC) : renderState.gamma[(255 * 128) >> 8]);

    // steep and diagonal lines step one pixel per row and column
    for (const Line4& l : {Line4{30, 2, 31, 40}, Line4{40, 40, 2, 2}, Line4{2, 40, 40, 2}}) {
        target.clear(0u);
        renderState.stages.lineRasteriser(l.x1, l.y1, l.x2, l.y2);
        for (int y = 3; y < 40; ++y)
            EXPECT_FALSE(coveredInRow(y).empty()) << l.x1 << "," << l.y1 << " row " << y;
        // Each step writes at most two neighbouring pixels, and from 2 to 40 there are 39
        // positions with both ends counted.
        EXPECT_LE(coveredCount(), 2 * 39) << l.x1 << "," << l.y1;
    }
}

TEST_P(RasterTest, WireframeThroughThePipelineStaysInsideTheTarget)
{
    setColor(1, 1, 1);
    beginWith({CapWireframe});
    // edges along and beyond every border of the target and viewport
    Vertex a, b, c;
    const float corners[][3][3] = {
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}},
        {{-50, -50, 2}, {50, -50, 2}, {0, 80, 2}},
        {{-1.5f, 0.75f, 1}, {0, -0.75f, 1}, {1, 0.75f, 1}},
    };
    for (const auto& t : corners) {
        for (auto [v, p] : {std::pair{&a, t[0]}, std::pair{&b, t[1]}, std::pair{&c, t[2]}}) {
            *v = Vertex{};
            // The same three Vertex objects serve each triangle, so they are reset first and carry
            // nothing over. These are positions ahead of projection, unlike the screen positions
            // the other tests use.
            v->x = p[0];
            v->y = p[1];
            v->z = p[2];
            v->edgeFlag = 1;
        }
        dev.vertex(&a);
        dev.vertex(&b);
        dev.vertex(&c);
    }
    EXPECT_GT(coveredCount(), 0);
    // the outermost row and column of pixels are never touched
    EXPECT_TRUE(coveredInRow(47).empty());
    EXPECT_TRUE(coveredInRow(0).empty());
}

TEST_P(RasterTest, ExtremeCoordinatesNeverWriteOutsideTheTarget)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    setColor(1, 1, 1);
    texture(256, 256, false, [](uint32_t, uint32_t) { return 0x99u; });
    dev.bindEnvTexture(0);
    // Whether anything is drawn depends on the positions. A NaN or infinite corner drops the
    // polygon, and so do corners at 1e7, although that triangle spans the target; corners at -5000
    // and 9000 are still drawn. Bad texture coordinates or depths do not stop the drawing. The
    // sliver crosses only row 10, as 9.9999 rounds up to 10 and 10.0001 to 11.
    struct Case {
        const char* name;
        std::vector<Vertex> polygon;
        bool drawsSomething;
    } cases[] = {
        {"NaN corner", {screenVertex(nan, 5), screenVertex(5, 20), screenVertex(20, 20)}, false},
        {"infinite corner", {screenVertex(2, 2), screenVertex(2, inf), screenVertex(20, 20)}, false},
        {"far outside", {screenVertex(-1e7f, -1e7f), screenVertex(-1e7f, 1e7f), screenVertex(1e7f, 0)}, false},
        {"covers more than the target", {screenVertex(-5000, -5000), screenVertex(-5000, 9000), screenVertex(9000, 0)}, true},
        {"sliver", {screenVertex(0, 9.9999f), screenVertex(0, 10.0001f), screenVertex(16000, 10.00005f)}, true},
        {"huge texture coordinates", {screenVertex(2, 2, 1, 1e20f, -1e20f), screenVertex(2, 20, 1, nan, 0), screenVertex(20, 20, 1, inf, 0)}, true},
        {"depth near zero", {screenVertex(2, 2, 1e-30f), screenVertex(2, 20, 1e-30f), screenVertex(20, 20, 1e-30f)}, true},
        {"negative depth", {screenVertex(2, 2, -3), screenVertex(2, 20, -3), screenVertex(20, 20, -3)}, true},
    };
    for (const Mode& m : polygonModes) {
        for (const Case& c : cases) {
            target.clear(0u);
            // Without this, the depths left by the previous polygon could hide the next one and
            // turn an expected drawing into an empty target.
            dev.clear(ClearDepthBuffer);
            beginWith(m.capabilities);
            drawScreen(c.polygon);
            EXPECT_EQ(coveredCount() > 0, c.drawsSomething) << m.name << ": " << c.name;
        }
    }
}

TEST_P(RasterTest, LongLinesEndingAtTheBordersStayOnTheTarget)
{
    // Replaces the fixture's default target with a larger one, since the rounding of the steps
    // adds up with the length of a line.
    setUpTarget(GetParam(), 640, 480);
    setColor(1, 1, 1);
    beginWith({CapWireframe}, PrimitiveLines);
    // fans of lines from inside points to every border position: the 16.16
    // stepping rounds a little past the ends of long lines
    const float ends[][2] = {{1, 1}, {638, 1}, {1, 478}, {638, 478}};
    for (const auto& e : ends)
        for (int i = 1; i <= 638; i += 7) {
            // Ends on the horizontal border opposite the start. Steps of 7 from 1 reach 638
            // exactly, so both corners of that border are included.
            renderState.stages.lineRasteriser(e[0], e[1], float(i), e[1] < 2 ? 478.0f : 1.0f);
            // Ends on the opposite vertical border. The remainder keeps y on the target, and as
            // the steps skip 479 it never becomes 0.
            renderState.stages.lineRasteriser(e[0], e[1], e[0] < 2 ? 638.0f : 1.0f, float(i % 479));
        }
    EXPECT_GT(coveredCount(), 0);
    EXPECT_TRUE(coveredInRow(0).empty());
    EXPECT_TRUE(coveredInRow(479).empty());
    for (int y = 0; y < 480; ++y) {
        ASSERT_EQ(pixel(0, y), 0u) << y;
        ASSERT_EQ(pixel(639, y), 0u) << y;
    }
}

// The flat fillers' AVX2 twins, picked where the processor has AVX2, write
// exactly what the baseline loops write, at every span length around the
// vector widths and with the depth test passing and failing along a span.
TEST_P(RasterTest, WideFlatFillersWriteWhatTheBaselineLoopsWrite)
{
    if (!wideLoopsAvailable())
        GTEST_SKIP() << "the processor has no AVX2";
    // The fillers take no colour argument; they read it from renderState.
    renderState.color16 = 0xA5C3;
    renderState.color32 = 0x00C0FFEE;
    const size_t bytes = sixteen() ? 2 : 4;
    // An AVX2 register holds 16 pixels of 16 bits or 8 of 32 bits. The lengths include spans
    // shorter than a register, exact multiples, and ones with a remainder: 17 is one 16-pixel
    // register and one pixel more.
    for (int count : {1, 7, 15, 16, 17, 31, 33, 64, 100, 257}) {
        SCOPED_TRACE(count);
        // [twin]: the filled pixels, the depth-tested pixels and their depths,
        // each with a spare element past the span's end that must stay.
        std::vector<uint8_t> filled[2], tested[2];
        std::vector<uint32_t> depths[2];
        for (int wide = 0; wide < 2; ++wide) {
            filled[wide].assign((size_t(count) + 1) * bytes, 0x11);
            tested[wide].assign((size_t(count) + 1) * bytes, 0x11);
            // Stored depths on both sides of the span's.
            for (int i = 0; i <= count; ++i)
                depths[wide].push_back(renderState.depthBase | uint32_t((i * 7919) % 0x100));
            spans::flatSpan(sixteen(), wide)(filled[wide].data(), count);
            // The span's depth is 0x80 in 16.16 form. The stored depths start 0, 239, 222, so the
            // first pixel is kept and the next two are overwritten, which puts passing and failing
            // pixels into the same register.
            spans::flatDepthSpan(sixteen(), wide)(tested[wide].data(), depths[wide].data(), count, 0x80u << 16);
        }
        EXPECT_EQ(filled[0], filled[1]);
        EXPECT_EQ(tested[0], tested[1]);
        EXPECT_EQ(depths[0], depths[1]);
        EXPECT_EQ(filled[1].back(), 0x11) << "written past the span";
        EXPECT_EQ(tested[1].back(), 0x11) << "written past the span";
        // The spare depth must still be the value stored before the call, which shows that the
        // depth loop stops at count too.
        EXPECT_EQ(depths[1].back(), renderState.depthBase | uint32_t((count * 7919) % 0x100));
    }
}
