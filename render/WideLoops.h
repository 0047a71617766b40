#pragma once
// MORVU_AVX2 on a loop function builds it for AVX2 processors; a baseline
// twin is built beside it, and the caller picks one of the two once, from
// what the processor says it has (wideLoopsAvailable). The choice is made in
// code rather than by the loader (ELF's ifuncs), so it works the same in
// Windows executables, which have none. AVX2 brings no fused multiply-add,
// so floating-point results stay the same bits in both twins. Only GCC on
// x86 builds the twins.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
#define MORVU_AVX2 __attribute__((target("avx2")))
#define MORVU_WIDE_LOOPS 1
#else
#define MORVU_AVX2
#define MORVU_WIDE_LOOPS 0
#endif

namespace Morvu {

// Whether the AVX2 twins can run here (the processor has AVX2 and the system
// saves its registers); asked of the processor once.
bool wideLoopsAvailable();

} // namespace Morvu
