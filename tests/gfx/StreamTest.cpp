/*
 * Checks the byte-stream interface twice, once over real files and once over memory, with emphasis
 * on what each call returns at its limits. File tests build their input in a temporary folder
 * declared before the stream, so the stream is destroyed first and the folder removed afterwards.
 * Results follow the position: a read moves it, size leaves it alone, and a seek clears the end
 * state. The block copy test joins two memory streams and relies on both keeping their positions
 * between calls.
 */
#include "gfx/FileStream.h"
#include "gfx/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace Morvu {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The folder name carries the process id, so test programs running side by side don't share files.
// Two live objects in one process would share a folder, and the first destroyed would delete the
// other's files.
class TempFolder {
public:
    TempFolder() : path_(fs::temp_directory_path() / ("stream_test_" + std::to_string(::getpid())))
    {
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }

    std::string file(const std::string& name, const Bytes& bytes) const
    {
        const fs::path p = path_ / name;
        // The unnamed output stream dies at the end of this statement, which flushes and closes
        // the file before a test opens it.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

Bytes contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// With neither Read nor Write the mode is for both, so 0 gives "r+" and Append alone "a+". Append
// has no effect on a stream that is just read: Append | Read gives "r".
TEST(FileStream, ModeFromFlags)
{
    struct Case {
        int32_t flags;
        const char* mode;
    };
    const Case cases[] = {
        {Read | Binary, "rb"},  {Write, "w"},   {0, "r+"},           {Read | Write, "r+"},
        {Append | Write, "a"},  {Append | Read, "r"}, {Append | Read | Write, "a+"}, {Append, "a+"},
        {Read | Text | Binary, "rbt"},
    };
    for (const Case& c : cases) {
        char mode[FileStream::TextSize];
        FileStream::modeFor(c.flags, mode);
        EXPECT_STREQ(mode, c.mode) << "flags " << c.flags;
    }
}

TEST(FileStream, ReadsAndReportsTheEnd)
{
    TempFolder folder;
    FileStream stream(folder.file("data", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).c_str(), Read | Binary);
    ASSERT_NE(stream.file, nullptr);
    EXPECT_STREQ(stream.mode, "rb");
    uint8_t buffer[10] = {};
    EXPECT_EQ(stream.read(buffer, 4), 4);
    EXPECT_EQ(stream.atEnd(), 0);
    EXPECT_EQ(stream.size(), 12);
    EXPECT_EQ(stream.tell(), 4); // size leaves the position where it was
    // Eight bytes were left, so a short read returns their count. The next read, with nothing
    // left, returns -1 rather than 0.
    EXPECT_EQ(stream.read(buffer, 10), 8);
    EXPECT_EQ(buffer[7], 12);
    EXPECT_NE(stream.atEnd(), 0);
    EXPECT_EQ(stream.read(buffer, 10), -1);
    EXPECT_EQ(stream.getByte(), -1);
    // Seeking back ends the end-of-file state. The word is then read low byte first: 11 + 256 * 12
    // = 3083.
    EXPECT_EQ(stream.seek(-2, SeekEnd), 0);
    EXPECT_EQ(stream.atEnd(), 0);
    EXPECT_EQ(stream.readWord(), 11 + 256 * 12);
    EXPECT_EQ(stream.read(buffer, 0), -1);
}

TEST(FileStream, WritesWordsAndZeros)
{
    TempFolder folder;
    const std::string path = folder.path("out");
    {
        // The inner block destroys the stream before the file is read back, so bytes still
        // buffered are on disk by then.
        FileStream stream(path.c_str(), Write | Binary);
        EXPECT_EQ(stream.writeWord(0x1234), 0);
        EXPECT_EQ(stream.writeZeros(3), 3);
        EXPECT_EQ(stream.putByte(0x1FF), 0xFF);
        const uint8_t tail[] = {7, 8};
        EXPECT_EQ(stream.write(tail, 2), 2);
        EXPECT_EQ(stream.writeIfBuffer(nullptr, 2), 0);
    }
    EXPECT_EQ(contents(path), (Bytes{0x34, 0x12, 0, 0, 0, 0xFF, 7, 8}));
}

TEST(FileStream, WithoutAFileEveryOperationFails)
{
    TempFolder folder;
    FileStream stream(folder.path("missing").c_str(), Read | Binary);
    EXPECT_EQ(stream.file, nullptr);
    uint8_t byte = 0;
    EXPECT_EQ(stream.read(&byte, 1), -1);
    EXPECT_EQ(stream.write(&byte, 1), -1);
    EXPECT_EQ(stream.seek(0, SeekStart), -1);
    EXPECT_EQ(stream.tell(), -1);
    // Without a file this is -1, not 0, so a loop that runs until atEnd is nonzero stops here too.
    EXPECT_EQ(stream.atEnd(), -1);
    EXPECT_EQ(stream.size(), -1);
    EXPECT_EQ(stream.getByte(), -1);
    EXPECT_EQ(stream.putByte(1), -1);
    EXPECT_EQ(stream.writeWord(1), -1);
    EXPECT_EQ(stream.writeZeros(2), -1);
}

TEST(FileStream, SizeOfAClosedStreamOpensTheFileBriefly)
{
    TempFolder folder;
    FileStream stream(folder.file("five", {1, 2, 3, 4, 5}).c_str(), Read | Binary);
    stream.close();
    EXPECT_EQ(stream.file, nullptr);
    // The size comes from the stored path; file is null before and after the call, so a closed
    // stream stays closed.
    EXPECT_EQ(stream.size(), 5);
    EXPECT_EQ(stream.file, nullptr);
    EXPECT_TRUE(stream.open());
    EXPECT_EQ(stream.getByte(), 1);
}

TEST(FileStream, LongPathsAreCut)
{
    const std::string longPath(400, 'x');
    FileStream stream(longPath.c_str(), Read);
    EXPECT_EQ(std::strlen(stream.path), 255u);
    EXPECT_EQ(stream.file, nullptr);
}

TEST(Stream, CopyFromCopiesInBlocksAndStopsAtTheSourceEnd)
{
    Bytes big(200000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7);
    MemoryStream source(big);
    MemoryStream target;
    EXPECT_EQ(target.copyFrom(source, 150000), 150000);
    EXPECT_TRUE(std::equal(target.data().begin(), target.data().end(), big.begin()));
    // The second copy goes on at byte 150000 of the source and appends to the target. It returns
    // the 50000 bytes really copied, not the 100000 asked for.
    EXPECT_EQ(target.copyFrom(source, 100000), 50000); // the source ends early
    EXPECT_EQ(target.data(), big);
}

TEST(MemoryStream, BehavesLikeAnOpenFile)
{
    MemoryStream stream(Bytes{0x34, 0x12, 9});
    EXPECT_EQ(stream.size(), 3);
    EXPECT_EQ(stream.readWord(), 0x1234);
    uint8_t buffer[10];
    EXPECT_EQ(stream.read(buffer, 10), 1);
    EXPECT_NE(stream.atEnd(), 0);
    EXPECT_EQ(stream.read(buffer, 10), -1);
    EXPECT_EQ(stream.readIfBuffer(nullptr, 10), 0);
    EXPECT_NE(stream.seek(-1, SeekStart), 0);
    // The three bytes end at position 3, so a write at position 5 puts zeros at 3 and 4.
    EXPECT_EQ(stream.seek(5, SeekStart), 0); // past the end: writing fills the gap
    EXPECT_EQ(stream.putByte(1), 1);
    EXPECT_EQ(stream.data(), (Bytes{0x34, 0x12, 9, 0, 0, 1}));
}

} // namespace
} // namespace Morvu
