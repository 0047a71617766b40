#pragma once
// MORVU_WIDE_CLONES on a loop function: GCC builds it twice, for the x86-64
// baseline and with AVX2, and picks the clone once when the program loads,
// so the build runs on any x86-64 and uses wider vectors where they exist.
// AVX2 brings no fused multiply-add, so floating-point results stay the same
// bits in both clones. Not used with the sanitizers or other compilers.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define MORVU_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define MORVU_WIDE_CLONES
#endif
