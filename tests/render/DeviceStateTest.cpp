/*
 * Checks the state a render device keeps between draw calls: tables, viewport, colours, textures,
 * matrices, clip planes and clears. The tests change it through the device's methods and mostly
 * read it back from the shared renderState, which the fixture sets up again before each test.
 * Order matters in many of them: a texture needs an id before it is bound, is examined when a
 * primitive begins, and a changed matrix reaches the clip tests after the next begin. Refusals are
 * compared with the full text of the fatal error.
 */
#include "engine/math/Angles.h"
#include "tests/render/DeviceFixture.h"

#include <cmath>

using namespace Morvu;
using namespace Morvu::test;

namespace {

// The text expected when an id is bound that genTexture has not handed out. The escapes are the
// UTF-8 bytes of an accented o, so the encoding of the source file doesn't matter.
const char* const Unprepared = "haz un scene.prepare(Screen), mel\xC3\xB3n! =)\n";

// Builds the expected text with the program's own Exception, so a test states just its own part of
// the message. compose() has to run before `message` is read.
std::string customMessage(const char* text)
{
    Exception e(ErrorModule::None, ErrorCode::Custom, text);
    e.compose();
    return e.message;
}

} // namespace

TEST_F(DeviceTest, SetUpFillsDepthAndBuildsTables)
{
    EXPECT_EQ(renderState.depth.size(), size_t(64 * 48));
    EXPECT_EQ(depthAt(0, 0), 0x7FFFFFFFu);
    EXPECT_EQ(depthAt(63, 47), 0x7FFFFFFFu);
    // The base of a freshly set up device; each depth clear tested further down lowers it by
    // 0x10000.
    EXPECT_EQ(renderState.depthBase, 0x7FFF0000u);
    EXPECT_EQ(renderState.clipMask, 0xFFFF);
    // The stride is in bytes: 64 entries of 4.
    EXPECT_EQ(renderState.depthStride, 64 * 4);
    EXPECT_EQ(renderState.pixels, target.pixels);

    // The clamp tables are indexed with values below zero as well: for five bits, -32 to 63 gives
    // 0 to 31.
    const int samples[][2] = {{-32, 0}, {0, 0}, {17, 17}, {31, 31}, {63, 31}};
    for (const auto& s : samples)
        EXPECT_EQ(renderState.clamp5[s[0]], s[1]) << s[0];
    EXPECT_EQ(renderState.clamp6[-64], 0);
    EXPECT_EQ(renderState.clamp6[127], 63);
    EXPECT_EQ(renderState.clamp8[-256], 0);
    EXPECT_EQ(renderState.clamp8[200], 200);
    EXPECT_EQ(renderState.clamp8[511], 255);
    // clamp8 points 256 entries into its storage, so index -256 is the first entry.
    EXPECT_EQ(renderState.clamp8 - renderState.clamp8Start, 256);

    // pow(x, 1/1.6) brightens the middle; the ends stay put
    EXPECT_EQ(renderState.gamma[0], 0);
    EXPECT_EQ(renderState.gamma[255], 255);
    // The result is cut, not rounded: 128 gives about 165.75 and is stored as 165.
    EXPECT_EQ(renderState.gamma[128], int(std::pow(128 * double(1.0f / 255.0f), 0.6249999906867744) * 255.0));
    EXPECT_GT(renderState.gamma[64], 64);
}

// The projection is the smallest 4:3 area that covers the viewport, while the clip edges stay at
// the viewport itself. 640x360 needs a height of 640 * 3 / 4 = 480; 300x400 is too narrow, so the
// width becomes 400 * 4 / 3 = 533, cut to a whole number. The centre is the viewport's: 10 + 260 /
// 2 = 140.
TEST_F(DeviceTest, ViewportKeepsFourThreeProjection)
{
    struct Case {
        int x, y, w, h;
        int projW, projH, cx, cy;
        float top, bottom;
    } cases[] = {
        {0, 0, 640, 480, 640, 480, 320, 240, 0, 480},
        {0, 60, 640, 360, 640, 480, 320, 240, 60, 420},
        {10, 10, 260, 180, 260, 195, 140, 100, 10, 190},
        {0, 0, 300, 400, 533, 400, 150, 200, 0, 400},
    };
    for (const Case& c : cases) {
        dev.viewport(c.x, c.y, c.w, c.h);
        EXPECT_EQ(renderState.projectionWidth, c.projW) << c.w << "x" << c.h;
        EXPECT_EQ(renderState.projectionHeight, c.projH) << c.w << "x" << c.h;
        EXPECT_EQ(renderState.centreX, c.cx);
        EXPECT_EQ(renderState.centreY, c.cy);
        EXPECT_EQ(renderState.top, c.top);
        EXPECT_EQ(renderState.bottom, c.bottom);
        EXPECT_EQ(renderState.left, float(c.x));
        EXPECT_EQ(renderState.right, float(c.x + c.w));
    }
}

TEST_F(DeviceTest, ColorPackings)
{
    setColor(1, 1, 1);
    EXPECT_EQ(renderState.r8, 255);
    EXPECT_EQ(renderState.color32, 0xFFFFFFu);
    EXPECT_EQ(renderState.color16, 0xFFFF);
    setColor(1.0f, 0.5f, 0.25f); // 255, 127, 63
    EXPECT_EQ(renderState.color32, 0xFF7F3Fu);
    // 5, 6 and 5 bits: 255 keeps 0xF8, 127 keeps 0x7C and 63 becomes 7, together 0xFBE7.
    EXPECT_EQ(renderState.color16, (0xF8 << 8) | (0x7C << 3) | (63 >> 3));
    const Vector3 huge(1e30f, NAN, -1.0f); // saturates instead of undefined conversion
    dev.secondaryColor(&huge);
    // Not-a-number becomes 0. The secondary colour keeps its sign, so -1 gives -255 instead of
    // being cut to 0.
    EXPECT_EQ(renderState.g8b, 0);
    EXPECT_EQ(renderState.b8b, -255);
    EXPECT_EQ(renderState.color32, 0xFF7F3Fu); // the primary colour is untouched
}

TEST_F(DeviceTest, TextureIdsAndBinding)
{
    EXPECT_FATAL(dev.bindTexture(0), Unprepared);
    EXPECT_FATAL(dev.bindEnvTexture(0), Unprepared);
    // The odd start value shows that genTexture writes the id without regard to what was there.
    int32_t id = -5;
    dev.genTexture(&id);
    EXPECT_EQ(id, 0);
    dev.genTexture(&id);
    EXPECT_EQ(id, 1);
    EXPECT_NO_FATAL(dev.bindTexture(1));
    EXPECT_NO_FATAL(dev.bindEnvTexture(0));
    // Ids 0 and 1 exist, so 2 is the first one past the end. 0xFFFFFFFF is -1 as a signed number
    // and must not slip below the limit.
    EXPECT_FATAL(dev.bindTexture(2), Unprepared);
    EXPECT_FATAL(dev.bindTexture(0xFFFFFFFFu), Unprepared);
}

TEST_F(DeviceTest, TextureIdsEndAtTheTable)
{
    int32_t id = 0;
    for (int i = 0; i < 1000; ++i)
        dev.genTexture(&id);
    // Ids count from 0, so the thousandth is 999; it is still usable below, and the next request
    // is refused.
    EXPECT_EQ(id, 999);
    EXPECT_FATAL(dev.genTexture(&id), customMessage("genTexture(): all 1000 texture ids are in use"));
    Bitmap b;
    b.create(4, 4, ARGB8888);
    EXPECT_FATAL(dev.setTexture(1000, &b), customMessage("setTexture(): texture id out of range"));
    EXPECT_FATAL(dev.setTexture(-1, &b), customMessage("setTexture(): texture id out of range"));
    EXPECT_NO_FATAL(dev.setTexture(999, &b));
}

// A texture is uploaded (and converted) whatever its sides: a scene uploads
// every map of its materials, also those it never binds. Power-of-two sides
// matter only where the spans read the texture.
TEST_F(DeviceTest, TextureSidesAreCheckedWhereTheSpansReadThem)
{
    int32_t id = 0;
    dev.genTexture(&id);
    Bitmap b;
    b.create(48, 64, Indexed8_8888);
    b.setName("crate");
    EXPECT_NO_FATAL(dev.setTexture(id, &b));
    EXPECT_NO_FATAL(dev.bindTexture(uint32_t(id)));
    EXPECT_NO_FATAL(dev.bindEnvTexture(uint32_t(id)));
    const std::string refusal = customMessage("crate: texture sides are not powers of two");
    // 48 is not a power of two. Upload and binding let it pass; begin refuses it, for the plain
    // texture and for the reflection alike.
    EXPECT_FATAL(beginWith({CapTexture}), refusal);
    EXPECT_FATAL(beginWith({CapReflection, CapDepthA, CapDepthB}), refusal);

    // The device holds a pointer to the bitmap, so the new sides count without another upload. The
    // bitmap keeps its name through create(), which is why the same refusal is expected.
    b.create(64, 3, ARGB8888);
    EXPECT_FATAL(beginWith({CapTexture}), refusal);
    // 1 is a power of two as well, so a texture one pixel wide is accepted.
    b.create(1, 64, ARGB8888);
    EXPECT_NO_FATAL(beginWith({CapTexture}));
}

TEST_F(DeviceTest, BeginRefusesTexturesTheSpansCannotRead)
{
    Bitmap indexed, flatOnly, wrongSize;
    indexed.create(16, 16, Indexed8); // no palette
    indexed.setName("nopal");
    wrongSize.create(128, 128, ARGB8888);
    wrongSize.setName("sky");
    int32_t a = 0, b = 0;
    dev.genTexture(&a);
    dev.genTexture(&b);
    // Written straight into the table because setTexture would convert the bitmap, and begin would
    // then have nothing to refuse.
    renderState.textures[a] = &indexed; // as if uploaded to a screen that converts nothing
    dev.setTexture(b, &wrongSize);

    dev.bindTexture(a);
    EXPECT_FATAL(beginWith({CapTexture}), customMessage("nopal"));
    dev.bindEnvTexture(b);
    // The unreadable texture is still bound here, but CapTexture is off, so just the reflection
    // texture is examined.
    EXPECT_FATAL(beginWith({CapReflection, CapDepthA, CapDepthB}), customMessage("sky: reflection textures must be 256x256"));
    dev.bindTexture(b);
    // The 128x128 picture refused for reflection is fine as a plain texture: the fixed size
    // belongs to reflection.
    EXPECT_NO_FATAL(beginWith({CapTexture, CapDepthA, CapDepthB}));

    Bitmap sixteen;
    sixteen.create(8, 8, RGB565);
    sixteen.setName("small");
    renderState.textures[a] = &sixteen;
    dev.bindTexture(a);
    // The screen is ARGB8888, so a 16-bit texture that was never converted can't be used.
    EXPECT_FATAL(beginWith({CapTexture}), customMessage("small: texture format does not match the screen"));
}

// Mode 0 works on matrices[0], mode 1 on matrices[32] and mode 2 on matrices[34]. An unknown mode
// is stored without changing the current matrix, so the two translations add up in the projection:
// 1 + 1 = 2.
TEST_F(DeviceTest, MatrixModesSelectTheCurrentMatrix)
{
    dev.matrixMode(1);
    dev.translate(1, 2, 3);
    dev.matrixMode(5); // stored, but the projection stays current
    EXPECT_EQ(renderState.mode, 5);
    dev.translate(1, 0, 0);
    EXPECT_EQ(renderState.matrices[32].m03, 2.0f);
    EXPECT_EQ(renderState.matrices[0].m03, 0.0f);
    dev.matrixMode(2);
    Matrix4 m;
    m.scale(2, 2, 2);
    dev.loadMatrix(&m);
    dev.multMatrix(&m);
    // Loading a scale of 2 and multiplying by it again gives 2 * 2 = 4.
    EXPECT_EQ(renderState.matrices[34].m00, 4.0f);
    dev.loadIdentity();
    EXPECT_EQ(renderState.matrices[34].m00, 1.0f);
}

TEST_F(DeviceTest, PerspectiveMatrixAndPlanes)
{
    dev.matrixMode(1);
    dev.loadIdentity();
    dev.perspective(90.0f, 1.0f, 10000.0f);
    // The angle spans the width: t is the tangent of 45 degrees, about 1. The height is three
    // quarters of that, hence the 0.75 below.
    const float t = std::tan(90.0f * 0.5f * degToRad);
    const Matrix4& p = renderState.matrices[32];
    EXPECT_FLOAT_EQ(p.get(0, 0), 1.0f / t);
    EXPECT_FLOAT_EQ(p.get(1, 1), 1.0f / (0.75f * t));
    EXPECT_FLOAT_EQ(p.get(2, 2), -10001.0f / 9999.0f);
    EXPECT_EQ(p.get(2, 3), -1.0f);
    EXPECT_FLOAT_EQ(p.get(3, 2), -20000.0f / 9999.0f);
    EXPECT_EQ(p.get(3, 3), 0.0f);
    EXPECT_EQ(p.get(0, 2), 0.0f);

    // near plane at z = -1, far at z = -10000; sides through the eye
    const Plane& nearPlane = renderState.planes[0];
    EXPECT_EQ(nearPlane.distance(Vector3(0, 0, -1)), 0.0f);
    EXPECT_GT(nearPlane.distance(Vector3(0, 0, -0.5f)), 0.0f);
    EXPECT_GT(renderState.planes[1].distance(Vector3(0, 0, -20000)), 0.0f);
    EXPECT_NEAR(renderState.planes[5].distance(Vector3(t * 10, 0, -10)), 0.0f, 1e-5f);
    EXPECT_NEAR(renderState.planes[2].distance(Vector3(0, 0.75f * t * 10, -10)), 0.0f, 1e-5f);
}

// Gives the clip tests a 90 degree view and an identity matrix in mode 0. That mode stays
// selected, so a test's own translate or loadMatrix changes the view of its points, and needs
// another begin to take effect.
class ClipTestTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        dev.matrixMode(1);
        dev.loadIdentity();
        dev.perspective(90.0f, 1.0f, 10000.0f);
        dev.matrixMode(0);
        dev.loadIdentity();
        dev.begin(PrimitiveTriangles); // refreshes the derived matrices
    }
};

// Plane number n sets bit n of the code. The point (100, 100, -10) is beyond the right side, 0x20,
// and the top, 0x04, so both add up to 0x24.
TEST_F(ClipTestTest, OutcodesNamePlanesByBit)
{
    struct Case {
        Vector3 p;
        int code;
    } cases[] = {
        {{0, 0, -10}, 0x00},     {{0, 0, -0.5f}, 0x01},  {{0, 0, -20000}, 0x02},
        {{0, 100, -10}, 0x04},   {{0, -100, -10}, 0x08}, {{-100, 0, -10}, 0x10},
        {{100, 0, -10}, 0x20},   {{100, 100, -10}, 0x24},
    };
    for (Case& c : cases) {
        // clipOutcode overwrites its point, so it gets a copy and the failure message can show the
        // original.
        Vector3 p = c.p;
        EXPECT_EQ(dev.clipOutcode(&p), c.code) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
    // the point comes back in eye space
    dev.translate(0, 0, -5);
    dev.begin(PrimitiveTriangles);
    Vector3 q(1, 2, 3);
    dev.clipOutcode(&q);
    // The translation moves z from 3 to 3 - 5 = -2.
    EXPECT_EQ(q.z, -2.0f);
}

TEST_F(ClipTestTest, SphereMasks)
{
    Vector3 between(0, 0, -0.5f);
    // The sphere reaches from z = -0.7 to -0.3, all of it before the near plane at -1. A sphere
    // wholly outside gives -1 instead of a mask.
    EXPECT_EQ(dev.sphereClipMask(&between, 0.2f), -1);
    Vector3 straddlesLeft(-10, 0, -10); // the left plane passes through x = -10 at z = -10
    EXPECT_EQ(dev.sphereClipMask(&straddlesLeft, 1.0f), 0x10);
    Vector3 inside(0, 0, -10);
    // The nearest planes, top and bottom, are 6 away from the centre, so a radius of 1 crosses
    // none and nothing needs clipping.
    EXPECT_EQ(dev.sphereClipMask(&inside, 1.0f), 0);
    Vector3 big(0, 0, -10);
    // A radius of 100 crosses the near plane and the four sides, but the far plane is 9990 away:
    // 0x3F without 0x02.
    EXPECT_EQ(dev.sphereClipMask(&big, 100.0f), 0x3D); // all but the far plane

    // the centre comes back in eye space
    Matrix4 s;
    s.scale(3, 3, 3);
    dev.loadMatrix(&s);
    dev.begin(PrimitiveTriangles);
    Vector3 c(-3, 0, -4);
    dev.sphereClipMask(&c, 1.0f);
    EXPECT_EQ(c.x, -9.0f);
}

// The expected values follow the sign of normal times point: -5 faces the eye, 5 faces away, and
// 0, seen edge-on, still counts as front.
TEST_F(ClipTestTest, FrontFacing)
{
    struct Case {
        Vector3 normal, point;
        bool front;
    } cases[] = {
        {{0, 0, 1}, {0, 0, -5}, true},   // faces the eye
        {{0, 0, -1}, {0, 0, -5}, false}, // faces away
        {{1, 0, 0}, {0, 0, -5}, true},   // edge-on
    };
    for (Case& c : cases)
        EXPECT_EQ(dev.isFrontFacing(&c.normal, &c.point), c.front);
}

TEST_F(DeviceTest, EnableDisableOnlyKnownCapabilities)
{
    // The numbers themselves, not their names: stored scenes rely on them.
    const int known[][2] = {{13, 0x01}, {14, 0x02}, {17, 0x08}, {18, 0x10}, {19, 0x20}, {20, 0x40}, {21, 0x80}};
    for (const auto& k : known) {
        dev.enable(k[0]);
        EXPECT_EQ(renderState.enableFlags, k[1]);
        dev.disable(k[0]);
        EXPECT_EQ(renderState.enableFlags, 0);
    }
    // 15 and 16 lie between known numbers but have no flag; they and 0 must be ignored without
    // setting a stray bit.
    dev.enable(15);
    dev.enable(16);
    dev.enable(0);
    EXPECT_EQ(renderState.enableFlags, 0);
}

TEST_F(DeviceTest, ClearColourAndDirtyRectangle)
{
    const Vector3 red(1, 0, 0);
    dev.clearColor(&red);
    // A small rectangle is planted so that the clear has to widen it to the whole target.
    target.dirty = RectI{1, 2, 3, 4};
    dev.clear(ClearColorBuffer);
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(63, 47), 0xFF0000u);
    EXPECT_EQ(target.dirty.w, 64);
    const uint32_t base = renderState.depthBase;
    // Clearing the colour leaves the depth base alone; clearing the depth takes it from 0x7FFF0000
    // to 0x7FFE0000.
    dev.clear(ClearColorBuffer);
    EXPECT_EQ(renderState.depthBase, base);
    dev.clear(ClearDepthBuffer);
    EXPECT_EQ(renderState.depthBase, base - 0x10000);
}

// A texture stays indexed or direct and takes over the screen's pixel format, for an indexed one
// in its palette. The conversion changes the caller's own bitmap, and the table keeps a pointer to
// it, so it has to live as long as it is used.
TEST_F(DeviceTest, SetTextureConvertsToTheScreensFamily)
{
    struct Case {
        int32_t screen, texture, expected;
    } cases[] = {
        {RGB565, Indexed8_888, Indexed8_565},    {RGB565, Indexed8_8888, Indexed8_565},
        {RGB565, Indexed8_565, Indexed8_565},    {RGB565, RGB888, RGB565},
        {RGB565, ARGB8888, RGB565},              {RGB565, RGB565, RGB565},
        {ARGB8888, Indexed8_888, Indexed8_8888}, {ARGB8888, Indexed8_8888, Indexed8_8888},
        {ARGB8888, RGB888, ARGB8888},            {ARGB8888, ARGB8888, ARGB8888},
    };
    for (const Case& c : cases) {
        setUpTarget(c.screen);
        Bitmap b;
        b.create(8, 8, c.texture);
        int32_t id = 0;
        dev.genTexture(&id);
        dev.setTexture(id, &b);
        EXPECT_EQ(b.format.code, c.expected) << c.screen << " " << c.texture;
        EXPECT_EQ(renderState.textures[id], &b);
    }
}
