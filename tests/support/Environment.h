#pragma once
// Setting and removing variables of the test process's environment (SDL
// reads its driver choices there). Windows' C runtime has no setenv; its
// _putenv_s updates the system's copy of the environment too.
#include <cstdlib>

namespace Morvu::test {

inline void setEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

inline void unsetEnvironment(const char* name)
{
#ifdef _WIN32
    _putenv_s(name, ""); // an empty value removes the variable
#else
    unsetenv(name);
#endif
}

} // namespace Morvu::test
