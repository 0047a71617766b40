// The entry point: no arguments. Data files are looked up relative to the
// working directory, so the intro first moves into its data folder (beside
// the executable in a build tree, in ../share/ulvane/data in an install) and
// then runs from any directory.
#include "app/IntroApp.h"
#include "platform/DataFolder.h"
#include "platform/DisplayConsole.h"

int main()
{
    if (const std::string problem = platform::enterDataFolder(); !problem.empty())
        platform::reportError(platform::DynamicError(problem));
    return Morvu::runIntroProgram([] {
        Morvu::IntroApp app;
        app.run();
    });
}
