#pragma once
// The intro's music, "mx_ul00.it": composed in code on the intro's timeline.
#include "tools/writers/ITWriter.h"

#include <string>
#include <vector>

namespace Morvu::assets::music {

// A row of the song that has to sound at a moment of the intro's timeline
// (seconds from the music's start).
struct MusicCue {
    std::string name;
    int order;
    int row;
    double seconds;
};

struct Music {
    writers::ITSong song;
    std::vector<MusicCue> cues;
    int loopOrder; // the gallery's first order, where the song returns at its end
};

Music composeMusic();

} // namespace Morvu::assets::music
