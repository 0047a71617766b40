/*
 * Turns a fatal error into a C++ exception that a test can catch and compare. Both macros build a
 * trap in their own block, run the statement and catch the exception inside that block, so the
 * handler is set while the statement runs and is cleared on the way out. Exceptions of other types
 * are not caught here.
 */
#pragma once
// Lets tests observe fatal errors: while a FatalErrorTrap lives, fatalError
// throws FatalErrorThrown (carrying the composed message) instead of ending
// the process.
#include "gfx/Exception.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Morvu::test {

// The base class copies the message, so what() stays valid after the Exception passed in has gone.
struct FatalErrorThrown : std::runtime_error {
    FatalErrorThrown(const Exception& e)
        : std::runtime_error(e.message), module(e.module), code(e.code) {}
    int32_t module;
    int32_t code;
};

// Traps must not be nested: the destructor clears the handler instead of bringing back an earlier
// one, so an outer trap would stop working once an inner one ends.
class FatalErrorTrap {
public:
    FatalErrorTrap();
    ~FatalErrorTrap();
    // A copy's destructor would clear the handler while the first trap still lives, so copying is
    // off.
    FatalErrorTrap(const FatalErrorTrap&) = delete;
    FatalErrorTrap& operator=(const FatalErrorTrap&) = delete;
};

} // namespace Morvu::test

// Runs `statement` expecting a fatal error whose composed message equals
// `expected` exactly.
#define EXPECT_FATAL(statement, expected)                                                 \
    do {                                                                                  \
        ::Morvu::test::FatalErrorTrap trap_;                                              \
        try {                                                                             \
            statement;                                                                    \
            ADD_FAILURE() << "no fatal error from: " #statement;                         \
        } catch (const ::Morvu::test::FatalErrorThrown& e_) {                             \
            EXPECT_EQ(std::string(e_.what()), std::string(expected)) << #statement;      \
        }                                                                                 \
    } while (0)

// Runs `statement`, expecting no fatal error.
#define EXPECT_NO_FATAL(statement)                                                        \
    do {                                                                                  \
        ::Morvu::test::FatalErrorTrap trap_;                                              \
        try {                                                                             \
            statement;                                                                    \
        } catch (const ::Morvu::test::FatalErrorThrown& e_) {                             \
            ADD_FAILURE() << "unexpected fatal error: " << e_.what();                    \
        }                                                                                 \
    } while (0)
