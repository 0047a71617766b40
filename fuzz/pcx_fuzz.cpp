// Feeds arbitrary bytes to the PCX reader: every input must end either in a
// bitmap or in the reader's refusal, never in a crash, a leak or a hang.
#include "fuzz/FuzzSupport.h"
#include "gfx/PCX.h"
#include "gfx/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (Morvu::fuzz::installRefusalHandler(), true);
    (void)installed;
    Morvu::MemoryStream stream(std::span<const uint8_t>(data, size));
    Morvu::Bitmap bitmap;
    try {
        Morvu::PCX::load(stream, bitmap);
    } catch (const Morvu::fuzz::Refused&) {
    }
    return 0;
}
