#pragma once
// The music's samples, synthesised in code. Pitched samples are tuned so that
// a note plays its own pitch (note 60 sounds at 261.63 Hz, as middle C).
#include "tools/writers/ITWriter.h"

#include <vector>

namespace Morvu::assets::music {

// Sample numbers as the patterns use them (1-based, in the order of makeSamples).
enum Sample : uint8_t {
    Kick = 1,
    Snare,
    ClosedHat,
    OpenHat,
    Crash,
    ReverseCrash,
    Riser,
    Boom,
    Bass,
    Pad,
    Lead,
    Pluck,
};

std::vector<writers::ITSample> makeSamples();

} // namespace Morvu::assets::music
