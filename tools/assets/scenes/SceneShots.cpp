/*
 * Builds a camera track by taking the music's position at each frame, picking the part and shot
 * for that bar, and placing the eye on an orbit around the centre.
 */
#include "tools/assets/scenes/SceneShots.h"

#include <cmath>

namespace Morvu::assets {
namespace {

// The last part with fromBar <= bar wins, so parts must be in ascending order; a bar before them
// all gets the first.
const ShotProgramme& partAt(const ShotProgramme* parts, int partCount, int bar)
{
    const ShotProgramme* part = parts;
    for (int i = 0; i < partCount; ++i)
        if (parts[i].fromBar <= bar)
            part = parts + i;
    return *part;
}

} // namespace

CameraNode shotCamera(const ShotProgramme* parts, int partCount, Vec3 centre,
                      const std::function<float(const MusicPosition&)>& accent)
{
    CameraNode cam{"Camera01", 1, {}, {}};
    for (int f = 0; f < MainSectionFrames; ++f) {
        const MusicPosition m = musicAt(float(f) / float(SceneRate));
        const ShotProgramme& part = partAt(parts, partCount, m.bar);
        const int bars = m.bar - part.fromBar;
        // With a part from bar 16, two bars a shot and two shots, bar 19 is 3 bars in: 3 / 2 = 1
        // picks the second shot, one whole bar into it.
        const Shot& shot = part.shots[(bars / part.barsPerShot) % part.count];
        const float barsIntoShot = float(bars % part.barsPerShot) + m.barPhase;
        const float progress = barsIntoShot / float(part.barsPerShot);
        const float a = shot.azimuth + shot.turn * barsIntoShot;
        const float d = shot.distance + shot.dolly * easeInOut(progress);
        const Vec3 eye = centre + Vec3{d * std::sin(a), shot.height, d * std::cos(a)};
        const Vec3 target{centre.x, shot.targetY, centre.z};
        const Vec3 forward = normalise(target - eye);
        const Vec3 right = normalise(cross(forward, Vec3{0, 1, 0}));
        const Vec3 up = cross(right, forward);
        // Leaning up towards right by the roll angle tilts the picture without moving the aim.
        cam.frames.push_back(lookAt(eye, target, up * std::cos(shot.roll) + right * std::sin(shot.roll)));
        cam.fovRadians.push_back(shot.fovDegrees * (1.0f - accent(m)) * Pi / 180.0f);
    }
    return cam;
}

} // namespace Morvu::assets
