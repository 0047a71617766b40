#include "render/WideLoops.h"

namespace Morvu {

bool wideLoopsAvailable()
{
#if MORVU_WIDE_LOOPS
    // GCC's test covers the system's part too: AVX2 counts only where the
    // system saves the wide registers.
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
#else
    return false;
#endif
}

} // namespace Morvu
