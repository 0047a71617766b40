/*
 * Turns a Shot into a finished photo, or just into the places of the faces on it. The constructor
 * fixes camera and lights; build() adds room, featured people, rows and crowd to one scene;
 * develop() traces that scene and processes the light into display colours. The people passed on
 * as subjects are remembered, and their projected heads serve both as the faces reported to
 * callers and as the areas the exposure is metered on. One random sequence, seeded from the shot,
 * runs through all of these stages, so adding, dropping or reordering a draw changes everything
 * drawn after it.
 */
#include "tools/assets/photos/PhotoPainter.h"

#include "tools/assets/paint/Effects.h"
#include "tools/assets/paint/Raster.h"
#include "tools/assets/photos/PhotoBuilder.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets {

using namespace paint;
using namespace hall;
using trace::Material;

namespace {

constexpr float Pi = 3.14159265f;
// Samples per pixel: the square of this.
constexpr int SamplesPerSide = 2;

// Yaw is measured from +z towards +x: a target straight along +z gives 0, one along +x gives Pi /
// 2, and one along -z gives Pi or -Pi. Differences between two yaws therefore need wrapping before
// they are compared or clamped.
float yawTowards(Vec3 from, Vec3 to) { return std::atan2(to.x - from.x, to.z - from.z); }

// Builds a camera from a target point where the other views give angles. Pitch is the height
// difference over the horizontal distance, so a target below the eye gives a negative pitch: the
// Desk view of the code looks 0.37 m down over 1.15 m, a pitch of about -0.31.
trace::Camera lookingAt(Vec3 eye, Vec3 target, float roll, float focal)
{
    const Vec3 d = target - eye;
    return {eye, std::atan2(d.x, d.z), std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)), roll, focal, PhotoWidth, PhotoHeight};
}

// The camera's picture from the light that reached it: the tone curve of
// its film-like processing, then the display's gamma.
float filmCurve(float linear)
{
    // Negative light counts as black. The curve rises steadily, which the exposure searches below
    // depend on, and passes 1 at an input of about 7.2, so brighter light is clipped to white. An
    // input of 1 comes out near 0.91 after the gamma.
    const float x = std::max(0.0f, linear);
    const float curved = x * (2.51f * x + 0.03f) / (x * (2.43f * x + 0.59f) + 0.14f);
    const float c = std::clamp(curved, 0.0f, 1.0f);
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Mean brightness on a 0..255 scale, as the picture would look at this exposure. The curve is
// applied to each sample before averaging because it is not linear; curving the average would give
// another number. Taking each seventh pixel keeps the repeated calls from meter() cheap. The image
// must not be empty, or the division is 0 / 0.
float meanLuma(const std::vector<Rgb>& image, float exposure)
{
    double sum = 0.0;
    int count = 0;
    for (size_t i = 0; i < image.size(); i += 7) {
        const Rgb p = image[i] * exposure;
        sum += luma({filmCurve(p.r), filmCurve(p.g), filmCurve(p.b)});
        ++count;
    }
    return float(sum / double(count)) * 255.0f;
}

// The exposure at which the developed picture's mean luma is target, as a
// camera's metering finds it.
float meter(const std::vector<Rgb>& image, float target)
{
    // Bisection on a logarithmic scale: the middle is the geometric mean, so the first try is 1
    // and, if that is too dark, the next is about 31.6. Forty halvings narrow the range beyond
    // float precision. A target that cannot be reached ends at a limit; a black image gives about
    // 1000.
    float low = 1e-3f, high = 1e3f;
    for (int i = 0; i < 40; ++i) {
        const float middle = std::sqrt(low * high);
        (meanLuma(image, middle) < target ? low : high) = middle;
    }
    return std::sqrt(low * high);
}

} // namespace

// The order of the members matters: shot and random are declared before camera, so chooseCamera()
// can use both. The scene and the lighting do not exist yet at that point, so chooseCamera() must
// not touch them; chooseLighting() waits for the constructor's body, where the camera is known as
// well.
PhotoBuilder::PhotoBuilder(const Shot& s)
    : shot(s), random(s.seed), camera(chooseCamera())
{
    chooseLighting();
}

// Picks a viewpoint by the kind of shot and varies it with shot.angle. In the Group, Hall,
// BigScreen and Stage views the yaw runs against the sideways shift, so a camera moved to one side
// turns back towards the middle. featured() places people relative to these positions, so the two
// have to be changed together.
trace::Camera PhotoBuilder::chooseCamera()
{
    const float a = shot.angle;
    // Both numbers are drawn before the switch, even for views that ignore the jitter, so the
    // random sequence stands at the same point after the camera whatever the kind.
    const float jitter = random.range(-0.02f, 0.02f);
    const float roll = random.range(-0.03f, 0.03f);
    const int W = PhotoWidth, H = PhotoHeight;
    switch (shot.kind) {
    case ShotKind::Group:
        return {{a * 3.0f, 1.55f, 0.2f}, a * -0.12f + jitter, -0.06f, roll, 500.0f, W, H};
    case ShotKind::Hall:
        if (!shot.arms.empty() && shot.arms[0] == Arms::Carry) // from a chair at the back
            return {{a * 6.0f, 2.2f, 0.4f}, -a * 0.25f + jitter, -0.12f, roll * 0.5f, 420.0f, W, H};
        return {{a * 8.5f, 4.6f, -1.6f}, -a * 0.32f + jitter, -0.30f, roll * 0.5f, 400.0f, W, H};
    case ShotKind::Row: {
        // featured() works out the row and the side again with the same expressions; if they
        // differ, the camera looks at one row while the people sit in another.
        const float z = rowZ(int(shot.seed % 4u));
        const float side = a < 0.0f ? -1.0f : 1.0f;
        switch (shot.rowView) {
        case RowView::Walkway: {
            const float turn = 0.22f + std::abs(a) * 0.2f;
            // The next seed digit, after the one that picked the row, chooses among distances of
            // 10.6, 8.1 and 5.6 m from the middle. The yaw then looks back across the hall, turned
            // a further 0.22 or more towards the sitters, who are on the -z side of the walkway.
            const float x = side * (10.6f - float((shot.seed / 4u) % 3u) * 2.5f);
            return {{x, 1.55f + std::abs(a) * 0.3f, z + RowSpacing * 0.5f}, -side * (Pi * 0.5f + turn),
                    -0.22f - std::abs(a) * 0.1f, roll, 430.0f, W, H};
        }
        case RowView::FromAisle:
            // Standing in the middle aisle, looking along the row's far side.
            return {{side * 1.0f, 1.95f, z + SeatOffset + 1.6f}, side * (Pi * 0.5f + 0.55f), -0.3f, roll, 420.0f, W, H};
        case RowView::TurnedRound:
        default: {
            // The middle of the seats that featured() fills for this view. With an angle of 0.5
            // and three people the seats are at 5.5, 6.5 and 7.5 and the camera stands at 6.5. The
            // cast to int moves the group by whole seats. The list must hold someone, since size()
            // - 1 is unsigned and wraps round at zero.
            const float x = side * (3.5f + float(int(std::abs(a) * 4.0f)) + 0.5f * float(shot.people.size() - 1));
            return {{x + jitter * 5.0f, 1.6f, z + SeatOffset + 2.4f}, Pi + side * 0.04f + jitter, -0.16f, roll, 500.0f, W, H};
        }
        }
    }
    case ShotKind::BigScreen:
        return {{a * 2.5f, 1.75f, 25.6f}, -a * 0.08f + jitter, 0.1f, roll, 470.0f, W, H};
    case ShotKind::Stage:
        return {{a * 1.5f, 1.8f, 28.9f}, -a * 0.08f + jitter, 0.1f, roll, 500.0f, W, H};
    case ShotKind::Desk:
        if (shot.desk == DeskThing::Code) // beside her monitor, looking back at her
            return lookingAt({2.45f, 1.42f, rowZ(1) - 0.3f}, {1.5f, 1.05f, rowZ(1) - 0.95f}, roll, 470.0f);
        return {{1.85f + a * 0.3f, 1.62f, rowZ(1) - 1.7f}, -0.08f, -0.2f, roll, 470.0f, W, H};
    case ShotKind::Cables:
        if (a < 0.0f) // along the floor, towards the tables of the next row
            return {{-4.0f, 1.1f, rowZ(2) + 1.5f}, 0.5f, -0.45f, roll, 430.0f, W, H};
        return {{3.0f + a, 1.35f, rowZ(2) + 1.55f}, 0.25f * a, -0.92f, roll, 430.0f, W, H};
    case ShotKind::Sleeping:
    default:
        if (a > 0.0f) // at a table
            return lookingAt({3.35f, 1.2f, rowZ(1) - 1.05f}, {2.5f, 0.82f, rowZ(1) - 0.68f}, roll, 470.0f);
        return lookingAt({-10.55f, 1.35f, 1.55f}, {-9.95f, 0.2f, 0.4f}, roll, 470.0f);
    }
}

// A table by kind instead of a measured distance, because the constructor needs it for the flash
// before any person is placed. develop() focuses at the same distance, so a change here alters
// both sharpness and flash power. Keep it in step with where featured() puts the people, such as
// 2.2 m ahead for Group.
float PhotoBuilder::subjectDistance() const
{
    switch (shot.kind) {
    case ShotKind::Group: return 2.2f;
    // The empty test comes first and guards the access to arms[0].
    case ShotKind::Hall: return shot.arms.empty() || shot.arms[0] != Arms::Carry ? 9.0f : 2.6f;
    case ShotKind::Row: return 2.6f;
    case ShotKind::BigScreen: return 3.0f;
    case ShotKind::Stage: return 4.0f;
    case ShotKind::Desk: return 1.6f;
    case ShotKind::Cables: return 1.6f;
    case ShotKind::Sleeping: return 1.5f;
    }
    return 2.5f;
}

// Sets the hall's mood by the hour and adds the flash. It needs the finished camera, since the
// flash is placed and aimed by the camera's axes.
void PhotoBuilder::chooseLighting()
{
    switch (shot.hour) {
    case Hour::Evening:
        lighting.ambient = hex(0x8a8070) * 0.05f;
        occupancy = 0.55f;
        screenBrightness = 0.8f;
        lampsOn = true;
        break;
    case Hour::Night:
        lighting.ambient = hex(0x303858) * 0.02f;
        occupancy = 0.88f;
        screenBrightness = 1.0f;
        break;
    case Hour::Late:
        lighting.ambient = hex(0x202848) * 0.015f;
        occupancy = 0.6f;
        screenBrightness = 1.0f;
        break;
    case Hour::Dawn:
        lighting.ambient = hex(0x7088b0) * 0.05f;
        occupancy = 0.45f;
        screenBrightness = 0.8f;
        break;
    }
    // The flash sits a little above and beside the lens; an automatic flash
    // gives as much light as the subject's distance asks for.
    const float d = subjectDistance();
    // The size is read before pointLight() is called, as the index the flash takes in the list.
    // The intensity grows with the square of the distance, which cancels the light's fall-off:
    // 15.5 at 2.2 m and 259 at 9 m both arrive as about 3.2 on a surface facing the flash.
    lighting.flash = int(lighting.points.size());
    pointLight(camera.eye + camera.up * 0.06f + camera.right * 0.035f, 0.012f, hex(0xfff6ec) * (3.2f * d * d),
               camera.forward, 1.6f);
}

// Adds a figure to the scene and, for a subject, remembers where it ended up. faces() reports in
// the order of these calls, which in the loops of featured() is the order of shot.people. Extras
// pass false and so are neither reported nor metered.
Placed PhotoBuilder::person(const Person& who, const Pose& pose, bool subject)
{
    const Placed placed = addPerson(scene, who, pose);
    if (subject)
        subjects.push_back(placed);
    return placed;
}

// Props are built around the hand positions that addPerson() returned, so this runs after
// person(). Arms without a case here add nothing, which lets callers pass any pose.
void PhotoBuilder::holdProp(const Placed& p, Arms arms)
{
    const Vec3 hand = p.hand[0], along = p.handForward[0];
    switch (arms) {
    case Arms::Microphone: {
        const Vec3 top = hand + along * 0.04f + Vec3{0, 0.1f, 0} + p.forward * 0.02f;
        scene.capsule(hand - Vec3{0, 0.05f, 0}, top, 0.014f, matte(hex(0x202024), 0.4f));
        scene.sphere(top + Vec3{0, 0.02f, 0}, 0.025f, matte(hex(0x707078), 0.6f));
        break;
    }
    case Arms::Trophy: {
        // The cup and its stem share one material, so it is registered once and its index reused.
        Material gold{hex(0xe8b830)};
        gold.gloss = 1.2f;
        gold.shininess = 50.0f;
        const int m = scene.addMaterial(gold);
        scene.capsule(hand, hand + Vec3{0, 0.1f, 0}, 0.015f, m);
        scene.ellipsoid(hand + Vec3{0, 0.17f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.07f, 0.08f, 0.07f}, m);
        scene.box(hand - Vec3{0.04f, 0.03f, 0.04f}, hand + Vec3{0.04f, 0.0f, 0.04f}, matte(hex(0x2a2a2a)));
        break;
    }
    case Arms::Camera: {
        // A thing held in both hands sits at the midpoint between them and is turned by the
        // person's forward direction, so it follows any facing.
        const Vec3 centre = (p.hand[0] + p.hand[1]) * 0.5f + p.forward * 0.03f;
        scene.turnedBox(centre, {0.065f, 0.04f, 0.025f}, std::atan2(p.forward.x, p.forward.z), matte(hex(0x1a1a1c), 0.5f));
        scene.capsule(centre, centre + p.forward * 0.05f, 0.022f, matte(hex(0x303034), 0.8f));
        break;
    }
    case Arms::Offer: {
        Material disk{hex(0x2040a0)};
        disk.texture = [](Vec3 l) { return l.y > 0.4f && std::abs(l.x) < 0.6f ? hex(0xe8e8e0) : hex(0x2040a0); };
        scene.turnedBox(hand + Vec3{0, 0.04f, 0} + along * 0.03f, {0.045f, 0.045f, 0.003f},
                        std::atan2(p.forward.x, p.forward.z), scene.addMaterial(disk));
        break;
    }
    case Arms::Mug: {
        const Vec3 base = hand + p.forward * 0.02f - Vec3{0, 0.04f, 0};
        scene.capsule(base, base + Vec3{0, 0.07f, 0}, 0.04f, matte(hex(0xf0ece0), 0.4f));
        break;
    }
    case Arms::Carry: {
        const Vec3 centre = (p.hand[0] + p.hand[1]) * 0.5f + Vec3{0, 0.05f, 0} - p.forward * 0.08f;
        const float yaw = std::atan2(p.forward.x, p.forward.z);
        if (shot.prop == Prop::Toaster) {
            const Vec3 c = centre + Vec3{0, 0.05f, 0};
            scene.turnedBox(c, {0.14f, 0.1f, 0.08f}, yaw, matte(hex(0xc8ccd0), 0.9f));
            scene.turnedBox(c + Vec3{0, 0.1f, 0}, {0.1f, 0.003f, 0.05f}, yaw, matte(hex(0x101010)));
        } else {
            // Five closed boxes, each 0.046 m above the last; the second and fourth are turned by
            // 0.06 so that the stack looks hand-piled.
            for (int i = 0; i < 5; ++i)
                pizzaBox(centre + Vec3{0, float(i) * 0.046f, 0}, false, yaw + float(i % 2) * 0.06f);
        }
        break;
    }
    default:
        break;
    }
}

// Places the people the photo is about, with their props and any lights of their own. It also
// fills reserved and cleared, so it has to run before buildRows() and crowd().
void PhotoBuilder::featured()
{
    const std::vector<int>& people = shot.people;
    switch (shot.kind) {
    case ShotKind::Group: {
        const float spacing = 0.56f;
        // Centres the line on the camera: three people stand at -0.56, 0 and 0.56 m from its x.
        const float start = camera.eye.x - spacing * float(people.size() - 1) * 0.5f;
        for (size_t i = 0; i < people.size(); ++i) {
            const float x = start + spacing * float(i) + random.range(-0.04f, 0.04f);
            // The last term keeps the line square to the view when the camera is turned. For these
            // small yaws forward.x is nearly the yaw itself: at 0.1, someone 0.56 m to the right
            // stands about 0.056 m nearer in z.
            const float z = camera.eye.z + 2.2f + random.range(-0.12f, 0.15f) + (x - camera.eye.x) * std::tan(-camera.forward.x);
            Pose pose;
            pose.pelvis = {x, StandingPelvis + random.range(-0.06f, 0.04f), z};
            pose.facing = yawTowards(pose.pelvis, camera.eye) + random.range(-0.2f, 0.2f);
            // People lean towards the middle of the group by their place in it: three get 0.04, 0
            // and -0.04.
            pose.sway = (float(i) - float(people.size() - 1) * 0.5f) * -0.04f;
            pose.headRoll = random.range(-0.12f, 0.12f);
            pose.arms = armsOf(i, (shot.seed + uint32_t(i)) % 3 == 0 ? Arms::Wave : Arms::Down);
            pose.leftHanded = 2 * i + 1 > people.size(); // on the right of the picture the outer arm is the left
            pose.legs = Legs::Step;
            reserved.push_back(pose.pelvis);
            holdProp(person(attendee(people[i]), pose, true), pose.arms);
        }
        break;
    }
    case ShotKind::Hall:
        if (!shot.arms.empty() && shot.arms[0] == Arms::Carry) {
            // Close to the camera, carrying something across the hall.
            Pose pose;
            pose.pelvis = camera.eye + camera.forward * 2.6f + camera.right * 0.45f;
            // The camera looks downwards, so the point 2.6 m along its view is not at hip height;
            // x and z are kept and the height is replaced.
            pose.pelvis.y = StandingPelvis;
            pose.facing = yawTowards(pose.pelvis, camera.eye) + 0.5f;
            pose.headYaw = -0.4f;
            pose.arms = Arms::Carry;
            pose.legs = Legs::Step;
            holdProp(person(attendee(people[0]), pose, true), pose.arms);
        } else if (!shot.arms.empty()) {
            // Typing at a seat near the back, lit by her screen.
            Pose pose;
            pose.pelvis = {3.5f + shot.angle * 2.0f, SeatedPelvis, rowZ(4) + SeatOffset};
            pose.facing = Pi;
            pose.arms = Arms::Type;
            pose.legs = Legs::Sit;
            pose.lean = 0.15f;
            reserved.push_back(pose.pelvis);
            person(attendee(people[0]), pose, true);
        }
        break;
    case ShotKind::Row: {
        const float side = shot.angle < 0.0f ? -1.0f : 1.0f;
        const float z = rowZ(int(shot.seed % 4u)) + SeatOffset;
        for (size_t i = 0; i < people.size(); ++i) {
            float x = 0.0f;
            switch (shot.rowView) {
            case RowView::Walkway: x = camera.eye.x - side * (2.5f + float(i)); break;
            case RowView::FromAisle: x = side * (3.5f + float(i)); break;
            case RowView::TurnedRound: x = side * (3.5f + float(int(std::abs(shot.angle) * 4.0f)) + float(i)); break;
            }
            Pose pose;
            pose.pelvis = {x, SeatedPelvis, z};
            // The turn towards the camera is split: the body takes up to 0.6 and the head up to
            // 0.9 of what is left. std::remainder wraps each difference into -Pi..Pi first. With
            // towards at -2.0 the raw difference from Pi is -5.14, which wraps to 1.14: the body
            // turns 0.6 and the head 0.54. Unwrapped, the clamp would turn both the wrong way.
            const float towards = yawTowards(pose.pelvis, camera.eye);
            if (shot.rowView == RowView::TurnedRound) {
                pose.pelvis.z += 0.12f;
                pose.facing = towards;
            } else {
                // Still facing the screen, turned a little to the camera.
                pose.facing = Pi + std::clamp(std::remainder(towards - Pi, 2.0f * Pi), -0.6f, 0.6f);
            }
            pose.legs = Legs::Sit;
            pose.arms = armsOf(i, Arms::Type);
            // Turned round, the people nearer the aisle have their neighbours on their right.
            pose.leftHanded = shot.rowView == RowView::TurnedRound && (2 * i + 1 < people.size()) == (side > 0.0f);
            pose.lean = pose.arms == Arms::Slack ? -0.2f : 0.1f;
            pose.headPitch = 0.1f;
            pose.headYaw = std::clamp(std::remainder(towards - pose.facing, 2.0f * Pi), -0.9f, 0.9f);
            pose.headRoll = pose.arms == Arms::Slack ? 0.25f : 0.0f;
            reserved.push_back(pose.pelvis);
            holdProp(person(attendee(people[i]), pose, true), pose.arms);
            if (shot.speakers)
                speakers({x, TableTop, z - SeatOffset + 0.2f}, -1.0f);
        }
        if (shot.speakers) {
            // The neighbours dance in the walkway behind them.
            for (int i = 0; i < 2; ++i) {
                Pose pose;
                pose.pelvis = {side * (3.0f + float(i) * 2.2f) + random.range(-0.2f, 0.2f), StandingPelvis, z + 0.9f};
                pose.facing = Pi + random.range(-0.6f, 0.6f);
                pose.arms = i == 0 ? Arms::Cheer : Arms::CoverEars;
                pose.legs = Legs::Step;
                pose.sway = random.range(-0.15f, 0.15f);
                person(extra(uint32_t(shot.seed + uint32_t(i) * 5u)), pose, false);
            }
        }
        break;
    }
    case ShotKind::Stage:
        for (size_t i = 0; i < people.size(); ++i) {
            Pose pose;
            pose.pelvis = {-0.5f + float(i), StageTop + StandingPelvis, StageFront + 0.7f};
            pose.facing = yawTowards(pose.pelvis, camera.eye);
            // Arms given in the shot win. Otherwise the first person holds the trophy or the
            // microphone and the others let their arms hang.
            pose.arms = armsOf(i, i == 0 ? (shot.prop == Prop::Trophy ? Arms::Trophy : Arms::Microphone) : Arms::Down);
            pose.legs = Legs::Step;
            holdProp(person(attendee(people[i]), pose, true), pose.arms);
        }
        // A spotlight above and in front of the stage. Its axis drops 0.8 for each 0.6 forward, so
        // from 4.0 m up at z 30.5 it meets the people's z of 32.7 at a height of about 1.07, a
        // little above the stage floor.
        pointLight({0.0f, StageTop + 3.2f, StageFront - 1.5f}, 0.1f, hex(0xfff0d0) * 30.0f, normalise(Vec3{0, -0.8f, 0.6f}), 3.0f);
        break;
    case ShotKind::BigScreen:
        for (size_t i = 0; i < people.size(); ++i) {
            Pose pose;
            pose.pelvis = {camera.eye.x - 0.55f + float(i) * 1.0f, StandingPelvis, camera.eye.z + 1.7f};
            // Half turned back towards the camera, the screen behind them.
            pose.facing = yawTowards(pose.pelvis, camera.eye) + 0.5f;
            pose.headYaw = -0.3f;
            pose.arms = armsOf(i, Arms::Cheer);
            pose.legs = Legs::Stand;
            reserved.push_back(pose.pelvis);
            person(attendee(people[i]), pose, true);
        }
        break;
    case ShotKind::Desk: {
        const float z = rowZ(1);
        if (shot.desk == DeskThing::Code) {
            Pose pose;
            cleared.push_back({2.5f, SeatedPelvis, z - SeatOffset}); // where the camera is
            pose.pelvis = {1.5f, SeatedPelvis, z - SeatOffset};
            pose.facing = 0.0f;
            pose.lean = 0.2f;
            pose.arms = Arms::Type;
            pose.legs = Legs::Sit;
            pose.headPitch = -0.1f;
            reserved.push_back(pose.pelvis);
            person(attendee(people[0]), pose, true);
        } else if (shot.desk == DeskThing::Pizza) {
            cleared.push_back({1.5f, SeatedPelvis, z - SeatOffset});
            cleared.push_back({2.5f, SeatedPelvis, z - SeatOffset});
            Pose pose;
            pose.pelvis = {1.95f, StandingPelvis, z + 1.1f};
            pose.facing = yawTowards(pose.pelvis, camera.eye);
            pose.arms = Arms::Carry;
            pose.legs = Legs::Stand;
            reserved.push_back(pose.pelvis);
            holdProp(person(attendee(people[0]), pose, true), pose.arms);
            pizzaBox({1.45f, TableTop, z - 0.35f}, true, 0.1f);
            pizzaBox({2.3f, TableTop, z - 0.3f}, true, -0.15f);
            pizzaBox({2.9f, TableTop, z - 0.25f}, false, 0.3f);
            pizzaBox({2.9f, TableTop + 0.045f, z - 0.25f}, false, 0.1f);
        } else {
            cleared.push_back({1.5f, SeatedPelvis, z - SeatOffset});
            cleared.push_back({2.5f, SeatedPelvis, z - SeatOffset});
            Pose pose;
            pose.pelvis = {1.75f, SeatedPelvis, z + SeatOffset};
            pose.facing = Pi + 0.35f;
            pose.arms = Arms::Point;
            pose.legs = Legs::Sit;
            pose.headYaw = -0.5f;
            reserved.push_back(pose.pelvis);
            person(attendee(people[0]), pose, true);
            // The glowing tower on the table beside her.
            const float tx = 2.35f;
            scene.box({tx, TableTop, z - 0.25f}, {tx + 0.22f, TableTop + 0.48f, z + 0.25f}, matte(hex(0x18181c), 0.5f));
            for (int i = 0; i < 3; ++i) {
                const Rgb c = i == 0 ? hex(0xff30a0) : i == 1 ? hex(0x30c0ff) : hex(0x80ff40);
                Material fan{Rgb{}};
                // The colour is captured by value because the texture is called while the picture
                // is traced, long after this loop has ended. Measured from the middle of the quad,
                // it glows brightly between 0.31 and 0.45, dimly inside 0.3, and is black
                // elsewhere.
                fan.texture = [c](Vec3 p) {
                    const float dx = p.x - 0.5f, dy = p.y - 0.5f;
                    const float r = std::sqrt(dx * dx + dy * dy);
                    return std::abs(r - 0.38f) < 0.07f ? c * 4.0f : r < 0.3f ? c * 0.6f : Rgb{};
                };
                fan.textureGlows = true;
                // The fans lie 3 mm in front of the tower's side so that the box does not cover
                // them, and their edges are ordered so that the cross product points to -x,
                // towards the sitter. They are 0.14 m high at steps of 0.15 m, which leaves a 1 cm
                // gap.
                trace::addAreaLight(scene, lighting, {tx - 0.003f, TableTop + 0.44f - float(i) * 0.15f, z + 0.07f},
                                    {0, 0, -0.14f}, {0, -0.14f, 0}, scene.addMaterial(fan), c * 1.2f, true);
            }
            const Rgb strip = hex(0xff40ff) * 4.0f;
            trace::addAreaLight(scene, lighting, {tx - 0.004f, TableTop + 0.47f, z + 0.24f}, {0, 0, -0.48f},
                                {0, -0.015f, 0}, glowing(strip), strip, true);
            // LED strips along the table's edge too.
            for (int i = 0; i < 12; ++i) {
                const Rgb c = (i % 3 == 0 ? hex(0xff2060) : i % 3 == 1 ? hex(0x20a0ff) : hex(0x60ff40)) * 5.0f;
                scene.sphere({1.0f + float(i) * 0.16f, TableTop - 0.045f, z - TableHalfDepth - 0.01f}, 0.012f, glowing(c));
            }
            // The small glowing spheres are plain shapes and are not registered as lights here;
            // this one broad, weak light stands for what the strip casts on its surroundings.
            pointLight({1.9f, TableTop - 0.1f, z - TableHalfDepth - 0.1f}, 0.3f, hex(0xa060ff) * 0.15f);
        }
        break;
    }
    case ShotKind::Sleeping:
        // chooseCamera() puts the camera at a negative x for the sleeping bag and at a positive x
        // for the table, so the sign tells which of the two scenes to build.
        if (camera.eye.x < 0.0f) {
            // In a sleeping bag by the back wall, head to the left.
            const Vec3 centre{-9.4f, 0.0f, 0.4f};
            Material nylon{hex(0x2060a0)};
            nylon.gloss = 0.5f;
            nylon.shininess = 20.0f;
            nylon.texture = [](Vec3 p) { return hex(0x2060a0) * (0.85f + 0.15f * std::sin(p.y * 9.0f)); };
            scene.capsule({centre.x - 0.3f, 0.15f, centre.z}, {centre.x + 1.0f, 0.15f, centre.z}, 0.24f,
                          scene.addMaterial(nylon), {0, 1, 0}, 0.62f);
            scene.box({centre.x - 1.25f, 0.0f, centre.z - 0.25f}, {centre.x - 0.8f, 0.12f, centre.z + 0.25f}, matte(hex(0xd8d0c0)));
            Pose pose;
            // Lying on the back: the torso bent back flat, the head at -x.
            pose.pelvis = {centre.x - 0.1f, 0.18f, centre.z};
            // Facing +x and leaning back by a quarter turn is what brings the head to the -x end,
            // where the pillow lies. The legs are left out, as the bag's capsule fills their
            // place.
            pose.facing = Pi * 0.5f;
            pose.lean = -Pi * 0.5f;
            pose.headPitch = -0.15f;
            pose.headRoll = 0.0f;
            pose.headYaw = 0.5f;
            pose.arms = Arms::Tucked;
            pose.legs = Legs::None;
            // A copy, so closing the eyes for this photo does not alter the person for other uses.
            Person sleeper = attendee(people[0]);
            sleeper.look.mouth = Mouth::Asleep;
            person(sleeper, pose, true);
            scene.box({centre.x + 1.2f, 0.0f, centre.z - 0.2f}, {centre.x + 1.5f, 0.1f, centre.z - 0.08f}, matte(hex(0xe0e0e0)));
            scene.box({centre.x + 1.2f, 0.0f, centre.z + 0.02f}, {centre.x + 1.5f, 0.1f, centre.z + 0.14f}, matte(hex(0xe0e0e0)));
            scene.box({centre.x - 0.2f, 0.0f, centre.z + 0.55f}, {centre.x + 0.4f, 0.35f, centre.z + 0.85f}, matte(hex(0x404a30)));
        } else {
            // Asleep at the table, the cheek on the keyboard.
            const float z = rowZ(1);
            Pose pose;
            cleared.push_back({3.5f, SeatedPelvis, z - SeatOffset}); // where the camera is
            // Bent over from a chair pushed back, the head on the keyboard,
            // the face turned to the camera.
            pose.pelvis = {2.5f, SeatedPelvis, z - 1.3f};
            pose.facing = 0.0f;
            pose.lean = 1.13f;
            pose.arms = Arms::Folded;
            pose.legs = Legs::Sit;
            pose.headYaw = 1.45f;
            reserved.push_back(pose.pelvis);
            Person sleeper = attendee(people[0]);
            sleeper.look.mouth = Mouth::Asleep;
            person(sleeper, pose, true);
        }
        break;
    case ShotKind::Cables:
        cables(camera.eye.x - 1.6f, camera.eye.x + 1.6f, rowZ(2) + 1.9f, rowZ(3) - 0.6f, 28);
        for (int i = 0; i < 2; ++i) {
            const float x = camera.eye.x - 0.9f + float(i) * 1.0f, z = rowZ(2) + 2.3f + float(i) * 0.7f;
            scene.box({x, 0.0f, z}, {x + 0.45f, 0.04f, z + 0.06f}, matte(hex(0xe8e8e0), 0.3f));
            const Rgb led = hex(0xff3010) * 4.0f;
            // The light lies 1 mm above the top of the power strip, which is at 0.04, so that the
            // two surfaces do not coincide.
            scene.quad({x + 0.02f, 0.041f, z + 0.01f}, {0, 0, 0.04f}, {0.04f, 0, 0}, glowing(led));
        }
        break;
    }
}

// Scatters standing extras over a rectangle of the floor. The count is an upper limit: someone who
// would stand too near a reserved place is dropped, not moved. Extras are not checked against each
// other.
void PhotoBuilder::crowd(float z0, float z1, float x0, float x1, int count, bool facingScreen)
{
    for (int i = 0; i < count; ++i) {
        Pose pose;
        // A braced list is evaluated from left to right, so the draws come in the order x, height,
        // z. As arguments of an ordinary function call their order would be unspecified, and the
        // same seed could give different crowds.
        pose.pelvis = {random.range(x0, x1), StandingPelvis + random.range(-0.08f, 0.05f), random.range(z0, z1)};
        bool clear = true;
        for (const Vec3& r : reserved) {
            const Vec3 d = r - pose.pelvis;
            // Compares squared floor distance, so the limit of 0.5 means about 0.71 m. Height is
            // left out.
            clear = clear && d.x * d.x + d.z * d.z > 0.5f;
        }
        if (!clear)
            continue;
        pose.facing = facingScreen ? random.range(-0.3f, 0.3f) : yawTowards(pose.pelvis, camera.eye) + random.range(-0.8f, 0.8f);
        pose.sway = random.range(-0.06f, 0.06f);
        pose.headYaw = random.range(-0.4f, 0.4f);
        const bool cheering = shot.bigShow == BigShow::Tunnel || shot.prop == Prop::Trophy;
        pose.arms = facingScreen && random.chance(cheering ? 0.5f : 0.1f) ? Arms::Cheer : Arms::Down;
        pose.legs = Legs::Stand;
        person(extra(uint32_t(random.next() & 0xffff)), pose, false);
    }
}

// To be called once per builder, before develop() or faces(); a second call would add the shapes
// and subjects again. featured() comes before the rows and the crowd because it decides which
// places they must leave free, and scene.build() comes after all shapes have been added.
void PhotoBuilder::build()
{
    buildRoom();
    buildBigScreen();
    buildStage();
    featured();
    float keepClear = 0.9f;
    if (shot.kind == ShotKind::Desk || shot.kind == ShotKind::Sleeping)
        keepClear = 0.5f;
    if (shot.kind == ShotKind::Cables)
        keepClear = 2.6f;
    if (shot.kind == ShotKind::Row)
        keepClear = 1.6f;
    buildRows(keepClear);
    if (shot.kind == ShotKind::BigScreen)
        crowd(StageFront - 3.2f, StageFront - 0.4f, -5.5f, 5.5f, 38, true);
    if (shot.kind == ShotKind::Stage)
        crowd(camera.eye.z + 1.0f, StageFront - 0.4f, -5.5f, 5.5f, 26, true);
    // These few stand in front of the first row at z 2.4 to 3.2, about where a group poses, which
    // is why the reserved places matter here.
    if (shot.kind == ShotKind::Hall || shot.kind == ShotKind::Group)
        crowd(FirstRow - 2.6f, FirstRow - 1.8f, -9.0f, 9.0f, shot.hour == Hour::Evening ? 3 : 2, false);
    scene.build();
}

std::vector<FaceOnPhoto> PhotoBuilder::faces() const
{
    std::vector<FaceOnPhoto> out;
    for (const Placed& p : subjects) {
        const Vec3 c = camera.toCamera(p.head);
        // A head behind the camera or almost at it cannot be projected sensibly. It still gets an
        // entry, so the list stays in step with the subjects, and its zero radius makes
        // exposureFor() pass over it.
        if (c.z <= 0.05f) {
            out.push_back({-1.0f, -1.0f, 0.0f});
            continue;
        }
        const Vec2 at = camera.project(c);
        // Size on the photo shrinks with depth: a head radius of 0.1 m at 2 m with a focal length
        // of 500 gives 25 pixels. Positions are not clipped to the picture, nor is it checked
        // whether something hides the face.
        out.push_back({at.x, at.y, camera.focal * p.headRadius / c.z});
    }
    return out;
}

void PhotoBuilder::dateStamp(Canvas& canvas) const
{
    // Seven-segment digits as printed by the camera.
    static const uint8_t segments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // The comparison adds one to the day for Hour::Late and any enumerator after it, so it rests
    // on the order in which Hour lists them.
    const int day = 27 + int(shot.hour >= Hour::Late);
    const int digits[6] = {day / 10, day % 10, 1, 2, 0, 3};
    const Rgb orange = hex(0xff8a20);
    float x = 470.0f;
    const float y = 326.0f, w = 9.0f, h = 8.0f, t = 2.0f;
    for (int i = 0; i < 6; ++i) {
        const uint8_t s = segments[digits[i]];
        const Vec2 o{x, y};
        // The bars are united into one path and filled once, so corners where two bars overlap are
        // not painted twice.
        Path glyph;
        if (s & 0x01) glyph.unite(rect(o.x, o.y, w, t));
        if (s & 0x02) glyph.unite(rect(o.x + w - t, o.y, t, h));
        if (s & 0x04) glyph.unite(rect(o.x + w - t, o.y + h, t, h));
        if (s & 0x08) glyph.unite(rect(o.x, o.y + 2 * h - t, w, t));
        if (s & 0x10) glyph.unite(rect(o.x, o.y + h, t, h));
        if (s & 0x20) glyph.unite(rect(o.x, o.y, t, h));
        if (s & 0x40) glyph.unite(rect(o.x, o.y + h - t * 0.5f, w, t));
        fill(canvas, glyph, orange * 1.3f, 0.9f);
        // Digits of a pair are 13 pixels apart and a pair is followed by 22, which puts the six at
        // x 470, 483, 505, 518, 540 and 553.
        x += i % 2 ? 22.0f : 13.0f;
    }
}

float PhotoBuilder::exposureFor(const std::vector<Rgb>& image) const
{
    // Metered for the faces of the people in the picture, as a flash
    // camera's centre-weighted metering would find them, yet never so dark
    // that the hall around them sinks into black.
    static const float floors[] = {58.0f, 50.0f, 46.0f, 56.0f}; // mean luma by hour
    // The seed shifts the target by -2 to 2, so photos of the same hour are not all equally
    // bright. The table is indexed by the hour's number and needs an entry for each one.
    const float least = meter(image, floors[int(shot.hour)] + float(shot.seed % 5u) - 2.0f);
    double sum = 0.0;
    int count = 0;
    for (const FaceOnPhoto& f : faces()) {
        // Metering uses the inner 70 percent of the radius to stay off the hair and background. A
        // radius of 5 gives 3 and is skipped; 6 gives 4 and counts.
        const int r = int(f.radius * 0.7f);
        if (r < 4) // too far away for the metering to single out
            continue;
        for (int y = int(f.y) - r; y <= int(f.y) + r; ++y)
            for (int x = int(f.x) - r; x <= int(f.x) + r; ++x) {
                // Faces can lie partly or wholly outside the picture, so the bounds are tested
                // before the pixel is read. The rest of the test cuts the square down to a disc.
                if (x < 0 || y < 0 || x >= PhotoWidth || y >= PhotoHeight || (x - int(f.x)) * (x - int(f.x)) + (y - int(f.y)) * (y - int(f.y)) > r * r)
                    continue;
                sum += luma(image[size_t(y) * PhotoWidth + size_t(x)]);
                ++count;
            }
    }
    // Without a usable face, or with faces that are wholly black, the search below would have
    // nothing to aim at and would run to its upper limit.
    if (count == 0 || sum <= 0.0)
        return least;
    // Faces at about three fifths of white after the tone curve.
    const float face = float(sum / double(count));
    // The same search as in meter(), on a single value. The curve reaches 0.6 at an input of about
    // 0.21, so faces averaging 0.1 ask for an exposure near 2.1.
    float low = 1e-3f, high = 1e3f;
    for (int i = 0; i < 40; ++i) {
        const float middle = std::sqrt(low * high);
        (filmCurve(face * middle) < 0.6f ? low : high) = middle;
    }
    // Faces can raise the exposure above the floor for the hour but not lower it: if the hall
    // needs 2 and the faces 1.5, the result is 2.
    return std::max(least, std::sqrt(low * high));
}

// Traces the built scene and processes it in a fixed order. Vignette, exposure and bloom work on
// linear light; the curve then clips it to 0..1, so bloom has to come earlier, while values above
// white still exist. Blur and noise act on the developed picture, and the stamp comes last so that
// neither touches it.
Canvas PhotoBuilder::develop()
{
    trace::RenderSettings settings;
    settings.samplesPerSide = SamplesPerSide;
    settings.seed = shot.seed;
    camera.aperture = 0.004f;
    camera.focusDistance = subjectDistance();
    std::vector<Rgb> light = trace::render(scene, lighting, camera, PhotoWidth, PhotoHeight, settings);

    // The lens darkens towards the corners before anything is measured.
    Canvas canvas(PhotoWidth, PhotoHeight);
    // The traced pixels replace the canvas's own buffer, so they must have been rendered at
    // exactly the canvas's size.
    canvas.data() = std::move(light);
    vignette(canvas, 0.45f);
    const float exposure = exposureFor(canvas.data());
    for (Rgb& p : canvas.data())
        p = p * exposure;
    // Glow around what is brighter than the film takes.
    bloom(canvas, 1.6f, 0.35f, 8);
    for (Rgb& p : canvas.data())
        p = {filmCurve(p.r), filmCurve(p.g), filmCurve(p.b)};
    boxBlur(canvas, 1, 1); // a compact camera's soft lens
    cameraNoise(canvas, random, 0.012f);
    if (shot.dateStamp)
        dateStamp(canvas);
    return canvas;
}

Canvas paintPhoto(const Shot& shot)
{
    PhotoBuilder builder(shot);
    builder.build();
    return builder.develop();
}

// Builds the same scene from the same shot without tracing it. The seed repeats every draw, and
// develop() draws its noise only after the people are placed, so the positions match the picture
// from paintPhoto().
std::vector<FaceOnPhoto> facesOnPhoto(const Shot& shot)
{
    PhotoBuilder builder(shot);
    builder.build();
    return builder.faces();
}

} // namespace Morvu::assets
