#pragma once
// Fuzz targets turn fatal errors (the readers' refusals) into a C++ exception
// that the target catches, so a refusal is a normal return, not an exit.
#include "gfx/Exception.h"

#include <string>

namespace Morvu::fuzz {

struct Refused {
    std::string message;
};

// Installs the throwing handler once.
void installRefusalHandler();

} // namespace Morvu::fuzz
