// Reads arbitrary bytes as a curve file and evaluates what loads.
#include "engine/Curve.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Morvu::fuzz::installRefusalHandler();
    std::string path = Morvu::fuzz::writeScratch("curve", data, size);
    try {
        Morvu::Curve curve;
        Morvu::readCurve(path.c_str(), curve);
        for (int32_t t : {INT32_MIN, -1000, -1, 0, 1, 999, 1000, 123456, INT32_MAX}) {
            curve.evaluate(t);
            curve.component(t, curve.dimension - 1);
            curve.component(t, curve.dimension);
        }
    } catch (const Morvu::fuzz::Refused&) {
    }
    return 0;
}
