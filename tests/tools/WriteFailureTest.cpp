/*
 * Provokes the same few file system errors in every listed writer and compares the whole exception
 * text, which must name the path and the system's reason. A table pairs each writer with a flag
 * for whether it creates missing folders, and one loop runs all of them against the same bad
 * paths.
 */
#include "gfx/Bitmap.h"
#include "tests/support/ScratchFiles.h"
#include "tools/assets/photos/JpegFile.h"
#include "tools/writers/CurveWriter.h"
#include "tools/writers/FileOutput.h"
#include "tools/writers/FontWriter.h"
#include "tools/writers/ITWriter.h"
#include "tools/writers/PictureWriter.h"
#include "tools/writers/SceneWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace Morvu::writers {
namespace {

namespace fs = std::filesystem;

// Runs `write` and returns the message of the std::runtime_error it throws.
std::string failureOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // A write that succeeds returns this text, so the comparison fails with a readable message.
    // Exceptions of other types pass through to the test framework.
    return "no error";
}

ITSong emptySong()
{
    ITSong song;
    song.patterns.emplace_back(32);
    return song;
}

TEST(WriteFailure, EveryWriterNamesTheFileAndTheReason)
{
    const fs::path folder = test::freshFolder("ulvane_write_failure");
    // The unnamed stream closes at the end of the statement, so the file is complete before a
    // writer meets it.
    std::ofstream(folder / "plain") << "a file where a folder should be";
    const fs::path blocked = folder / "plain";
    Bitmap picture;
    picture.create(2, 2, Indexed8_888);
    const std::vector<uint8_t> rgb(2 * 2 * 3, 128);
    struct Case {
        const char* what;
        bool makesFolders;
        std::function<void(const fs::path&)> write;
    };
    const Case cases[] = {
        {"bytes", false, [](const fs::path& p) { writeFile(std::vector<uint8_t>{1, 2}, p); }},
        {"scene", false, [](const fs::path& p) { writeScene(SceneFile{}, p); }},
        {"curve", false, [](const fs::path& p) { writeCurve(CurveFile{}, p); }},
        {"font", false, [](const fs::path& p) { writeFont(FontFile{}, p); }},
        {"module", false, [](const fs::path& p) { saveIT(emptySong(), p); }},
        {"JPEG", false, [&](const fs::path& p) { assets::writeJpeg(p, 2, 2, rgb, 85); }},
        {"TGA", true, [&](const fs::path& p) { writeTGA(picture, p, true); }},
        {"PCX", true, [&](const fs::path& p) { writePCX(picture, p); }},
        {"BMP", true, [&](const fs::path& p) { writeBMP(picture, p, false); }},
    };
    // This path runs through a regular file, so neither opening it nor creating its parent folder
    // can work.
    const fs::path inside = blocked / "x";
    // Writers that make folders are never given this path, so it stays missing for the cases after
    // them, whatever the order of the table.
    const fs::path missing = folder / "missing" / "x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reasons are compared word for word, so the test relies on the system's English error
        // texts.
        EXPECT_EQ(failureOf([&] { c.write(inside); }), "cannot write " + inside.string() + ": Not a directory");
        EXPECT_EQ(failureOf([&] { c.write(folder); }), "cannot write " + folder.string() + ": Is a directory");
        // The picture writers make the folders they miss.
        if (!c.makesFolders) {
            EXPECT_EQ(failureOf([&] { c.write(missing); }),
                      "cannot write " + missing.string() + ": No such file or directory");
        }
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace Morvu::writers
