#pragma once
// Tests of how the program ends run the statement in a child process. Where
// GoogleTest has no child processes (the browser build's tests under node),
// such a check skips its test instead; the native build runs it.
#include <gtest/gtest.h>

#if GTEST_HAS_DEATH_TEST
#define ULVANE_EXPECT_EXIT(statement, predicate, regex) EXPECT_EXIT(statement, predicate, regex)
#else
#define ULVANE_EXPECT_EXIT(statement, predicate, regex) GTEST_SKIP() << "no death tests in this build"
#endif
