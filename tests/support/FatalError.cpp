/*
 * Installs a handler that turns a fatal error into a C++ exception, and clears it again.
 */
#include "tests/support/FatalError.h"

namespace Morvu::test {
namespace {
[[noreturn]] void throwFatal(const Exception& e)
{
    throw FatalErrorThrown(e);
}
} // namespace

FatalErrorTrap::FatalErrorTrap()
{
    setFatalErrorHandler(throwFatal);
}

FatalErrorTrap::~FatalErrorTrap()
{
    setFatalErrorHandler(nullptr);
}

} // namespace Morvu::test
