// Feeds arbitrary bytes to the TGA reader: every input must end either in a
// bitmap or in the reader's refusal, never in a crash, a leak or a hang.
#include "fuzz/FuzzSupport.h"
#include "gfx/TGA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Morvu::fuzz::readPicture(Morvu::TGA::load, data, size);
}
