#pragma once
// Helpers for the tests of what an install holds: shell commands run with
// their output and status kept, the build tree's own programs, and the
// files a Linux install of the intro must have.
#include "tests/support/ScratchFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Morvu::release::test {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string out, err;
};

// `command` run by sh in `folder`; its output goes through files in
// `scratch`.
Ran runIn(const fs::path& folder, const std::string& command, const fs::path& scratch);

// 'text' quoted for sh.
std::string quoted(const std::string& text);

// The build tree (with its bin/ folder) these tests belong to.
fs::path buildTree();

// Where an install under `prefix` puts a program: games/, as Debian puts the
// programs of a game.
fs::path installedProgram(const fs::path& prefix, const std::string& program);

// The files below a prefix that every install holds, relative to it.
const std::vector<std::string>& installedFiles();

// The options a program's --help lists ("--name"), read from its output.
std::vector<std::string> optionsOfHelp(const std::string& help);

// Checks an installed tree under `prefix`: run from `elsewhere`, its
// ulvane-capture draws frame 36000 as the build tree's does (`reference`
// holds that picture), and both programs print the version. `scratch` takes
// the outputs.
void expectRunsLikeTheBuildTree(const fs::path& prefix, const fs::path& elsewhere, const fs::path& reference,
                                const fs::path& scratch);

// The build tree's ulvane-capture draws frame 36000 into `picture`.
void captureReference(const fs::path& picture, const fs::path& scratch);

} // namespace Morvu::release::test
