// The entry point. Without arguments the intro plays in a window; the
// command line can start it full screen, or ask for the help or version.
// Data files are looked up relative to the working directory, so the intro
// first moves into its data folder (beside the executable in a build tree,
// in ../share/ulvane/data in an install) and then runs from any directory.
#include "app/CommandLine.h"
#include "app/IntroApp.h"
#include "platform/DataFolder.h"
#include "platform/DisplayConsole.h"
#include "platform/UserText.h"

int main(int argc, char** argv)
{
    using platform::UserStream;
    const Morvu::IntroCommandLine command = Morvu::parseIntroCommandLine({argv + 1, argv + argc});
    const char* title = Morvu::IntroApp::Title;
    switch (command.action) {
    case Morvu::IntroCommandLine::Action::Help:
        platform::tellUser(UserStream::Output, Morvu::introHelpText(), title);
        return 0;
    case Morvu::IntroCommandLine::Action::Version:
        platform::tellUser(UserStream::Output, std::string("ulvane ") + Morvu::programVersion() + "\n", title);
        return 0;
    case Morvu::IntroCommandLine::Action::Mistake:
        platform::tellUser(UserStream::Error, command.mistake + "\n", title);
        return 2;
    case Morvu::IntroCommandLine::Action::Run:
        break;
    }
    if (const std::string problem = platform::enterDataFolder(); !problem.empty())
        platform::reportError(platform::DynamicError(problem));
    platform::useWindowConsole(command.fullScreen);
    return Morvu::runIntroProgram([] {
        Morvu::IntroApp app;
        app.run();
    });
}
