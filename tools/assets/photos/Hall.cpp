// The party hall: floor, walls and windows, the LED strings, the big screen
// and the stage, the rows of tables with their monitors, chairs and
// clutter, and the people at them.
#include "tools/assets/photos/PhotoBuilder.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets {

using namespace paint;
using namespace hall;
using trace::Material;

namespace {
constexpr float Pi = 3.14159265f;

// The wooden floor of a sports hall with its court lines, as the texture of
// one quad over the whole floor (u along x, v along z).
Rgb floorAt(float x, float z)
{
    const float plank = std::floor(x / 0.14f);
    // Each plank is cut into boards 2.1 long, and every board gets one shade from its hash. The
    // plank * 0.37 term shifts the joints from plank to plank so that they don't line up across
    // the floor: plank 2 is shifted by 0.74 of a board.
    const float grain = hashUnit(uint32_t(int(plank) + 1000) * 31u + uint32_t(int(std::floor(z / 2.1f + plank * 0.37f)) + 500));
    Rgb wood = hex(0x9a6a3e) * (0.82f + 0.28f * grain);
    const float line = std::min({std::abs(std::abs(x) - 9.0f), std::abs(z - 17.0f), std::abs(z - 0.0f) + (std::abs(x) > 9.0f ? 9.0f : 0.0f)});
    if (line < 0.04f && z > -0.05f && z < 34.0f && std::abs(x) < 9.05f)
        wood = hex(0xd8d0b0);
    return wood;
}
} // namespace

// Each call hands the scene a new Material, so code that reuses a surface in a loop asks for it
// once beforehand, as buildRows() does for the table legs.
int PhotoBuilder::matte(Rgb albedo, float gloss)
{
    Material m{albedo};
    m.gloss = gloss;
    return scene.addMaterial(m);
}

// The albedo is black, so the surface shows its emission and reflects nothing of the lamps around
// it.
int PhotoBuilder::glowing(Rgb emission)
{
    Material m{Rgb{}};
    m.emission = emission;
    return scene.addMaterial(m);
}

// Adds light but no shape. Where a bulb should be visible the caller adds a glowing one as well,
// as the LED strings and the spotlights do.
void PhotoBuilder::pointLight(Vec3 position, float radius, Rgb intensity, Vec3 axis, float beam)
{
    lighting.points.push_back({position, radius, intensity, axis, beam});
}

void PhotoBuilder::buildRoom()
{
    // u runs along z and v along x, so that the quad faces up.
    Material floor{hex(0x9a6a3e)};
    // p.x and p.y run from 0 to 1 along the quad's two edges and are turned back into hall
    // coordinates here, so planks and court lines keep their size if the hall's dimensions change.
    // The swap of x and y matches the order of the edges passed to quad().
    floor.texture = [](Vec3 p) { return floorAt(Left + p.y * (Right - Left), Back + p.x * (Front - Back)); };
    floor.gloss = 0.15f;
    floor.shininess = 40.0f;
    scene.quad({Left, 0, Back}, {0, 0, Front - Back}, {Right - Left, 0, 0}, scene.addMaterial(floor));

    const int wall = matte(hex(0xb0aca4) * 0.8f);
    const int lowWall = matte(hex(0x5a6a80));
    const int ceiling = matte(hex(0x606268));
    const float h = Height;
    // The side walls are two quads each, meeting at 1.6, so that the lower part can have its own
    // colour without overlapping the upper one.
    for (float x : {Left, Right}) {
        scene.quad({x, 1.6f, Back}, {0, 0, Front - Back}, {0, h - 1.6f, 0}, wall);
        scene.quad({x, 0, Back}, {0, 0, Front - Back}, {0, 1.6f, 0}, lowWall);
    }
    scene.quad({Left, 0, Front}, {Right - Left, 0, 0}, {0, h, 0}, matte(hex(0x303038)));
    scene.quad({Left, 0, Back}, {Right - Left, 0, 0}, {0, h, 0}, wall);
    scene.quad({Left, h, Back}, {Right - Left, 0, 0}, {0, 0, Front - Back}, ceiling);

    // Windows high on the side walls: the sky outside.
    const Rgb sky = shot.hour == Hour::Dawn ? hex(0xd0e0ff) * 2.4f
                    : shot.hour == Hour::Evening ? hex(0x6a7aa0) * 0.9f
                                                 : hex(0x101830) * 0.25f;
    for (float z = 1.0f; z < Front - 3.0f; z += 6.0f) {
        const int glass = glowing(sky);
        const bool bright = shot.hour == Hour::Dawn || shot.hour == Hour::Evening;
        // With a bright sky the panes are registered as area lights and light the hall. At the
        // other hours they are plain glowing quads, which can be seen but add no lights to the
        // list.
        if (bright) {
            trace::addAreaLight(scene, lighting, {Left + 0.01f, 6.3f, z}, {0, 0, 3.2f}, {0, -1.5f, 0}, glass, sky, false);
            // The right-hand pane starts at its far end and runs back, so that its front is turned
            // the opposite way to the left one's. Both sit 0.01 off the wall so as not to share
            // its plane.
            trace::addAreaLight(scene, lighting, {Right - 0.01f, 6.3f, z + 3.2f}, {0, 0, -3.2f}, {0, -1.5f, 0}, glass, sky, false);
        } else {
            scene.quad({Left + 0.01f, 6.3f, z}, {0, 0, 3.2f}, {0, -1.5f, 0}, glass);
            scene.quad({Right - 0.01f, 6.3f, z + 3.2f}, {0, 0, -3.2f}, {0, -1.5f, 0}, glass);
        }
    }
    // Group banners on the side walls.
    for (int i = 0; i < 6; ++i) {
        // The banners stand at z = 3, 8.5 and so on up to 30.5, even ones on the left wall and odd
        // ones on the right.
        const float z = 3.0f + float(i) * 5.5f;
        const float side = i % 2 ? Right - 0.02f : Left + 0.02f;
        const uint32_t seed = shot.seed + uint32_t(i);
        // The colours come from hashes of the shot's seed instead of the shared generator, so the
        // banners use up none of its draws. The added 0.1 keeps a banner from going black.
        const Rgb c1 = Rgb{hashUnit(seed), hashUnit(seed + 9), hashUnit(seed + 17)} * 0.8f + Rgb{0.1f, 0.1f, 0.1f};
        const Rgb c2 = hex(0xf0f0e8);
        Material banner{c1};
        // The texture is called long after this loop has moved on, so it keeps copies of the
        // colours and the seed.
        banner.texture = [c1, c2, seed](Vec3 p) {
            const float stripe = std::sin((p.x * 3.0f + p.y) * 6.0f + float(seed % 5));
            // The emblem is an ellipse in texture units, 0.17 by 0.35, since a banner is much
            // longer than it is high. On one 3 m long that comes to about 0.52 by 0.42 m, close to
            // a round patch.
            const float dx = p.x - 0.5f, dy = (p.y - 0.5f) * 0.5f;
            return dx * dx + dy * dy < 0.03f ? c2 : stripe > 0.6f ? c1 * 0.6f : c1;
        };
        const int m = scene.addMaterial(banner);
        const float length = 3.0f + hashUnit(seed + 3) * 1.5f;
        if (side < 0)
            scene.quad({side, 4.3f, z}, {0, 0, length}, {0, -1.2f, 0}, m);
        else
            scene.quad({side, 4.3f, z + length}, {0, 0, -length}, {0, -1.2f, 0}, m);
    }
    // The ceiling lamps: full in the evening, a few dimmed through the night
    // so that nobody trips over the cables.
    const float lampPower = lampsOn ? 9.0f : shot.hour == Hour::Night ? 2.2f : shot.hour == Hour::Late ? 1.2f : 0.0f;
    if (lampPower > 0.0f) {
        for (float x = -8.0f; x <= 8.0f; x += 8.0f)
            for (float z = 4.0f; z < Front; z += 8.0f) {
                // With the main lamps off, the middle line of the three stays dark. The exact
                // comparison holds because -8, 0 and 8 are reached without rounding.
                if (!lampsOn && x == 0.0f)
                    continue;
                const Rgb lamp = hex(0xfff0dc) * lampPower;
                trace::addAreaLight(scene, lighting, {x - 0.8f, h - 0.02f, z - 0.3f}, {0, 0, 0.6f}, {1.6f, 0, 0},
                                    glowing(lamp), lamp, true);
            }
    }
    buildLedStrings();
}

void PhotoBuilder::buildLedStrings()
{
    // Strings of small coloured LEDs sagging along the side walls and over
    // the stage; each string also lights the wall with a few soft lights.
    static const Rgb colours[] = {hex(0xff3050), hex(0x40ff80), hex(0x4080ff), hex(0xffc030), hex(0xff50ff)};
    const float brightness = shot.hour == Hour::Dawn ? 0.6f : 1.0f;
    // Hangs one string from a to b. The direction away leads off the wall and sets where the
    // string's soft lamps go.
    auto string = [&](Vec3 a, Vec3 b, float sag, int count, Vec3 away) {
        const int wire = matte(hex(0x202020));
        Vec3 previous = a;
        // Both ends get a bulb, so a count of 20 makes 21 bulbs joined by 20 pieces of wire. The
        // first pass has no earlier point and draws no wire.
        for (int i = 0; i <= count; ++i) {
            const float t = float(i) / float(count);
            // The string hangs in a parabola: 4t(1 - t) is 0 at the ends and 1 in the middle. With
            // a sag of 0.35 it drops 0.26 at a quarter of the way and the full 0.35 halfway. The
            // ends don't move, so neighbouring strings meet.
            const Vec3 p = a + (b - a) * t - Vec3{0, sag * 4.0f * t * (1.0f - t), 0};
            if (i > 0)
                scene.capsule(previous, p, 0.004f, wire);
            previous = p;
            const Rgb c = colours[size_t(i) % 5] * (6.0f * brightness);
            scene.sphere(p - Vec3{0, 0.015f, 0}, 0.014f, glowing(c));
        }
        // Their light as a few small lamps a little off the wall, so that no
        // surface comes near enough to one to catch a speck of it.
        for (int k = 0; k < 3; ++k) {
            // The lamps sit in the middle of each third of the string, at t = 1/6, 1/2 and 5/6.
            const float t = (float(k) + 0.5f) / 3.0f;
            const Vec3 p = a + (b - a) * t - Vec3{0, sag * 4.0f * t * (1.0f - t) + 0.05f, 0} + away * 0.5f;
            // The power grows with the number of bulbs: a lamp on a wall string of 20 gets 0.6
            // times the brightness, one on the stage string of 44 gets 1.32.
            pointLight(p, 0.05f, hex(0xffd0e0) * (0.03f * brightness * float(count)));
        }
    };
    for (float z = 0.0f; z < 30.0f; z += 6.0f) {
        string({Left + 0.15f, 3.4f, z}, {Left + 0.15f, 3.4f, z + 6.0f}, 0.35f, 20, {1, 0, 0});
        string({Right - 0.15f, 3.4f, z}, {Right - 0.15f, 3.4f, z + 6.0f}, 0.35f, 20, {-1, 0, 0});
    }
    // No wall lies behind this string, so its lamps are moved down by 0.5 and out from the stage
    // by 0.25.
    string({-6.2f, 6.6f, StageFront - 0.38f}, {6.2f, 6.6f, StageFront - 0.38f}, 0.25f, 44, {0, -1, -0.5f});
}

void PhotoBuilder::buildBigScreen()
{
    const Picture picture = bigScreenPicture(shot.bigShow, 1.6f);
    // A black backing 0.2 larger than the picture on every side forms the frame. It lies 0.01
    // behind the screen so that the picture covers it.
    scene.quad({-4.2f, 6.5f, Front - 0.04f}, {8.4f, 0, 0}, {0, -4.9f, 0}, matte(hex(0x0a0a0a)), true);
    Material screen{Rgb{}};
    screen.texture = [picture](Vec3 p) { return picture(p.x, p.y); };
    screen.textureGlows = true;
    // The screen shows the full picture, while the light it throws into the hall takes the
    // picture's average colour.
    trace::addAreaLight(scene, lighting, {-4.0f, 6.3f, Front - 0.05f}, {8.0f, 0, 0}, {0, -4.5f, 0},
                        scene.addMaterial(screen), averageColour(picture), false);
}

void PhotoBuilder::speakers(Vec3 c, float facing)
{
    // A pair of small speakers, their cones towards facing (+1: +z).
    for (float dx : {-0.42f, 0.42f}) {
        const Vec3 low{c.x + dx - 0.08f, c.y, c.z - 0.08f};
        scene.box(low, low + Vec3{0.16f, 0.26f, 0.16f}, matte(hex(0x18181a)));
        Material cone{hex(0x202024)};
        cone.texture = [](Vec3 p) {
            // One texture draws both cones, with p.y running down from the top edge: a small one
            // at 0.22 in the upper part and a large one at 0.65 below, each with a lighter cap in
            // its middle.
            const float dx2 = p.x - 0.5f, dy = p.y - (p.y < 0.4f ? 0.22f : 0.65f);
            const float r = std::sqrt(dx2 * dx2 + dy * dy);
            return r < (p.y < 0.4f ? 0.12f : 0.3f) ? (r < 0.08f ? hex(0x505058) : hex(0x08080a)) : hex(0x26262a);
        };
        cone.gloss = 0.2f;
        const int m = scene.addMaterial(cone);
        // The front panel lies 0.002 outside the box on the side it faces. For the other direction
        // the corner and the long edge are reversed, which turns its front round.
        if (facing > 0)
            scene.quad({low.x + 0.16f, low.y + 0.26f, low.z + 0.162f}, {-0.16f, 0, 0}, {0, -0.26f, 0}, m, true);
        else
            scene.quad({low.x, low.y + 0.26f, low.z - 0.002f}, {0.16f, 0, 0}, {0, -0.26f, 0}, m, true);
    }
}

void PhotoBuilder::buildStage()
{
    scene.box({-6.0f, 0.0f, StageFront}, {6.0f, StageTop, Front - 0.1f}, matte(hex(0x34343c)));
    // A strip of blue light along the stage's front edge.
    const Rgb strip = hex(0x3060ff) * 3.0f;
    trace::addAreaLight(scene, lighting, {6.0f, StageTop - 0.02f, StageFront - 0.005f}, {-12.0f, 0, 0},
                        {0, -0.05f, 0}, glowing(strip), strip, true);
    for (float x : {-5.4f, 4.6f}) {
        scene.box({x, StageTop, StageFront + 0.3f}, {x + 0.8f, StageTop + 1.6f, StageFront + 1.0f}, matte(hex(0x141416)));
        Material grille{hex(0x222226)};
        grille.texture = [](Vec3 p) {
            // The remainder repeats the pattern after half the height, so one quad shows two dark
            // discs, at a quarter and at three quarters of the way down.
            const float dx = p.x - 0.5f, dy = std::fmod(p.y, 0.5f) - 0.25f;
            return dx * dx + dy * dy < 0.05f ? hex(0x0a0a0c) : hex(0x2a2a2e);
        };
        scene.quad({x + 0.75f, StageTop + 1.55f, StageFront + 0.29f}, {-0.7f, 0, 0}, {0, -1.5f, 0},
                   scene.addMaterial(grille), true);
    }
    // A truss of coloured spotlights aimed at the stage.
    for (int i = 0; i < 6; ++i) {
        const float x = -5.0f + float(i) * 2.0f;
        const Rgb colour = i % 3 == 0 ? hex(0xff4080) : i % 3 == 1 ? hex(0x40a0ff) : hex(0xffd040);
        scene.capsule({x, 6.55f, StageFront - 0.5f}, {x, 6.35f, StageFront - 0.35f}, 0.12f, matte(hex(0x202024)));
        scene.sphere({x, 6.33f, StageFront - 0.33f}, 0.09f, glowing(colour * 5.0f));
        // The aim points are drawn in to 0.4 of each lamp's x, so the beams converge: the
        // outermost lamps at -5 and 5 aim at -2 and 2, one metre in from the stage's edge.
        const Vec3 at{x * 0.4f, StageTop, StageFront + 1.0f};
        const Vec3 from{x, 6.12f, StageFront - 0.12f}; // just out of its housing
        // The light ends at 6.12 + 0.08 = 6.20, below the glowing bulb, whose lowest point is
        // 6.24, so the bulb does not enclose it.
        pointLight(from, 0.08f, colour * 40.0f, normalise(at - from), 6.0f);
    }
    scene.box({-6.2f, 6.7f, StageFront - 0.6f}, {6.2f, 6.85f, StageFront - 0.4f}, matte(hex(0x606068), 0.3f));
}

void PhotoBuilder::buildRows(float keepClear)
{
    Material cloth{hex(0xe8e6de)};
    cloth.gloss = 0.05f;
    const int top = scene.addMaterial(cloth);
    const int leg = matte(hex(0x505058), 0.4f);
    for (int row = 0; row < RowCount; ++row) {
        const float z = rowZ(row);
        for (float side : {-1.0f, 1.0f}) {
            // The tables run from 1 to 11 on either side, leaving an aisle 2 m wide down the
            // middle of the hall.
            const float x0 = side < 0 ? -11.0f : 1.0f, x1 = side < 0 ? -1.0f : 11.0f;
            // Five tables of 2 m fill each half. The 0.1 taken off the limit keeps rounding in x
            // from adding a sixth.
            for (float x = x0; x < x1 - 0.1f; x += 2.0f) {
                scene.box({x + 0.01f, TableTop - 0.035f, z - TableHalfDepth}, {x + 1.99f, TableTop, z + TableHalfDepth}, top);
                // The paper cloth hangs a little over the long edges.
                for (float edge : {-1.0f, 1.0f})
                    scene.quad({x + 0.01f, TableTop, z + edge * (TableHalfDepth + 0.003f)}, {1.98f, 0, 0}, {0, -0.12f, 0}, top);
                for (float lx : {x + 0.08f, x + 1.9f})
                    for (float lz : {z - TableHalfDepth + 0.08f, z + TableHalfDepth - 0.1f})
                        scene.box({lx, 0.0f, lz}, {lx + 0.03f, TableTop - 0.035f, lz + 0.03f}, leg);
            }
            // Seats stand a metre apart, two to a table on each long side, so each half of a row
            // has ten places per side. Whether anything is built at a place is up to buildSeat().
            for (float x = x0 + 0.5f; x < x1; x += 1.0f) {
                buildSeat(row, x, true, keepClear);
                buildSeat(row, x, false, keepClear);
            }
            // A power strip and a few cables under every table.
            if ((row + int(side)) % 2 == 0)
                cables(x0 + 0.5f, x1 - 0.5f, z - 0.5f, z + 0.5f, 4);
        }
    }
}

// Furnishes one place: monitor, keyboard and clutter on the table, the chair, and perhaps someone
// on it. It leaves without building anything if the place is too near the camera or has been
// cleared. Afterwards every choice comes from a generator of the place's own.
void PhotoBuilder::buildSeat(int row, float x, bool sideA, float keepClear)
{
    const float z = rowZ(row);
    const float facing = sideA ? 1.0f : -1.0f; // the sitter looks along +z (side A) or -z
    const Vec3 seat{x, SeatedPelvis, z - facing * SeatOffset};
    const Vec3 head = seat + Vec3{0, 0.7f, 0};
    const Vec3 toCamera = camera.eye - head;
    // Measured from a sitter's head, about 0.7 above the pelvis, and compared as squares to save
    // the root. The whole place is dropped, desk clutter included, so that nothing there blocks
    // the view.
    if (dot(toCamera, toCamera) < keepClear * keepClear)
        return;
    bool taken = false;
    // A reserved place counts as in use and gets its monitor and chair, but no random sitter. A
    // cleared one, checked next, stays empty. The limit of 0.3 is a squared distance, about 0.55
    // m, and height is ignored.
    for (const Vec3& r : reserved) {
        const Vec3 d = r - seat;
        taken = taken || d.x * d.x + d.z * d.z < 0.3f;
    }
    for (const Vec3& r : cleared) {
        const Vec3 d = r - seat;
        if (d.x * d.x + d.z * d.z < 0.3f)
            return;
    }
    // Seeding by row, position and side makes a place look the same whichever other places were
    // skipped. Adding 20 keeps x positive for the cast: x = -10.5 becomes 95. Within the place the
    // draws follow one another, so a new one changes what comes after it.
    Random rng(shot.seed * 131u + uint32_t(row) * 977u + uint32_t((x + 20.0f) * 10.0f) * 7u + (sideA ? 1u : 0u));
    // Being occupied takes two draws. At an occupancy of 0.6 a place is in use with probability
    // 0.75 and has a sitter with 0.75 * 0.6 = 0.45, so some machines stand there with nobody at
    // them. Reserved places skip both draws.
    const bool used = taken || rng.chance(std::min(1.0f, occupancy + 0.15f));
    const bool occupied = !taken && used && rng.chance(occupancy);
    if (used) {
        // Monitor: a CRT box with its screen towards the seat.
        const float front = z - facing * 0.6f, back = z - facing * 0.12f;
        const Rgb caseColour = rng.chance(0.6f) ? hex(0xcfc8b4) : hex(0x2a2a2e);
        const int plastic = matte(caseColour, 0.15f);
        scene.box({x - 0.21f, TableTop + 0.04f, std::min(front, back)}, {x + 0.21f, TableTop + 0.41f, std::max(front, back)}, plastic);
        scene.box({x - 0.12f, TableTop, std::min(front, back) + 0.1f}, {x + 0.12f, TableTop + 0.04f, std::max(front, back) - 0.1f},
                  matte(caseColour * 0.8f));
        const bool on = occupied || taken || rng.chance(0.5f);
        const float faceZ = front - facing * 0.004f;
        const Vec3 corner = sideA ? Vec3{x - 0.17f, TableTop + 0.37f, faceZ} : Vec3{x + 0.17f, TableTop + 0.37f, faceZ};
        const Vec3 uEdge = sideA ? Vec3{0.34f, 0, 0} : Vec3{-0.34f, 0, 0};
        // Seen from the seat: cross(u, v) points to it.
        const Vec3 uSeen = uEdge * -1.0f;
        // The quad is laid from the opposite corner with its edge reversed. It covers the same
        // rectangle, but its u now runs backwards, which the texture below makes up for with 1 -
        // p.x.
        const Vec3 cornerSeen = corner + uEdge;
        if (on) {
            // A reserved place shows code, the others a random programme. The cast needs
            // MonitorShow::Count to be the last enumerator, one past the real shows.
            const MonitorShow show = taken ? MonitorShow::Code : MonitorShow(rng.below(int(MonitorShow::Count)));
            const Picture picture = monitorPicture(show, uint32_t(rng.next() & 0xffff), screenBrightness);
            Material screen{Rgb{}};
            screen.texture = [picture](Vec3 p) { return picture(1.0f - p.x, p.y); };
            screen.textureGlows = true;
            trace::addAreaLight(scene, lighting, cornerSeen, uSeen, {0, -0.27f, 0}, scene.addMaterial(screen),
                                averageColour(picture), true);
        } else {
            scene.quad(cornerSeen, uSeen, {0, -0.27f, 0}, matte(hex(0x182020), 0.6f), true);
        }
        // Keyboard, and maybe a can or a tower.
        const float kz = z - facing * 0.68f;
        scene.box({x - 0.22f, TableTop, kz - 0.07f}, {x + 0.22f, TableTop + 0.025f, kz + 0.07f}, matte(caseColour * 0.9f));
        if (rng.chance(0.5f)) {
            // The can's near edge is at least 0.227 from the middle, just clear of the keyboard,
            // which ends at 0.22. The tower goes on the other side, from -0.48 to -0.29, clear of
            // the monitor's case.
            const float cx = x + rng.range(0.26f, 0.4f);
            const Rgb can = rng.chance(0.5f) ? hex(0xc01818) : rng.chance(0.5f) ? hex(0x18a040) : hex(0x2050c0);
            scene.capsule({cx, TableTop + 0.033f, kz}, {cx, TableTop + 0.1f, kz}, 0.033f, matte(can, 0.5f));
        }
        if (rng.chance(0.35f)) {
            const float tx = x - 0.48f;
            scene.box({tx, TableTop, std::min(front, back)}, {tx + 0.19f, TableTop + 0.42f, std::max(front, back)}, plastic);
            if (rng.chance(0.6f))
                scene.quad({tx + 0.04f, TableTop + 0.36f, front - facing * 0.003f}, {0.03f, 0, 0}, {0, -0.02f, 0},
                           glowing(hex(0x30ff60) * 4.0f));
        }
    }
    // The chair, turned round when its sitter turns to the camera.
    const bool turned = taken && shot.kind == ShotKind::Row && shot.rowView == RowView::TurnedRound;
    // The backrest belongs 0.2 behind the sitter. When the row has turned round to the camera,
    // that is the side towards the table.
    const float chairZ = seat.z - (turned ? -facing : facing) * 0.2f;
    const int chair = matte(hex(0x283040), 0.2f);
    scene.box({x - 0.22f, 0.42f, seat.z - 0.2f}, {x + 0.22f, 0.47f, seat.z + 0.2f}, chair);
    scene.box({x - 0.22f, 0.47f, chairZ - 0.02f}, {x + 0.22f, 0.95f, chairZ + 0.02f}, chair);
    scene.capsule({x, 0.05f, seat.z}, {x, 0.42f, seat.z}, 0.02f, matte(hex(0x808088), 0.5f));
    if (occupied) {
        Pose pose;
        pose.pelvis = seat + Vec3{rng.range(-0.04f, 0.04f), 0, 0};
        pose.facing = sideA ? 0.0f : Pi;
        pose.legs = Legs::Sit;
        // Three sitters in five type, one slumps and one holds a mug. Those typing lean forward a
        // little, the others back.
        const int habit = rng.below(5);
        pose.arms = habit < 3 ? Arms::Type : habit == 3 ? Arms::Slack : Arms::Mug;
        pose.lean = pose.arms == Arms::Type ? 0.12f : -0.1f;
        pose.headPitch = rng.range(-0.2f, 0.05f);
        pose.headYaw = rng.range(-0.3f, 0.3f);
        // The person has to be placed first, since the mug goes where the returned hand position
        // is.
        const Placed placed = person(extra(uint32_t(rng.next() & 0xffff)), pose, false);
        if (pose.arms == Arms::Mug)
            holdProp(placed, Arms::Mug);
    }
}

// Builds a box whose underside is centred on c, 0.4 wide and 0.045 high. An open one gets the
// pizza on top and an upright lid along its back edge.
void PhotoBuilder::pizzaBox(Vec3 c, bool open, float yaw)
{
    Material card{hex(0xc8a070)};
    card.texture = [](Vec3 p) {
        // The printed lid: a red ring and a name.
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        return std::abs(r - 0.55f) < 0.08f ? hex(0xb02418) : hex(0xc8a070);
    };
    const int cardboard = scene.addMaterial(card);
    scene.turnedBox(c + Vec3{0, 0.0225f, 0}, {0.2f, 0.0225f, 0.2f}, yaw, cardboard);
    if (!open)
        return;
    Material pizza{hex(0xe0a040)};
    // The position picks how much has been eaten, so boxes differ while each stays the same from
    // one rendering to the next. The absolute value matters because converting a negative float to
    // an unsigned integer is undefined.
    const uint32_t seed = uint32_t(std::abs(c.x) * 100.0f);
    pizza.texture = [seed](Vec3 p) {
        const float dx = p.x - 0.5f, dy = p.y - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 0.46f)
            return hex(0xc8a070);
        if (r > 0.4f)
            return hex(0xc88a40);
        // Eaten slices leave the box showing.
        const float a = std::atan2(dy, dx);
        // The gap starts at 0.3, 0.7 or 1.1 radians and ends at 1.9, so between 1.6 and 0.8
        // radians are missing. It stays clear of the jump in atan2 at pi, so a plain range test is
        // enough.
        if (a > 0.3f + float(seed % 3) * 0.4f && a < 1.9f)
            return hex(0xb89060);
        for (int i = 0; i < 9; ++i) {
            // Steps of 2.4 radians, close to the golden angle, spread the nine slices round the
            // ring without two of them landing on the same spot.
            const float px = 0.5f + 0.25f * std::cos(float(i) * 2.4f), py = 0.5f + 0.25f * std::sin(float(i) * 2.4f);
            if ((p.x - px) * (p.x - px) + (p.y - py) * (p.y - py) < 0.003f)
                return hex(0xa02818);
        }
        return hex(0xf0c050);
    };
    pizza.gloss = 0.2f;
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    // The box's own axes after the turn, both 0.36 long, which leaves a margin of 0.02 inside the
    // 0.4 box.
    const Vec3 u{cy * 0.36f, 0, -sy * 0.36f}, v{sy * 0.36f, 0, cy * 0.36f};
    // The pizza lies at 0.047, just over the cardboard's 0.045, so the two don't share a plane. As
    // with the floor, the z-like edge comes first to make the quad face up.
    scene.quad(c + Vec3{0, 0.047f, 0} - u * 0.5f - v * 0.5f, v, u, scene.addMaterial(pizza), true);
    // The lid, standing up at the back.
    scene.turnedBox(c + Vec3{sy * 0.205f, 0.2f, cy * 0.205f}, {0.2f, 0.2f, 0.008f}, yaw, cardboard);
}

// Lays loose cables over a rectangle of floor. It draws from the shared generator, ten times for
// each cable, so the order of the calls and their counts affect whatever is drawn from it later.
void PhotoBuilder::cables(float x0, float x1, float z0, float z1, int count)
{
    static const Rgb colours[] = {hex(0x101010), hex(0x1a1a1a), hex(0xd8d8d0), hex(0x202020), hex(0x3050a0),
                                  hex(0xd0c060), hex(0x151515), hex(0xb02020)};
    for (int i = 0; i < count; ++i) {
        const Vec3 a{random.range(x0, x1), 0.0f, random.range(z0, z1)};
        const Vec3 b{random.range(x0, x1), 0.0f, random.range(z0, z1)};
        // The two control points lie in the same rectangle as the ends. A Bézier curve never
        // leaves the hull of its four points, so the cable stays inside as well.
        const Vec3 c1{random.range(x0, x1), 0.0f, random.range(z0, z1)};
        const Vec3 c2{random.range(x0, x1), 0.0f, random.range(z0, z1)};
        const float thickness = random.range(0.004f, 0.008f);
        const int m = matte(colours[random.below(8)], 0.35f);
        Vec3 previous = a;
        for (int k = 1; k <= 16; ++k) {
            const float t = float(k) / 16.0f, u = 1.0f - t;
            Vec3 p = a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t);
            // Replaces the curve's height. The thickness is the capsule's radius, so a cable
            // lifted by that much rests on the floor, and the sine adds up to 0.01 of waviness,
            // shifted from one cable to the next by i.
            p.y = thickness + 0.01f * std::abs(std::sin(t * 9.0f + float(i)));
            scene.capsule(previous, p, thickness, m);
            previous = p;
        }
    }
}

} // namespace Morvu::assets
