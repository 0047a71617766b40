#pragma once
// The music's sounds: samples synthesised in code, each at the rate its
// content needs, and the instruments that play them with their envelopes and
// filters. Pitched samples are tuned so that a note plays its own pitch
// (note 60 sounds at 261.63 Hz, as middle C).
#include "tools/writers/ITWriter.h"

#include <vector>

namespace Morvu::assets::music {

// Instrument numbers as the patterns use them (1-based, in the order of
// makeSounds' instruments).
enum Instrument : uint8_t {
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
    LeadEcho, // the lead's sample, darker, for its echoes
    Pluck,
    Pulse, // the second lead: a hollow pulse with a moving width
    PulseEcho,
    Stab, // the pad's sample struck short and bright
};

// How long the reversed cymbal swells before the beat it leads into.
constexpr double SwellSeconds = 1.3;

struct Sounds {
    std::vector<writers::ITSample> samples;
    std::vector<writers::ITInstrument> instruments;
};

Sounds makeSounds();

} // namespace Morvu::assets::music
