#pragma once
// GoogleTest captures standard output and error by redirecting the process's
// file descriptors. The browser build's tests run under node, where the
// program's writes do not pass through descriptors that can be redirected:
// there, tests that read what was printed skip that check.
#include <gtest/gtest.h>

namespace Morvu::test {

#ifdef ULVANE_TESTS_UNDER_NODE
inline constexpr bool streamsCanBeCaptured = false;
#else
inline constexpr bool streamsCanBeCaptured = true;
#endif

} // namespace Morvu::test

// Skips the rest of a test that reads what the program printed.
#define ULVANE_NEEDS_STREAM_CAPTURE()                                                                       \
    do {                                                                                                  \
        if (!::Morvu::test::streamsCanBeCaptured)                                                         \
            GTEST_SKIP() << "standard output and error cannot be captured in this build";                  \
    } while (false)
