// ulvane-capture: the intro run offscreen on a virtual clock, written as a
// video, PNG frames and a WAV file, or measured (--bench). Like the intro,
// it changes to its data folder first (beside the executable in a build
// tree, in ../share/ulvane/data in an install); output paths stay relative
// to where it was started.
#include "platform/DataFolder.h"
#include "tools/capture/Capture.h"
#include "tools/capture/Interrupt.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::error_code error;
    const std::filesystem::path callerFolder = std::filesystem::current_path(error);
    const std::string dataProblem = platform::enterDataFolder();
    Morvu::capture::installInterruptHandlers();
    return Morvu::capture::captureProgram(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                          isatty(STDERR_FILENO) != 0, callerFolder, dataProblem);
}
