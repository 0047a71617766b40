/*
 * Paints one photo of the party hall from a Shot, whose kind, hour, angle and seed decide the
 * camera, the light and who is where. PhotoBuilder picks camera and lighting in its constructor;
 * develop then fills one Scene with the room, screen, stage, featured people, table rows and
 * crowd, renders it and applies the finishing passes. featured has to run before buildRows and
 * crowd, since it fills the seat lists they test against. People and cables go to the scene as
 * callbacks that paint later, so the builder must stay in place until the render is done.
 */
#include "tools/assets/photos/PhotoPainter.h"

#include "tools/assets/paint/Effects.h"
#include "tools/assets/paint/People.h"
#include "tools/assets/paint/Random.h"
#include "tools/assets/paint/Raster.h"
#include "tools/assets/photos/Scene3D.h"
#include "tools/assets/portraits/PortraitPainter.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets {

using namespace paint;

namespace {

constexpr float Pi = 3.14159265f;

// --- the hall's measures (metres) ---------------------------------------------------
constexpr float HallLeft = -12.0f, HallRight = 12.0f;
// x runs across the hall, y up and z from the back wall towards the big screen, which hangs just
// in front of HallFront.
constexpr float HallBack = -2.0f, HallFront = 36.0f;
constexpr float HallHeight = 7.0f;
// Row middles fall at z = 5, 9.5, 14, 18.5, 23 and 27.5. With tables 1.6 m deep that leaves 2.9 m
// between neighbouring rows for chairs and a walkway.
constexpr float FirstRow = 5.0f, RowSpacing = 4.5f;
constexpr int RowCount = 6;
constexpr float TableTop = 0.75f, TableHalfDepth = 0.8f;
constexpr float SeatOffset = 1.05f; // from the row's middle to a sitter's head
// Heights of the head's centre above the floor. person turns them into painter units to find the
// seat, hips and feet: a standing figure reaches 1.62 * 250 = 405 units below its head.
constexpr float SeatedHead = 1.22f, StandingHead = 1.62f;
constexpr float UnitsPerMetre = 250.0f; // person painter units
constexpr float StageTop = 0.8f, StageFront = 32.0f;

float rowZ(int row) { return FirstRow + RowSpacing * float(row); }

Surface matte(Rgb albedo) { return Surface{albedo, {}, nullptr, true, 0.0f}; }
Surface glowing(Rgb emission) { return Surface{{}, emission, nullptr, true, 0.0f}; }

// Draws the look of a guest who is not an attendee. The result depends on the order of the draws,
// so a new one in the middle changes everything after it, including what the caller takes from the
// same stream.
Look randomLook(Random& random)
{
    static const Rgb skins[] = {hex(0xf3d2bc), hex(0xeebf9c), hex(0xd9a27a), hex(0xc28660),
                                hex(0xa0673f), hex(0x7a4a2e), hex(0xf6dcc8), hex(0xe0b08a)};
    static const Rgb hairs[] = {hex(0x1c1412), hex(0x3b2518), hex(0x5a3a22), hex(0x8a5a2b),
                                hex(0xc89a50), hex(0x2a2020), hex(0x9a4a28), hex(0x6a6a70)};
    static const Rgb clothes[] = {hex(0x2a2a30), hex(0x3d5a8a), hex(0x8a2a2a), hex(0x2e6b4a), hex(0x6c7a89),
                                  hex(0xd8d8d0), hex(0x1f1f24), hex(0x7b4fa0), hex(0xc0802a), hex(0x305050)};
    static const HairStyle styles[] = {HairStyle::Short, HairStyle::Short, HairStyle::Long, HairStyle::Bob,
                                       HairStyle::Curly, HairStyle::Ponytail, HairStyle::SidePart,
                                       HairStyle::Bald, HairStyle::Spiky, HairStyle::Short};
    Look look{};
    // The argument of below has to match the length of its table: 8 skins, 8 hair colours, 10
    // styles and 10 clothes colours. Short is listed three times and so comes up in 30% of draws.
    look.skin = skins[random.below(8)];
    look.hair = hairs[random.below(8)];
    look.hairStyle = styles[random.below(10)];
    look.eyes = hex(0x3a2616);
    look.glasses = random.chance(0.25f) ? (random.chance(0.5f) ? Glasses::Round : Glasses::Square) : Glasses::None;
    look.beard = random.chance(0.2f) ? Beard::Full : (random.chance(0.15f) ? Beard::Stubble : Beard::None);
    // A number is cast to the enum, so the 5 has to follow the count of Top values, as the 4 below
    // follows Mouth.
    look.top = Top(random.below(5));
    look.clothes = clothes[random.below(10)];
    look.mouth = Mouth(random.below(4));
    look.lashes = random.chance(0.3f);
    look.headphones = random.chance(0.15f);
    return look;
}

// The defaults describe a seated person facing the camera with lowered arms; callers change what
// differs. front is relative to the camera, not to the hall.
struct PersonPose {
    bool front = true;
    bool seated = true;
    bool armUp = false;
    bool bothArmsUp = false;
    float tilt = 0.0f; // radians, leaning the whole figure
    bool shouldersOnly = false; // head and shoulders only (the rest is covered)
    Prop prop = Prop::None;     // held in the raised hand
};

// A golden cup held up from below at hand (painter units).
void paintTrophy(Canvas& figure, Vec2 hand)
{
    const Rgb gold = hex(0xe8b830);
    // Both ends share y = 0, so the colour changes with x alone: light at hand.x - 22, halfway at
    // the hand, dark at hand.x + 22. Foot, stem and bowl thus shine as one piece of metal.
    const LinearGradient metal{{hand.x - 22, 0}, {hand.x + 22, 0}, hex(0xfff0a0), hex(0x9a6a10)};
    fillShaded(figure, Path(roundRect(hand.x - 16, hand.y + 2, 32, 8, 2)), metal);
    fillShaded(figure, Path(rect(hand.x - 4, hand.y - 18, 8, 22)), metal);
    fillShaded(figure, Path(smoothClosed({{hand.x - 24, hand.y - 62}, {hand.x + 24, hand.y - 62}, {hand.x + 20, hand.y - 36},
                                          {hand.x, hand.y - 18}, {hand.x - 20, hand.y - 36}},
                                         8)),
               metal);
    for (float side : {-1.0f, 1.0f})
        fill(figure, stroke(smoothOpen({{hand.x + side * 21, hand.y - 56}, {hand.x + side * 33, hand.y - 50}, {hand.x + side * 20, hand.y - 38}}), 4.0f),
             gold * 0.9f);
    fill(figure, Path(ellipse({hand.x - 10, hand.y - 50}, 4, 9)), Rgb{1, 1, 1}, 0.6f);
}

// Builds a single photo. One random stream serves the camera, the featured people, the crowd and
// the grain in the order those steps run, so an extra draw early on alters what follows; seats
// have streams of their own. develop adds to scene without emptying it, so a second call would
// place everything twice.
class PhotoBuilder {
public:
    explicit PhotoBuilder(const Shot& shot);
    Canvas develop();

private:
    Camera chooseCamera();
    void chooseLighting();
    void buildRoom();
    void buildBigScreen();
    void buildStage();
    void buildRows(float keepClear);
    void buildSeat(int row, float x, bool sideA, float keepClear);
    void person(const Look& look, uint32_t seed, Vec3 head, const PersonPose& pose);
    void crowd(float z0, float z1, float x0, float x1, int count, bool facingScreen);
    void featured();
    void pizzaBox(Vec3 centre, bool open);
    void cables(float x0, float x1, float z0, float z1, int count);
    void dateStamp(Canvas& canvas);
    // Flash strength: set for the distance of the shot's subject, as an
    // automatic flash does.
    int rowOfShot() const { return int(shot.seed % 4u); }
    // Distance from the middle aisle of the first subject's seat (seats sit
    // at half metres: 1.5, 2.5, ...).
    float rowSubjectX() const { return 3.5f + float(int(std::abs(shot.angle) * 4.0f)); }
    float flashPower() const
    {
        // Near subjects need less light: the cables on the floor get 2.2, a sleeper 4. The default
        // of 5 goes to Group, the one other kind for which chooseLighting turns the flash on.
        switch (shot.kind) {
        case ShotKind::Cables: return 2.2f;
        case ShotKind::Desk: return 1.6f;
        case ShotKind::Sleeping: return 4.0f;
        case ShotKind::Row: return 3.0f;
        default: return 5.0f;
        }
    }

    // The order of these members matters, as they are initialised in it: chooseCamera, called for
    // camera, already reads shot and draws from random, and scene takes the finished camera.
    Shot shot;
    Random random;
    Camera camera;
    Scene scene;
    float screenBrightness = 1.0f;
    float occupancy = 0.8f;
    bool flash = false;
    bool lampsOn = false;
    // Seats kept for the people in the picture (no one else sits there), and
    // seats cleared completely so that nothing stands in the way.
    std::vector<Vec3> reserved;
    // A seat within about 0.55 m of a point in this list is left out whole, with its chair and
    // everything on its part of the table.
    std::vector<Vec3> cleared;
};

// scene starts with an empty Lighting because the member needs a value at once; chooseLighting
// puts the real one in its place.
PhotoBuilder::PhotoBuilder(const Shot& s)
    : shot(s), random(s.seed), camera(chooseCamera()), scene(camera, Lighting{}, PhotoWidth, PhotoHeight)
{
    chooseLighting();
}

// Returns the viewpoint for the kind of shot. After the position come the turn (positive towards
// +x), the tip (negative is down), the roll and the focal length in pixels. featured places
// several of its groups relative to camera.eye, so moving a camera can move people and cables as
// well.
Camera PhotoBuilder::chooseCamera()
{
    const float a = shot.angle;
    // jitter and roll are drawn for each kind, used or not, so the stream stands at the same place
    // whichever case follows.
    const float jitter = random.range(-0.02f, 0.02f);
    const float roll = random.range(-0.03f, 0.03f);
    switch (shot.kind) {
    case ShotKind::Group:
        return Camera({a * 3.0f, 1.55f, 0.2f}, a * -0.12f + jitter, -0.04f, roll, 520.0f, PhotoWidth, PhotoHeight);
    case ShotKind::Hall:
        return Camera({a * 8.5f, 4.6f, -1.6f}, -a * 0.32f + jitter, -0.30f, roll * 0.5f, 400.0f, PhotoWidth, PhotoHeight);
    case ShotKind::Row: {
        const float z = rowZ(rowOfShot());
        const float side = a < 0.0f ? -1.0f : 1.0f;
        switch (shot.rowView) {
        case RowView::Walkway: {
            // From the end of a walkway, turned a little towards the seats.
            const float turn = 0.22f + std::abs(a) * 0.2f;
            // seed % 4 has already chosen the row, so seed / 4 picks the place: 10.6, 8.1 or 5.6 m
            // from the middle, all short of the side wall at 12.
            const float x = side * (10.6f - float((shot.seed / 4u) % 3u) * 2.5f);
            // Half a row spacing past the table's middle is the centre of the walkway. A turn of
            // more than a quarter circle points the lens along it and slightly back to the row,
            // where featured seats the people.
            return Camera({x, 1.55f + std::abs(a) * 0.3f, z + RowSpacing * 0.5f}, -side * (Pi * 0.5f + turn),
                          -0.22f - std::abs(a) * 0.1f, roll, 430.0f, PhotoWidth, PhotoHeight);
        }
        case RowView::FromAisle:
            // Standing on a chair in the middle aisle, looking down a walkway.
            return Camera({side * 1.3f, 2.15f, z + RowSpacing * 0.5f + 0.3f}, side * (Pi * 0.5f + 0.3f), -0.4f, roll,
                          400.0f, PhotoWidth, PhotoHeight);
        case RowView::AcrossTable:
        default:
            // Centres the lens on the people, who sit one metre apart: three of them at 3.5, 4.5
            // and 5.5 put it at 4.5. It stands 1.55 m before the table's middle and the heads are
            // 1.05 m behind it, so they are 2.6 m away.
            return Camera({side * (rowSubjectX() + 0.5f * float(shot.people.size() - 1)), 1.62f, z - 1.55f},
                          side * -0.05f + jitter, -0.1f, roll, 540.0f, PhotoWidth, PhotoHeight);
        }
    }
    case ShotKind::BigScreen:
        return Camera({a * 2.5f, 1.75f, 25.6f}, -a * 0.08f + jitter, 0.09f, roll, 470.0f, PhotoWidth, PhotoHeight);
    case ShotKind::Stage:
        return Camera({a * 1.5f, 1.8f, 28.9f}, -a * 0.08f + jitter, 0.1f, roll, 500.0f, PhotoWidth, PhotoHeight);
    case ShotKind::Desk:
        if (shot.desk == DeskThing::Code)
            return Camera({2.35f, 1.5f, rowZ(1) - 2.3f}, -0.25f, -0.2f, roll, 520.0f, PhotoWidth, PhotoHeight);
        return Camera({1.85f + a * 0.3f, 1.62f, rowZ(1) - 1.7f}, -0.08f, -0.2f, roll, 470.0f, PhotoWidth, PhotoHeight);
    case ShotKind::Cables:
        if (a < 0.0f) // along the floor, towards the tables of the next row
            return Camera({-4.0f, 1.1f, rowZ(2) + 1.5f}, 0.5f, -0.45f, roll, 430.0f, PhotoWidth, PhotoHeight);
        return Camera({3.0f + a, 1.35f, rowZ(2) + 1.55f}, 0.25f * a, -0.92f, roll, 430.0f, PhotoWidth, PhotoHeight);
    case ShotKind::Sleeping:
    default:
        // featured tells the two sleeping scenes apart by the sign of camera.eye.x, 2.5 here and
        // -8.7 below, so these positions must stay on their sides of zero.
        if (a > 0.0f) // at a table
            return Camera({2.5f, 1.45f, rowZ(1) - 2.3f}, 0.0f, -0.3f, roll, 540.0f, PhotoWidth, PhotoHeight);
        return Camera({-8.7f, 1.6f, 1.85f}, -2.62f, -0.74f, roll, 470.0f, PhotoWidth, PhotoHeight);
    }
}

// Sets the mood from the hour, decides on the flash and replaces scene with one that has this
// lighting. The replacement drops whatever the scene held, so lights and geometry have to be added
// after it.
void PhotoBuilder::chooseLighting()
{
    Rgb ambient, haze;
    float hazeDensity = 0.0f;
    switch (shot.hour) {
    case Hour::Evening:
        ambient = hex(0x6a6258) * 0.55f;
        haze = hex(0x3a3530);
        hazeDensity = 0.012f;
        // occupancy works twice in buildSeat: 0.55 means that a place has a machine with a chance
        // of 0.7 and then a guest with 0.55, so about 39% of ordinary seats are filled.
        occupancy = 0.55f;
        screenBrightness = 0.75f;
        lampsOn = true;
        break;
    case Hour::Night:
        ambient = hex(0x1a2038) * 0.35f;
        haze = hex(0x0c1020);
        hazeDensity = 0.03f;
        occupancy = 0.88f;
        screenBrightness = 1.0f;
        break;
    case Hour::Late:
        ambient = hex(0x101428) * 0.3f;
        haze = hex(0x080a14);
        hazeDensity = 0.035f;
        occupancy = 0.6f;
        screenBrightness = 1.0f;
        break;
    case Hour::Dawn:
        ambient = hex(0x7088b0) * 0.32f;
        haze = hex(0x506080);
        hazeDensity = 0.02f;
        occupancy = 0.45f;
        screenBrightness = 0.8f;
        break;
    }
    // Two exceptions have light of their own: the Lights desk with its glowing tower, and rows in
    // the evening, when the ceiling lamps are on.
    flash = shot.kind == ShotKind::Group || (shot.kind == ShotKind::Desk && shot.desk != DeskThing::Lights) ||
            shot.kind == ShotKind::Sleeping ||
            shot.kind == ShotKind::Cables || (shot.kind == ShotKind::Row && shot.hour != Hour::Evening);
    Lighting lighting{ambient, haze, hazeDensity, {}};
    scene = Scene(camera, lighting, PhotoWidth, PhotoHeight);
    if (flash) {
        // The flash sits a little above the lens.
        scene.addLight({camera.eye + camera.up * 0.08f, hex(0xfff4e8) * flashPower(), 14.0f, true});
    }
    if (lampsOn) {
        // Twelve lamps, at x = -8, 0, 8 and z = 4, 12, 20, 28. buildRoom walks the same grid to
        // draw the lamp panels; change both loops together, or light will come from bare ceiling.
        for (float x = -8.0f; x <= 8.0f; x += 8.0f)
            for (float z = 4.0f; z < HallFront; z += 8.0f)
                scene.addLight({{x, HallHeight - 0.6f, z}, hex(0xfff0d8) * 7.0f, 14.0f, true});
    }
    if (shot.hour == Hour::Dawn) {
        // Bluish lights just inside the side walls stand for daylight through the windows, which
        // buildRoom sets out with the same 6 m step.
        for (float z = 2.0f; z < HallFront; z += 6.0f) {
            scene.addLight({{HallLeft + 1.5f, 5.0f, z}, hex(0xb0c8f0) * 7.0f, 11.0f});
            scene.addLight({{HallRight - 1.5f, 5.0f, z}, hex(0xb0c8f0) * 7.0f, 11.0f});
        }
    }
}

// Adds the hall's shell with its markings, windows, banners and lamp panels. It takes nothing from
// random; the banners get their variety from shot.seed, so changes here do not shift the draws for
// the people.
void PhotoBuilder::buildRoom()
{
    // Floor: a sports hall's wooden floor, in overlapping tiles so that each
    // tile only looks at the lights near it.
    Surface floor = matte(hex(0x8a5a34) * 0.8f);
    floor.gloss = 0.12f;
    // Eight tiles across and thirteen along. Each reaches 0.05 m past its own edges, so that no
    // gap shows between neighbours.
    const float tile = 3.0f;
    for (float x = HallLeft; x < HallRight; x += tile)
        for (float z = HallBack; z < HallFront; z += tile)
            scene.polygon({{x - 0.05f, 0, z - 0.05f}, {x + tile + 0.05f, 0, z - 0.05f},
                           {x + tile + 0.05f, 0, z + tile + 0.05f}, {x - 0.05f, 0, z + tile + 0.05f}},
                          floor, true);
    // Court lines.
    const Surface line = matte(hex(0xd8d0b0));
    // Flat things on the floor are kept apart by height: lines at 0.001, table shadows at 0.002,
    // the shadows of standing people at 0.003 and cables at 0.012.
    for (float x : {-9.0f, 9.0f})
        scene.polygon({{x - 0.04f, 0.001f, 0}, {x + 0.04f, 0.001f, 0}, {x + 0.04f, 0.001f, 34}, {x - 0.04f, 0.001f, 34}}, line, true);
    scene.polygon({{-9, 0.001f, 16.96f}, {9, 0.001f, 16.96f}, {9, 0.001f, 17.04f}, {-9, 0.001f, 17.04f}}, line, true);

    const Surface wall = matte(hex(0x9a9a94) * 0.75f);
    const Surface ceiling = matte(hex(0x505258));
    const float h = HallHeight;
    scene.polygon({{HallLeft, 0, HallBack}, {HallLeft, 0, HallFront}, {HallLeft, h, HallFront}, {HallLeft, h, HallBack}}, wall, true);
    scene.polygon({{HallRight, 0, HallBack}, {HallRight, 0, HallFront}, {HallRight, h, HallFront}, {HallRight, h, HallBack}}, wall, true);
    scene.polygon({{HallLeft, 0, HallFront}, {HallRight, 0, HallFront}, {HallRight, h, HallFront}, {HallLeft, h, HallFront}}, matte(hex(0x303038)), true);
    scene.polygon({{HallLeft, 0, HallBack}, {HallRight, 0, HallBack}, {HallRight, h, HallBack}, {HallLeft, h, HallBack}}, wall, true);
    scene.polygon({{HallLeft, h, HallBack}, {HallRight, h, HallBack}, {HallRight, h, HallFront}, {HallLeft, h, HallFront}}, ceiling, true);

    // Windows high on the side walls.
    const Rgb windowGlow = shot.hour == Hour::Dawn ? hex(0xc8daf8) * 1.6f
                           : shot.hour == Hour::Evening ? hex(0x4a5a80) * 0.5f
                                                        : hex(0x101830) * 0.4f;
    for (float z = 1.0f; z < HallFront - 3.0f; z += 6.0f) {
        scene.panel({HallLeft + 0.01f, 6.3f, z}, {0, 0, 3.2f}, {0, -1.5f, 0}, glowing(windowGlow), true);
        scene.panel({HallRight - 0.01f, 6.3f, z + 3.2f}, {0, 0, -3.2f}, {0, -1.5f, 0}, glowing(windowGlow), true);
    }
    // Group banners on the side walls.
    for (int i = 0; i < 6; ++i) {
        const float z = 3.0f + float(i) * 5.5f;
        const float side = i % 2 ? HallRight - 0.02f : HallLeft + 0.02f;
        const uint32_t seed = shot.seed + uint32_t(i);
        const Rgb c1 = Rgb{hashUnit(seed), hashUnit(seed + 9), hashUnit(seed + 17)} * 0.8f + Rgb{0.1f, 0.1f, 0.1f};
        const Rgb c2 = hex(0xf0f0e8);
        Surface banner = matte(c1);
        banner.pictureGlows = false;
        banner.picture = [c1, c2, seed](float u, float v) {
            const float stripe = std::sin((u * 3.0f + v) * 6.0f + float(seed % 5));
            // Halving the v offset makes the disc about round on a banner much longer than high:
            // on one 3 m long and 1.2 m high its radii are roughly 0.52 m and 0.42 m.
            const float dx = u - 0.5f, dy = (v - 0.5f) * 0.5f;
            return dx * dx + dy * dy < 0.03f ? c2 : stripe > 0.6f ? c1 * 0.6f : c1;
        };
        const float length = 3.0f + hashUnit(seed + 3) * 1.5f;
        // The picture should run from left to right for someone inside the hall. Facing the left
        // wall that is towards +z, facing the right wall towards -z, so there the panel starts at
        // its far end and runs back.
        if (side < 0)
            scene.panel({side, 4.3f, z}, {0, 0, length}, {0, -1.2f, 0}, banner, true);
        else
            scene.panel({side, 4.3f, z + length}, {0, 0, -length}, {0, -1.2f, 0}, banner, true);
    }
    if (lampsOn) {
        for (float x = -8.0f; x <= 8.0f; x += 8.0f)
            for (float z = 4.0f; z < HallFront; z += 8.0f)
                scene.panel({x - 0.8f, h - 0.02f, z - 0.3f}, {1.6f, 0, 0}, {0, 0, 0.6f}, glowing(hex(0xfff4e0) * 3.0f), true);
    }
}

// Hangs the picture for bigShow before the front wall and lets it light the hall. The border sits
// 0.04 m off the wall and the picture 0.05 m, so the picture lies in front and leaves 0.2 m of
// black on each side.
void PhotoBuilder::buildBigScreen()
{
    const Picture picture = bigScreenPicture(shot.bigShow, 1.5f);
    Surface screen = glowing({});
    screen.picture = picture;
    // A black border, then the picture.
    scene.panel({-4.2f, 6.5f, HallFront - 0.04f}, {8.4f, 0, 0}, {0, -4.9f, 0}, matte(hex(0x0a0a0a)), true);
    scene.panel({-4.0f, 6.3f, HallFront - 0.05f}, {8.0f, 0, 0}, {0, -4.5f, 0}, screen, true);
    // One light in the picture's mean colour does the work of the whole surface, so the tint on
    // floor and people follows the show.
    const Rgb average = averageColour(picture);
    scene.addLight({{0.0f, 4.0f, HallFront - 2.0f}, average * 18.0f, 22.0f, true});
}

// Puts up the platform, its speakers and a row of spotlights. featured stands the performers on it
// by the same StageTop and StageFront, 0.6 m behind the edge.
void PhotoBuilder::buildStage()
{
    scene.box({-6.0f, 0.0f, StageFront}, {6.0f, StageTop, HallFront - 0.1f}, matte(hex(0x34343c)));
    // A strip of blue light along the stage's front edge.
    scene.panel({-6.0f, StageTop - 0.02f, StageFront - 0.005f}, {12.0f, 0, 0}, {0, -0.05f, 0}, glowing(hex(0x3060ff) * 2.2f), false, true);
    // Speaker stacks.
    for (float x : {-5.4f, 4.6f}) {
        scene.box({x, StageTop, StageFront + 0.3f}, {x + 0.8f, StageTop + 1.6f, StageFront + 1.0f}, matte(hex(0x141416)));
        Surface grille = matte(hex(0x222226));
        grille.pictureGlows = false;
        grille.picture = [](float u, float v) {
            // fmod folds v into two halves, so one formula draws two dark patches, centred at v =
            // 0.25 and 0.75.
            const float dx = u - 0.5f, dy = std::fmod(v, 0.5f) - 0.25f;
            return dx * dx + dy * dy < 0.05f ? hex(0x0a0a0c) : hex(0x2a2a2e);
        };
        scene.panel({x + 0.05f, StageTop + 1.55f, StageFront + 0.29f}, {0.7f, 0, 0}, {0, -1.5f, 0}, grille, false, true);
    }
    // A truss of coloured spotlights.
    for (int i = 0; i < 6; ++i) {
        const float x = -5.0f + float(i) * 2.0f;
        const Rgb colour = i % 3 == 0 ? hex(0xff4080) : i % 3 == 1 ? hex(0x40a0ff) : hex(0xffd040);
        // The visible lamp hangs at the truss before the stage edge, while its light is set 1.5 m
        // further in, above the platform.
        scene.panel({x - 0.12f, 6.6f, StageFront - 0.5f}, {0.24f, 0, 0}, {0, -0.24f, 0}, glowing(colour * 3.0f), false, true);
        scene.addLight({{x, 6.2f, StageFront + 1.0f}, colour * 6.0f, 6.0f, true});
    }
    scene.box({-6.2f, 6.7f, StageFront - 0.6f}, {6.2f, 6.85f, StageFront - 0.4f}, matte(hex(0x606068)));
}

// Sets out six rows of tables on both sides of a 2 m wide middle aisle, with ten seats along each
// long side of a half row: 240 places, of which buildSeat may leave some out. keepClear is the
// radius around the lens that stays free of seats.
void PhotoBuilder::buildRows(float keepClear)
{
    const Surface cloth = matte(hex(0xe4e2da));
    const Surface shadow = matte(hex(0x8a5a34) * 0.35f);
    for (int row = 0; row < RowCount; ++row) {
        const float z = rowZ(row);
        for (float side : {-1.0f, 1.0f}) {
            const float x0 = side < 0 ? -11.0f : 1.0f, x1 = side < 0 ? -1.0f : 11.0f;
            // Shadow on the floor under the table.
            scene.polygon({{x0 - 0.1f, 0.002f, z - 1.0f}, {x1 + 0.1f, 0.002f, z - 1.0f}, {x1 + 0.1f, 0.002f, z + 1.0f},
                           {x0 - 0.1f, 0.002f, z + 1.0f}},
                          shadow, true);
            // Five tables of 2 m per half row, with 2 cm between neighbouring cloths. The 0.1 in
            // the limit keeps rounding in x from adding a sixth.
            for (float x = x0; x < x1 - 0.1f; x += 2.0f)
                scene.box({x + 0.01f, 0.42f, z - TableHalfDepth}, {x + 1.99f, TableTop, z + TableHalfDepth}, cloth);
            for (float x = x0 + 0.5f; x < x1; x += 1.0f) {
                buildSeat(row, x, true, keepClear);
                buildSeat(row, x, false, keepClear);
            }
        }
    }
}

// Furnishes one place with monitor, keyboard, extras, chair and perhaps a guest. It returns early
// near the camera and at a cleared seat. A reserved seat gets its machine and chair but no guest,
// as featured has already added the person there.
void PhotoBuilder::buildSeat(int row, float x, bool sideA, float keepClear)
{
    const float z = rowZ(row);
    const float facing = sideA ? 1.0f : -1.0f; // the sitter looks along +z (side A) or -z
    const Vec3 head{x, SeatedHead, z - facing * SeatOffset};
    const Vec3 toCamera = camera.eye - head;
    if (dot(toCamera, toCamera) < keepClear * keepClear)
        return;
    bool taken = false;
    for (const Vec3& r : reserved) {
        const Vec3 d = r - head;
        // 0.3 is a squared distance, about 0.55 m. In a Walkway shot a person at x = 8.2 takes the
        // seat at 8.5 (0.09) and leaves the one at 7.5 (0.49) to others.
        taken = taken || dot(d, d) < 0.3f;
    }
    for (const Vec3& r : cleared) {
        const Vec3 d = r - head;
        if (dot(d, d) < 0.3f)
            return;
    }
    // Each seat has its own stream, seeded from shot, row, position and side, so leaving one out
    // changes nothing at the others. Adding 20 keeps the number positive before the unsigned
    // conversion, as x goes down to -10.5.
    Random seat(shot.seed * 131u + uint32_t(row) * 977u + uint32_t((x + 20.0f) * 10.0f) * 7u + (sideA ? 1u : 0u));
    // used means that there is a machine, occupied that a random guest sits at it as well, so some
    // machines stand alone.
    const bool used = taken || seat.chance(std::min(1.0f, occupancy + 0.15f));
    const bool occupied = !taken && used && seat.chance(occupancy);
    if (used) {
        // Monitor: a CRT box with its screen towards the seat.
        const float front = z - facing * 0.6f, back = z - facing * 0.12f;
        const Rgb caseColour = seat.chance(0.6f) ? hex(0xcfc8b4) : hex(0x2a2a2e);
        // front is the sitter's side: the smaller z on side A, the larger on side B. min and max
        // put the corners in order, so at z = 5 the box spans 4.4 to 4.88 or 5.12 to 5.6.
        scene.box({x - 0.21f, TableTop + 0.04f, std::min(front, back)}, {x + 0.21f, TableTop + 0.41f, std::max(front, back)},
                  matte(caseColour));
        scene.box({x - 0.12f, TableTop, std::min(front, back) + 0.1f}, {x + 0.12f, TableTop + 0.04f, std::max(front, back) - 0.1f},
                  matte(caseColour * 0.8f));
        const bool on = occupied || taken || seat.chance(0.5f);
        Surface screen = glowing({});
        Rgb average = hex(0x101010);
        if (on) {
            // The people of the picture have code on their screens, other places a random show.
            // below stays under Count, so that value itself is never chosen.
            const MonitorShow show = taken ? MonitorShow::Code : MonitorShow(seat.below(int(MonitorShow::Count)));
            const Picture picture = monitorPicture(show, uint32_t(seat.next() & 0xffff), screenBrightness);
            screen.picture = picture;
            average = averageColour(picture);
        } else {
            screen = matte(hex(0x182020));
            screen.gloss = 0.6f;
        }
        const float faceZ = front - facing * 0.004f;
        // From side B left and right are swapped, so there the panel starts at the larger x and
        // runs back; otherwise its picture would be mirrored.
        if (sideA)
            scene.panel({x - 0.17f, TableTop + 0.37f, faceZ}, {0.34f, 0, 0}, {0, -0.27f, 0}, screen, false, true);
        else
            scene.panel({x + 0.17f, TableTop + 0.37f, faceZ}, {-0.34f, 0, 0}, {0, -0.27f, 0}, screen, false, true);
        if (on)
            scene.addLight({{x, TableTop + 0.25f, front - facing * 0.35f}, average * 0.9f, 1.9f});
        // Keyboard, and maybe a can or a tower.
        const float kz = z - facing * 0.68f;
        scene.box({x - 0.22f, TableTop, kz - 0.07f}, {x + 0.22f, TableTop + 0.025f, kz + 0.07f}, matte(caseColour * 0.9f));
        if (seat.chance(0.5f)) {
            const float cx = x + seat.range(0.26f, 0.4f);
            const Rgb can = seat.chance(0.5f) ? hex(0xc01818) : seat.chance(0.5f) ? hex(0x18a040) : hex(0x2050c0);
            scene.box({cx, TableTop, kz - 0.03f}, {cx + 0.066f, TableTop + 0.12f, kz + 0.036f}, matte(can));
        }
        if (seat.chance(0.35f)) {
            // The tower fills x - 0.48 to x - 0.29, between the edge of this place at x - 0.5 and
            // the monitor, which begins at x - 0.21.
            const float tx = x - 0.48f;
            scene.box({tx, TableTop, std::min(front, back)}, {tx + 0.19f, TableTop + 0.42f, std::max(front, back)}, matte(caseColour));
            if (seat.chance(0.6f))
                scene.panel({tx + 0.04f, TableTop + 0.36f, front - facing * 0.003f}, {0.03f, 0, 0}, {0, -0.02f, 0},
                            glowing(hex(0x30ff60) * 3.0f), false);
        }
    }
    // The chair.
    const float chairZ = z - facing * (SeatOffset + 0.18f);
    const Rgb chair = hex(0x283040);
    scene.box({x - 0.22f, 0.42f, head.z - 0.2f}, {x + 0.22f, 0.47f, head.z + 0.2f}, matte(chair));
    scene.box({x - 0.22f, 0.47f, std::min(chairZ, chairZ - facing * 0.04f)}, {x + 0.22f, 0.95f, std::max(chairZ, chairZ - facing * 0.04f)},
              matte(chair));
    if (occupied) {
        Look look = randomLook(seat);
        PersonPose pose;
        // Positive when the camera is on the side the guest faces. A guest on side A at z = 3.95
        // with the camera at z = 0.2 gives -3.75 and is shown from behind.
        pose.front = dot(camera.eye - head, Vec3{0, 0, facing}) > 0.0f;
        pose.tilt = seat.range(-0.08f, 0.08f);
        person(look, uint32_t(seat.next()), head + Vec3{seat.range(-0.06f, 0.06f), seat.range(-0.05f, 0.04f), 0}, pose);
    }
}

// Works out where a figure lands in the picture, then queues a callback that paints it as a flat
// cutout at the head's depth. The callback paints legs, arms and body in painter units on a small
// transparent canvas, then copies that over pixel by pixel with the hall's light on it. People too
// near the lens or outside the picture are dropped at once.
void PhotoBuilder::person(const Look& look, uint32_t seed, Vec3 head, const PersonPose& pose)
{
    const Vec3 h = camera.toCamera(head);
    if (h.z < 0.3f)
        return;
    const Vec2 at = camera.project(h);
    // Pixels per painter unit: with focal 540 at 2.6 m it is 540 / 2.6 / 250 = 0.83.
    const float scale = camera.focal / h.z / UnitsPerMetre;
    const float headHeight = pose.seated ? SeatedHead : StandingHead;
    // Units from the head's centre down to the seat (or the hips).
    const float bodyEnd = pose.shouldersOnly ? PersonHeadY + 70.0f
                                      : PersonHeadY + (headHeight - (pose.seated ? 0.45f : 0.95f)) * UnitsPerMetre;
    const float floorY = PersonHeadY + headHeight * UnitsPerMetre;
    const float bottom = pose.seated ? bodyEnd + 10.0f : floorY + 10.0f;
    // Pixel box of the figure.
    const float reach = pose.tilt == 0.0f ? 100.0f : 100.0f + std::abs(pose.tilt) * (bottom - PersonHeadY);
    // The figure turns about its head, so a lean swings the lower end sideways by about the angle
    // times the length. Seated at tilt 0.15 that is 0.15 * 202.5, and reach grows from 100 to
    // about 130 units. Too small a box would cut the figure off.
    const float left = at.x - reach * scale, right = at.x + reach * scale;
    const float top = at.y - std::max(90.0f, reach - 10.0f) * scale, lower = at.y + (bottom - PersonHeadY + 20.0f) * scale;
    if (right < 0 || left > float(PhotoWidth) || lower < 0 || top > float(PhotoHeight))
        return;
    // The height test keeps this to people on the floor. On the stage a head is at 2.42 m, above
    // the limit of 1.92, and a shadow at floor level would lie under the platform.
    if (!pose.seated && head.y < StandingHead + 0.3f) {
        // A soft contact shadow on the floor grounds a standing figure.
        std::vector<Vec3> shadow;
        for (int i = 0; i < 16; ++i) {
            const float t = float(i) / 16.0f * 2.0f * Pi;
            shadow.push_back({head.x + std::cos(t) * 0.3f, 0.003f, head.z + 0.05f + std::sin(t) * 0.2f});
        }
        scene.polygon(shadow, matte(hex(0x8a5a34) * 0.45f), true);
    }
    // The callback runs during render, after this function has returned. It copies the locals it
    // uses, but scene and camera go in as pointers into the builder, which must not be moved or
    // destroyed before then.
    const Scene* s = &scene;
    const Camera* cam = &camera;
    scene.cutout(h.z, [=](Canvas& canvas) {
        const int x0 = std::max(0, int(left)), x1 = std::min(canvas.width(), int(right) + 1);
        const int y0 = std::max(0, int(top)), y1 = std::min(canvas.height(), int(lower) + 1);
        if (x0 >= x1 || y0 >= y1)
            return;
        Canvas figure = Canvas::transparent(x1 - x0, y1 - y0);
        // Local (PersonHeadX, PersonHeadY) lands on the projected head.
        const float c = std::cos(pose.tilt), sn = std::sin(pose.tilt);
        // Solves for the shift that puts the turned and scaled head point on at, measured from the
        // box's corner. Without a tilt it is at.x - x0 - PersonHeadX * scale.
        const float ox = at.x - float(x0) - (PersonHeadX * c - PersonHeadY * sn) * scale;
        const float oy = at.y - float(y0) - (PersonHeadX * sn + PersonHeadY * c) * scale;
        figure.setTransform(scale, ox, oy, pose.tilt);
        const Rgb trousers = hex(0x2a3450);
        // Legs and shoes go first. The trousers start 30 units above bodyEnd, so that the body
        // painted later overlaps the join.
        if (!pose.seated) {
            for (float side : {-1.0f, 1.0f}) {
                const float lx = PersonHeadX + side * 13.0f;
                fill(figure, Path(roundRect(lx - 14.0f, bodyEnd - 30.0f, 28.0f, floorY - bodyEnd + 20.0f, 10.0f)), trousers);
                fill(figure, Path(ellipse({lx + side * 4.0f, floorY - 6.0f}, 19.0f, 9.0f)), hex(0x18181a));
            }
        }
        PersonView view;
        view.fromBehind = !pose.front;
        view.bodyEnd = bodyEnd;
        for (int arm = 0; arm < 2; ++arm) {
            const bool up = arm == 0 ? pose.armUp || pose.bothArmsUp : pose.bothArmsUp;
            // Raised arms go behind the body; hanging ones are painted over it below.
            if (!up || !pose.front)
                continue;
            const float side = arm == 0 ? 1.0f : -1.0f;
            const Vec2 shoulder{PersonHeadX + side * 38.0f, PersonHeadY + 52.0f};
            const Vec2 elbow{PersonHeadX + side * 70.0f, PersonHeadY + 10.0f};
            const Vec2 hand{PersonHeadX + side * 66.0f, PersonHeadY - 50.0f};
            fill(figure, taperedStroke({shoulder, elbow, hand}, 30.0f, 20.0f), look.clothes * 0.9f);
            // Painted between sleeve and hand, so that the hand closes over the trophy's foot.
            if (arm == 0 && pose.prop == Prop::Trophy)
                paintTrophy(figure, hand + Vec2{0, -14});
            fill(figure, Path(ellipse(hand + Vec2{0, -8}, 11.0f, 14.0f)), look.skin);
        }
        paintPerson(figure, look, seed, view);
        // This arm goes over the body, as it bends across the chest. The hand comes last and
        // covers the lower part of the microphone.
        if (pose.prop == Prop::Microphone && pose.front) {
            // Arm bent up, the microphone at the chin.
            const Vec2 shoulder{PersonHeadX + 40.0f, PersonHeadY + 58.0f};
            const Vec2 elbow{PersonHeadX + 58.0f, PersonHeadY + 118.0f};
            const Vec2 hand{PersonHeadX + 22.0f, PersonHeadY + 60.0f};
            fill(figure, taperedStroke({shoulder, elbow, hand}, 26.0f, 20.0f), look.clothes * 0.85f);
            fill(figure, taperedStroke({hand + Vec2{0, 6}, hand + Vec2{-8, -22}}, 7.0f, 9.0f), hex(0x202024));
            fill(figure, Path(circle(hand + Vec2{-9, -28}, 8.0f)), hex(0x404048));
            fill(figure, Path(circle(hand + Vec2{-11, -31}, 3.0f)), Rgb{1, 1, 1}, 0.35f);
            fill(figure, Path(ellipse(hand, 10.0f, 12.0f)), look.skin);
        }
        if (!pose.seated) {
            for (int arm = 0; arm < 2; ++arm) {
                // The microphone counts as a raised arm here: that arm is already painted and
                // would otherwise hang down as well.
                const bool up = arm == 0 ? pose.armUp || pose.bothArmsUp || pose.prop == Prop::Microphone : pose.bothArmsUp;
                if (up && pose.front)
                    continue;
                const float side = (arm == 0 ? 1.0f : -1.0f) * (pose.front ? 1.0f : -1.0f);
                const Vec2 shoulder{PersonHeadX + side * 42.0f, PersonHeadY + 60.0f};
                const Vec2 elbow{PersonHeadX + side * 50.0f, PersonHeadY + 120.0f};
                const Vec2 hand{PersonHeadX + side * 47.0f, bodyEnd + 2.0f};
                fill(figure, taperedStroke({shoulder, elbow, hand}, 24.0f, 18.0f), look.clothes * 0.82f);
                fill(figure, stroke({shoulder + Vec2{-side * 9.0f, 8.0f}, elbow + Vec2{-side * 9.0f, 0.0f}}, 1.5f), look.clothes * 0.6f, 0.6f);
                fill(figure, Path(ellipse(hand + Vec2{0, 10}, 9.0f, 12.0f)), look.skin * 0.92f);
            }
        }
        // Lay the figure in, lit where it stands.
        const std::vector<int> near = s->lightsNear(cam->unproject(float(x0), float(y1), h.z) - Vec3{0, 0, 0.3f},
                                                    cam->unproject(float(x1), float(y0), h.z) + Vec3{0, 0, 0.3f});
        // A cutout has no relief, so the figure is lit as a flat board that faces -z, towards the
        // back of the hall.
        const Vec3 normal{0.0f, 0.0f, -1.0f};
        for (int y = 0; y < figure.height(); ++y) {
            for (int x = 0; x < figure.width(); ++x) {
                const float alpha = figure.alphaAt(x, y);
                if (alpha < 0.003f)
                    continue;
                // The figure's colours are stored multiplied by their alpha. Dividing gives back
                // the plain paint: 0.4 at alpha 0.5 becomes 0.8. The test above keeps the divisor
                // away from zero.
                const Rgb albedo = figure.at(x, y) * (1.0f / alpha);
                const Vec3 point = cam->unproject(float(x0 + x) + 0.5f, float(y0 + y) + 0.5f, h.z);
                canvas.blend(x0 + x, y0 + y, s->shade(albedo, point, normal, near), std::min(alpha, 1.0f));
            }
        }
    });
}

// Scatters up to count standing people over a strip of floor. A spot within about 0.63 m of a
// reserved one is given up, not tried again, so fewer may appear. Members of the crowd are not
// checked against each other and can overlap.
void PhotoBuilder::crowd(float z0, float z1, float x0, float x1, int count, bool facingScreen)
{
    for (int i = 0; i < count; ++i) {
        const Vec3 head{random.range(x0, x1), StandingHead + random.range(-0.12f, 0.1f), random.range(z0, z1)};
        bool clear = true;
        for (const Vec3& r : reserved) {
            const Vec3 d = r - head;
            clear = clear && dot(d, d) > 0.4f;
        }
        if (!clear)
            continue;
        Look look = randomLook(random);
        PersonPose pose;
        pose.seated = false;
        pose.front = !facingScreen;
        pose.tilt = random.range(-0.06f, 0.06f);
        pose.armUp = facingScreen && random.chance(0.12f);
        person(look, uint32_t(random.next()), head, pose);
    }
}

void PhotoBuilder::pizzaBox(Vec3 c, bool open)
{
    const Surface cardboard = matte(hex(0xc8a070));
    scene.box(c - Vec3{0.2f, 0, 0.2f}, c + Vec3{0.2f, 0.045f, 0.2f}, cardboard);
    if (!open)
        return;
    Surface pizza = matte(hex(0xe0a040));
    pizza.pictureGlows = false;
    // Taken from the position, so that boxes can differ. c.x must not be negative, as such a float
    // has no defined conversion to unsigned; callers pass 1.45 to 2.9.
    const uint32_t seed = uint32_t(c.x * 100.0f);
    pizza.picture = [seed](float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 0.46f)
            return hex(0xc8a070);
        if (r > 0.4f)
            return hex(0xc88a40);
        // Eaten slices leave the box showing.
        const float a = std::atan2(dy, dx);
        // The gap begins at 0.3, 0.7 or 1.1 radians, depending on seed, and ends at 1.9. It is
        // tested before the toppings, so none of them lies on bare cardboard.
        if (a > 0.3f + float(seed % 3) * 0.4f && a < 1.9f)
            return hex(0xb89060);
        for (int i = 0; i < 9; ++i) {
            const float px = 0.5f + 0.25f * std::cos(float(i) * 2.4f), py = 0.5f + 0.25f * std::sin(float(i) * 2.4f);
            if ((u - px) * (u - px) + (v - py) * (v - py) < 0.003f)
                return hex(0xa02818);
        }
        return hex(0xf0c050);
    };
    scene.panel({c.x - 0.18f, c.y + 0.047f, c.z - 0.18f}, {0.36f, 0, 0}, {0, 0, 0.36f}, pizza, false);
    // The lid, standing up at the back.
    scene.box({c.x - 0.2f, c.y, c.z + 0.2f}, {c.x + 0.2f, c.y + 0.4f, c.z + 0.215f}, cardboard);
}

// Lays count cables as cubic curves between random points on the floor. Such a curve stays within
// the hull of its four points, so no cable leaves the given rectangle. Each one is a single cutout
// and has one depth, the mean over its points.
void PhotoBuilder::cables(float x0, float x1, float z0, float z1, int count)
{
    static const Rgb colours[] = {hex(0x101010), hex(0x1a1a1a), hex(0xd8d8d0), hex(0x202020), hex(0x3050a0),
                                  hex(0xd0c060), hex(0x151515), hex(0xb02020)};
    for (int i = 0; i < count; ++i) {
        const Vec3 a{random.range(x0, x1), 0.012f, random.range(z0, z1)};
        const Vec3 b{random.range(x0, x1), 0.012f, random.range(z0, z1)};
        const Vec3 c1{random.range(x0, x1), 0.012f, random.range(z0, z1)};
        const Vec3 c2{random.range(x0, x1), 0.012f, random.range(z0, z1)};
        const Rgb colour = colours[random.below(8)];
        const float thickness = random.range(0.006f, 0.014f);
        std::vector<Vec3> points;
        for (int k = 0; k <= 24; ++k) {
            const float t = float(k) / 24.0f, u = 1.0f - t;
            points.push_back(a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t));
        }
        float depth = 0.0f;
        std::vector<Vec3> cameraPoints;
        for (const Vec3& p : points) {
            cameraPoints.push_back(camera.toCamera(p));
            depth += cameraPoints.back().z / float(points.size());
        }
        const Scene* s = &scene;
        const Camera* cam = &camera;
        scene.cutout(depth, [=](Canvas& canvas) {
            for (size_t k = 0; k + 1 < cameraPoints.size(); ++k) {
                const Vec3 p = cameraPoints[k], q = cameraPoints[k + 1];
                // Pieces that reach behind the lens or right up to it are left out, as the width
                // below divides by p.z.
                if (p.z < 0.1f || q.z < 0.1f)
                    continue;
                // Thickness shrinks with distance: 0.01 m at 2 m with focal 430 is 2.15 pixels.
                // The floor of 0.7 keeps far cables from fading away.
                const float width = std::max(0.7f, cam->focal * thickness / p.z);
                const Vec3 mid = (p + q) * 0.5f;
                const Rgb lit = s->shade(colour, mid, normalise(Vec3{0, 1, 0}), s->lightsNear(mid, mid));
                fill(canvas, stroke({cam->project(p), cam->project(q)}, width), lit);
                // A highlight along the top of the cable.
                fill(canvas, stroke({cam->project(p), cam->project(q)}, width * 0.3f), lit * 1.8f + Rgb{0.03f, 0.03f, 0.03f}, 0.35f);
            }
        });
    }
}

// Places the people of shot.people and the things around them, with one arrangement per kind. The
// positions are matched to the viewpoints in chooseCamera, so the two have to be changed together.
// Hall has no one featured, and Cables shows objects alone.
void PhotoBuilder::featured()
{
    const auto look = [](int index) { return looks[size_t(index)]; };
    const std::vector<int>& people = shot.people;
    switch (shot.kind) {
    case ShotKind::Group: {
        const float spacing = 0.52f;
        const float start = camera.eye.x - spacing * float(people.size() - 1) * 0.5f;
        for (size_t i = 0; i < people.size(); ++i) {
            const float x = start + spacing * float(i) + random.range(-0.05f, 0.05f);
            // The tan term sets the line of people square to the view when the camera is turned.
            // With forward.x = 0.1 someone 1 m to the right stands 0.1 m nearer in z, which keeps
            // the faces about equally large.
            const float z = camera.eye.z + 2.1f + random.range(-0.15f, 0.2f) - camera.eye.x * 0.0f +
                            (x - camera.eye.x) * std::tan(-camera.forward.x);
            const Vec3 head{x, StandingHead + random.range(-0.1f, 0.08f), z};
            reserved.push_back(head);
            PersonPose pose;
            pose.seated = false;
            // Heads lean together. Before the random part, the left one of three people gets
            // +0.06, the middle 0 and the right -0.06, and a positive tilt swings the body to the
            // left below the head.
            pose.tilt = (float(i) - float(people.size() - 1) * 0.5f) * -0.06f + random.range(-0.04f, 0.04f);
            pose.armUp = (shot.seed + uint32_t(i)) % 3 == 0;
            pose.bothArmsUp = shot.hour == Hour::Dawn && i == 0;
            person(look(people[i]), shot.seed + uint32_t(people[i]), head, pose);
        }
        break;
    }
    case ShotKind::Row: {
        // The people of the picture at their seats (on the far side of the
        // table, facing the walkway behind them), turned to the camera.
        const float side = shot.angle < 0.0f ? -1.0f : 1.0f;
        const float z = rowZ(rowOfShot()) + SeatOffset;
        for (size_t i = 0; i < people.size(); ++i) {
            float x = 0.0f;
            switch (shot.rowView) {
            case RowView::Walkway: x = camera.eye.x - side * (2.4f + float(i)); break;
            case RowView::FromAisle: x = side * (3.5f + float(i)); break;
            case RowView::AcrossTable: x = side * (rowSubjectX() + float(i)); break;
            }
            const Vec3 head{x, SeatedHead, z};
            reserved.push_back(head);
            PersonPose pose;
            pose.tilt = random.range(-0.1f, 0.1f);
            pose.armUp = shot.hour == Hour::Evening && i == 0;
            person(look(people[i]), shot.seed + uint32_t(people[i]), head, pose);
        }
        if (shot.speakers) {
            // Turned out towards the walkway, of course.
            const float x = side * rowSubjectX();
            for (float dx : {-0.42f, 0.42f}) {
                const Vec3 low{x + dx - 0.08f, TableTop, z - SeatOffset + 0.05f};
                scene.box(low, low + Vec3{0.16f, 0.26f, 0.16f}, matte(hex(0x18181a)));
                Surface cone = matte(hex(0x202024));
                cone.pictureGlows = false;
                cone.picture = [](float u, float v) {
                    // One picture holds both cones: a small one round v = 0.22 where v is under
                    // 0.4, and a large one round 0.65 in the rest.
                    const float dx2 = u - 0.5f, dy = v - (v < 0.4f ? 0.22f : 0.65f);
                    const float r = std::sqrt(dx2 * dx2 + dy * dy);
                    return r < (v < 0.4f ? 0.12f : 0.3f) ? (r < 0.08f ? hex(0x505058) : hex(0x08080a)) : hex(0x26262a);
                };
                scene.panel({low.x + 0.16f, low.y + 0.26f, low.z + 0.162f}, {-0.16f, 0, 0}, {0, -0.26f, 0}, cone, false, true);
                scene.panel({low.x, low.y + 0.26f, low.z - 0.002f}, {0.16f, 0, 0}, {0, -0.26f, 0}, cone, false, true);
            }
        }
        break;
    }
    case ShotKind::Stage: {
        for (size_t i = 0; i < people.size(); ++i) {
            const Vec3 head{-0.5f + float(i) * 1.0f, StageTop + StandingHead, StageFront + 0.6f};
            PersonPose pose;
            pose.seated = false;
            pose.prop = i == 0 ? shot.prop : Prop::None;
            // Whoever has no microphone raises an arm. The trophy depends on this, as person
            // paints it with the raised arm.
            pose.armUp = pose.prop != Prop::Microphone;
            person(look(people[i]), shot.seed + uint32_t(people[i]), head, pose);
        }
        // A spotlight on them.
        scene.addLight({{0.0f, StageTop + 3.0f, StageFront - 1.2f}, hex(0xfff0d0) * 12.0f, 6.0f, true});
        break;
    }
    case ShotKind::BigScreen: {
        for (size_t i = 0; i < people.size(); ++i) {
            const Vec3 head{camera.eye.x - 0.45f + float(i) * 0.9f, StandingHead + 0.02f, camera.eye.z + 1.3f};
            reserved.push_back(head);
            PersonPose pose;
            pose.seated = false;
            pose.front = false;
            pose.bothArmsUp = shot.bigShow == BigShow::Tunnel;
            person(look(people[i]), shot.seed + uint32_t(people[i]), head, pose);
        }
        break;
    }
    case ShotKind::Desk: {
        const float z = rowZ(1);
        if (shot.desk == DeskThing::Code) {
            // This is the seat at x = 1.5 on side A, apart from 2 cm in height, so buildSeat finds
            // it taken, adds no guest and puts code on the monitor the camera looks at.
            const Vec3 head{1.5f, SeatedHead + 0.02f, z - SeatOffset};
            reserved.push_back(head);
            PersonPose pose;
            pose.front = false;
            pose.tilt = -0.05f;
            person(look(people[0]), shot.seed, head, pose);
        } else if (shot.desk == DeskThing::Pizza) {
            const Vec3 head{1.9f, StandingHead, z + 0.95f};
            reserved.push_back(head);
            // These two seats lie between the camera and the table; leaving them out opens the
            // view of the boxes.
            cleared.push_back({1.5f, SeatedHead, z - SeatOffset});
            cleared.push_back({2.5f, SeatedHead, z - SeatOffset});
            PersonPose pose;
            pose.seated = false;
            pose.armUp = true;
            person(look(people[0]), shot.seed, head, pose);
            pizzaBox({1.45f, TableTop, z - 0.35f}, true);
            pizzaBox({2.2f, TableTop, z - 0.3f}, true);
            pizzaBox({2.25f, TableTop + 0.045f, z - 0.3f}, false);
            pizzaBox({2.9f, TableTop, z - 0.2f}, false);
        } else {
            const Vec3 head{1.9f, SeatedHead, z + SeatOffset};
            reserved.push_back(head);
            cleared.push_back({1.5f, SeatedHead, z - SeatOffset});
            cleared.push_back({2.5f, SeatedHead, z - SeatOffset});
            PersonPose pose;
            person(look(people[0]), shot.seed, head, pose);
            // The glowing tower on the table beside her.
            const float tx = 2.35f;
            scene.box({tx, TableTop, z - 0.25f}, {tx + 0.22f, TableTop + 0.48f, z + 0.25f}, matte(hex(0x18181c)));
            for (int i = 0; i < 3; ++i) {
                const Rgb c = i == 0 ? hex(0xff30a0) : i == 1 ? hex(0x30c0ff) : hex(0x80ff40);
                Surface fan = glowing({});
                fan.picture = [c](float u, float v) {
                    const float dx = u - 0.5f, dy = v - 0.5f;
                    const float r = std::sqrt(dx * dx + dy * dy);
                    return std::abs(r - 0.38f) < 0.07f ? c * 3.0f : r < 0.3f ? c * 0.5f : Rgb{};
                };
                scene.panel({tx - 0.003f, TableTop + 0.44f - float(i) * 0.15f, z - 0.07f}, {0, 0, 0.14f}, {0, -0.14f, 0}, fan, false);
                scene.addLight({{tx - 0.3f, TableTop + 0.37f - float(i) * 0.15f, z}, c * 0.15f, 2.0f});
            }
            scene.panel({tx - 0.004f, TableTop + 0.47f, z - 0.24f}, {0, 0, 0.48f}, {0, -0.015f, 0}, glowing(hex(0xff40ff) * 3.0f), false);
        }
        break;
    }
    case ShotKind::Sleeping: {
        if (camera.eye.x < 0.0f) {
            // In a sleeping bag by the back wall, head to the left.
            const Vec3 centre{-9.4f, 0.0f, 0.4f};
            Surface nylon = matte(hex(0x2060a0));
            nylon.gloss = 0.5f;
            // The bag's puffy body as stacked, shrinking outlines.
            for (int layer = 0; layer < 5; ++layer) {
                std::vector<Vec3> ring;
                // Shrinks with the square of the layer, 1, 0.965, 0.86, 0.685 and 0.44, so the
                // sides rise steeply and the top rounds off.
                const float shrink = 1.0f - float(layer) * float(layer) * 0.035f;
                for (int i = 0; i < 32; ++i) {
                    // A rounded oblong, not an ellipse: square-ish ends.
                    const float t = float(i) / 32.0f * 2.0f * Pi;
                    const float c = std::cos(t), sn = std::sin(t);
                    // A power below 1 pushes points outwards: at 60 degrees the cosine 0.5 becomes
                    // 0.73. copysign restores the sign, since pow works on the absolute value
                    // here.
                    const float cx = std::copysign(std::pow(std::abs(c), 0.45f), c);
                    const float sz = std::copysign(std::pow(std::abs(sn), 0.6f), sn);
                    ring.push_back({centre.x + 0.1f + cx * 0.95f * shrink, 0.03f + float(layer) * 0.045f,
                                    centre.z + sz * 0.36f * shrink});
                }
                scene.polygon(ring, Surface{nylon.albedo * (0.75f + 0.06f * float(layer)), {}, nullptr, true, 0.4f});
            }
            scene.box({centre.x - 1.25f, 0.0f, centre.z - 0.25f}, {centre.x - 0.8f, 0.12f, centre.z + 0.25f}, matte(hex(0xd8d0c0)));
            const Vec3 head{centre.x - 0.95f, 0.26f, centre.z};
            PersonPose pose;
            // Turn the figure so that its body runs along the bag on screen.
            const Vec2 headOnScreen = camera.project(camera.toCamera(head));
            const Vec2 feetOnScreen = camera.project(camera.toCamera({centre.x + 0.9f, 0.2f, centre.z}));
            // In person a tilt t turns the body's downward axis to (-sin t, cos t), so this angle
            // aims it from the head to the feet. Feet straight to the right of the head give a
            // quarter turn, -Pi / 2.
            pose.tilt = std::atan2(-(feetOnScreen.x - headOnScreen.x), feetOnScreen.y - headOnScreen.y);
            // The rest is inside the bag. seated stays true, which also leaves out the legs and
            // the standing shadow.
            pose.shouldersOnly = true;
            Look sleeper = look(people[0]);
            sleeper.mouth = Mouth::Smile;
            person(sleeper, shot.seed, head, pose);
            // Trainers and a bag beside it.
            scene.box({centre.x + 1.2f, 0.0f, centre.z - 0.2f}, {centre.x + 1.5f, 0.1f, centre.z - 0.08f}, matte(hex(0xe0e0e0)));
            scene.box({centre.x + 1.2f, 0.0f, centre.z + 0.02f}, {centre.x + 1.5f, 0.1f, centre.z + 0.14f}, matte(hex(0xe0e0e0)));
            scene.box({centre.x - 0.2f, 0.0f, centre.z + 0.55f}, {centre.x + 0.4f, 0.35f, centre.z + 0.85f}, matte(hex(0x404a30)));
        } else {
            // Asleep over the keyboard.
            const float z = rowZ(1);
            const Vec3 head{2.5f, TableTop + 0.14f, z - 0.82f};
            // The upright position of this seat is reserved, not the lowered head, as that is the
            // point buildSeat compares with.
            reserved.push_back({2.5f, SeatedHead, z - SeatOffset});
            PersonPose pose;
            pose.front = false;
            pose.tilt = 0.15f;
            person(look(people[0]), shot.seed, head, pose);
        }
        break;
    }
    case ShotKind::Cables:
        cables(camera.eye.x - 1.6f, camera.eye.x + 1.6f, rowZ(2) + 1.9f, rowZ(3) - 0.6f, 28);
        for (int i = 0; i < 2; ++i) {
            const float x = camera.eye.x - 0.9f + float(i) * 1.0f, z = rowZ(2) + 2.3f + float(i) * 0.7f;
            scene.box({x, 0.0f, z}, {x + 0.45f, 0.04f, z + 0.06f}, matte(hex(0xe8e8e0)));
            scene.panel({x + 0.02f, 0.041f, z + 0.01f}, {0.04f, 0, 0}, {0, 0, 0.04f}, glowing(hex(0xff3010) * 2.0f), false);
        }
        break;
    case ShotKind::Hall:
        break;
    }
}

// Prints three pairs of digits at fixed picture coordinates. develop calls it after the finishing
// passes, so neither blur nor grain touches the digits.
void PhotoBuilder::dateStamp(Canvas& canvas)
{
    // Seven-segment digits as printed by the camera.
    static const uint8_t segments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // The day goes up by one from Hour::Late on. The comparison relies on the order of the
    // enumerators in Hour.
    const int day = 27 + int(shot.hour >= Hour::Late);
    const int digits[6] = {day / 10, day % 10, 1, 2, 0, 3};
    const Rgb orange = hex(0xff8a20);
    float x = 470.0f;
    const float y = 440.0f, w = 9.0f, h = 8.0f, t = 2.0f;
    for (int i = 0; i < 6; ++i) {
        const uint8_t s = segments[digits[i]];
        const Vec2 o{x, y};
        // The bars go into one path and one fill, so the paint goes on once where they overlap at
        // the corners. Separate fills at 0.9 would show there.
        Path glyph;
        if (s & 0x01) glyph.unite(rect(o.x, o.y, w, t));
        if (s & 0x02) glyph.unite(rect(o.x + w - t, o.y, t, h));
        if (s & 0x04) glyph.unite(rect(o.x + w - t, o.y + h, t, h));
        if (s & 0x08) glyph.unite(rect(o.x, o.y + 2 * h - t, w, t));
        if (s & 0x10) glyph.unite(rect(o.x, o.y + h, t, h));
        if (s & 0x20) glyph.unite(rect(o.x, o.y, t, h));
        if (s & 0x40) glyph.unite(rect(o.x, o.y + h - t * 0.5f, w, t));
        fill(canvas, glyph, orange * 1.3f, 0.9f);
        // 13 to the second digit of a pair, 22 to the next pair: digits start at 470, 483, 505,
        // 518, 540 and 553.
        x += i % 2 ? 22.0f : 13.0f;
    }
}

// Runs the steps in the order they depend on: scene contents, with featured ahead of rows and
// crowd, then render and the finishing passes. Several steps draw from random, so swapping them
// would change the picture even where nothing else depends on the order.
Canvas PhotoBuilder::develop()
{
    buildRoom();
    buildBigScreen();
    buildStage();
    featured();
    // Seats whose head position is nearer to the lens than this are left out. Row takes 2 m, which
    // clears the near side of the table but keeps subjects 2.6 m away across it; Desk and Sleeping
    // go down to 0.5 m, so that more of the places around them stay.
    float keepClear = 0.9f;
    if (shot.kind == ShotKind::Desk || shot.kind == ShotKind::Sleeping)
        keepClear = 0.5f;
    if (shot.kind == ShotKind::Cables)
        keepClear = 2.6f;
    if (shot.kind == ShotKind::Row)
        keepClear = 2.0f;
    buildRows(keepClear);
    if (shot.kind == ShotKind::BigScreen)
        crowd(StageFront - 3.2f, StageFront - 0.4f, -5.5f, 5.5f, 38, true);
    if (shot.kind == ShotKind::Stage)
        crowd(camera.eye.z + 1.0f, StageFront - 0.4f, -5.5f, 5.5f, 26, true);
    // Two or three people stand before the first row, facing the camera. In a Group shot the
    // reserved spots keep them off the featured people.
    if (shot.kind == ShotKind::Hall || shot.kind == ShotKind::Group)
        crowd(FirstRow - 2.6f, FirstRow - 1.8f, -9.0f, 9.0f, shot.hour == Hour::Evening ? 3 : 2, false);

    Canvas canvas(PhotoWidth, PhotoHeight);
    scene.render(canvas);

    // Developing: glow around the lights, lens fall-off, the camera's curve and grain.
    bloom(canvas, 0.85f, 0.9f, 10);
    vignette(canvas, flash ? 0.55f : 0.4f);
    // Darker hours are exposed more: 1.7 for Late, whose ambient light is the lowest, against 1.05
    // with the flash.
    const float exposure = flash ? 1.05f : shot.hour == Hour::Evening ? 1.15f : shot.hour == Hour::Late ? 1.7f : 1.35f;
    toneMap(canvas, exposure, 1.06f);
    boxBlur(canvas, 1, 1); // a soft lens, less sharp than our edges
    // Grain comes after the blur, which would otherwise soften it, and is stronger without the
    // flash.
    cameraNoise(canvas, random, flash ? 0.018f : 0.032f);
    if (shot.dateStamp)
        dateStamp(canvas);
    return canvas;
}

} // namespace

// The builder lives in this scope until develop has returned, as the callbacks in its scene need.
Canvas paintPhoto(const Shot& shot)
{
    PhotoBuilder builder(shot);
    return builder.develop();
}

} // namespace Morvu::assets
