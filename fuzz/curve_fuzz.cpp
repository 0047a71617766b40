// Reads arbitrary bytes as a curve file and evaluates what loads.
#include "engine/Curve.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Morvu::fuzz::readAsFile(data, size, [](std::FILE* file) {
        Morvu::Curve curve;
        Morvu::readCurve(file, "fuzz.tcv", curve);
        for (int32_t t : {INT32_MIN, -1000, -1, 0, 1, 999, 1000, 123456, INT32_MAX}) {
            curve.evaluate(t);
            curve.component(t, curve.dimension - 1);
            curve.component(t, curve.dimension);
        }
    });
}
