#include "fuzz/FuzzSupport.h"

namespace Morvu::fuzz {
namespace {
[[noreturn]] void throwRefused(const Exception& e)
{
    throw Refused{e.message};
}
} // namespace

void installRefusalHandler()
{
    setFatalErrorHandler(throwRefused);
}

} // namespace Morvu::fuzz
