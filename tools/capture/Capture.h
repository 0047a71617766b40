#pragma once
// ulvane-capture as a library: the command line in, an exit status out, so
// tests run it in process. 0 done, 1 an error (one line naming the file and
// the cause), 2 a bad command line, 130 interrupted.
#include "app/harness/OffscreenIntro.h"
#include "tools/capture/CaptureOptions.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Morvu::capture {

inline constexpr int ExitDone = 0;
inline constexpr int ExitError = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitInterrupted = 130;

// For tests: every frame the intro presents (written or not) and every
// stage, with the run.
struct CaptureWatch {
    std::function<void(const IntroFrame& frame, OffscreenIntro& intro)> frame;
    std::function<void(IntroStage stage, OffscreenIntro& intro)> stage;
};

// Parses and runs; `terminal` says whether `err` is a terminal (the progress
// line is rewritten in place there). Relative output paths are taken from
// `callerFolder` when one is given. A `dataProblem` says why the working
// folder is not the data folder: everything but the help and the version
// then fails with it.
int captureProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal = false,
                   const std::filesystem::path& callerFolder = {}, const std::string& dataProblem = {});
// Captures (or, with options.bench, measures) as the options say. The
// working folder must be the data folder.
int runCapture(const CaptureOptions& options, std::ostream& out, std::ostream& err, bool terminal = false,
               const CaptureWatch& watch = {});

} // namespace Morvu::capture
