#pragma once
// Cameras for the main section's two views, cut to the music: a programme of
// shots per part of the section, one shot every few bars, each a slow orbit
// and dolly around a centre, with an accent that narrows the field of view
// on the beats.
#include "tools/assets/scenes/MusicClock.h"
#include "tools/assets/scenes/SceneModel.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Morvu::assets {

struct Shot {
    float azimuth;    // radians around the centre, 0 on +z
    float turn;       // radians the camera orbits during one bar
    float height;     // eye above the centre's height
    float distance;   // from the centre, in the horizontal plane
    float dolly;      // change of distance over the whole shot
    float targetY;    // height the camera looks at
    float fovDegrees;
    float roll;       // radians, turning the picture about the view axis
};

struct ShotProgramme {
    int fromBar;     // bars after the drop where this part begins
    int barsPerShot; // a cut every so many bars
    const Shot* shots;
    int count;
};

// The camera of a main-section scene looking at `centre` (x and z; each
// shot sets the heights), for every frame of the section. `accent` gives the
// fraction by which the field of view narrows at a moment of the music.
CameraNode shotCamera(const ShotProgramme* parts, int partCount, Vec3 centre,
                      const std::function<float(const MusicPosition&)>& accent);

// An accent on the beat: rises to `strength` over the first eighth of the
// beat (about 40 ms, so the zoom reads as a punch, not a jump), then dies away.
inline float beatPunch(const MusicPosition& m, float strength)
{
    constexpr float Attack = 0.125f;
    return strength * smoothstep(0.0f, Attack, m.beatPhase) * std::exp(-5.0f * std::max(0.0f, m.beatPhase - Attack));
}

// Frames a main-section scene needs so that its camera never loops.
inline constexpr int MainSectionFrames = MainSectionMs * SceneRate / 1000 + 1;

} // namespace Morvu::assets
