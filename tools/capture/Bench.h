#pragma once
// --bench: the intro played as a capture would play it, writing nothing,
// with the real time of every frame's drawing (the driver's own work left
// out) grouped by section, the loading time behind the cover and the peak
// resident memory; printed as a table or as JSON.
#include "tools/capture/CaptureOptions.h"

#include <ostream>

namespace Morvu::capture {

int runBench(const CaptureOptions& options, std::ostream& out, std::ostream& err);

} // namespace Morvu::capture
