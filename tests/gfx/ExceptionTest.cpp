/*
 * Checks the text of fatal errors: a prefix chosen by module, a wording chosen by code, and a note
 * naming the file being read. The wording tests fill an Exception and call compose themselves, so
 * nothing ends the process; fatalError is then exercised once through a handler and once in a
 * child process that really exits. ReadingFile objects nest by scope, and the innermost one
 * supplies the note.
 */
#include "gfx/Exception.h"
#include "tests/support/DeathTests.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvu;

namespace {

std::string composed(int32_t module, int32_t code, const char* text)
{
    // compose() builds the message from the three values, so it has to run before message is read.
    // Returning a std::string copies the text out before the exception is destroyed.
    Exception e(module, code, text);
    e.compose();
    return e.message;
}

struct ModuleCase {
    int32_t module;
    const char* prefix;
};

TEST(Exception, EveryModuleHasItsPrefix)
{
    // Only module 0 has no prefix. Gaps such as 8, 11 and 13, negative numbers and large ones fall
    // back to "Unknown: ", while 14 and 15 share one prefix.
    const ModuleCase cases[] = {
        {0, ""},           {1, "Screen: "}, {2, "Bitmap: "},  {3, "ColorFormat: "}, {4, "BMP: "},
        {5, "PCX: "},      {6, "TGA: "},    {7, "TSC: "},     {8, "Unknown: "},     {9, "TCV: "},
        {10, "TCT: "},     {11, "Unknown: "}, {12, "FileManager: "}, {13, "Unknown: "}, {14, "Color: "},
        {15, "Color: "},   {16, "Unknown: "}, {-1, "Unknown: "}, {1000, "Unknown: "},
    };
    for (const ModuleCase& c : cases)
        EXPECT_EQ(composed(c.module, 0, "x"), std::string(c.prefix) + "x") << "module " << c.module;
}

struct CodeCase {
    int32_t code;
    const char* expected;
};

TEST(Exception, EveryCodeComposesItsWording)
{
    // Codes 1, 9 and 10 ignore the text. Codes without a wording, here 15 and -3, behave like code
    // 0 and show the text alone. The space at the end of code 11 is part of the expected result.
    const CodeCase cases[] = {
        {0, "Bitmap: T"},
        {1, "Bitmap: Not enough memory"},
        {2, "Bitmap: File: T not found"},
        {3, "Bitmap: File: T could not be opened"},
        {4, "Bitmap: File: T could not be created"},
        {5, "Bitmap: Unable to read from: T"},
        {6, "Bitmap: Unable to write to: T"},
        {7, "Bitmap: Bad file data format: T"},
        {8, "Bitmap: Unknown file data format: T"},
        {9, "Bitmap: Bad constructor parameters"},
        {10, "Bitmap: Bad parameters"},
        {11, "Bitmap: T -> Incorrect Buffer color-format "},
        {12, "Bitmap: There is no convenient depth-conversor available for: T"},
        {13, "Bitmap: T -> Too big"},
        {14, "Bitmap: You have to call prepare() for: T"},
        {15, "Bitmap: T"},
        {-3, "Bitmap: T"},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(composed(2, c.code, "T"), c.expected) << "code " << c.code;
}

TEST(Exception, TextIsKeptExactlyAndMayBeAbsentWhereUnused)
{
    EXPECT_EQ(composed(0, 0, "Can't load music\n"), "Can't load music\n");
    EXPECT_EQ(composed(12, 2, "pics/logo.*"), "FileManager: File: pics/logo.* not found");
    // A null text is accepted where the wording does not use it, and with code 0 it adds nothing.
    EXPECT_EQ(composed(1, 1, nullptr), "Screen: Not enough memory");
    EXPECT_EQ(composed(0, 0, nullptr), "");
}

TEST(Exception, LongMessagesAreCutKeepingTheirBeginning)
{
    const std::string name(400, 'n');
    // The prefix and "File: " take 19 characters, leaving room for 236 of the 400 letters; the
    // closing words "could not be opened" are lost.
    const std::string message = composed(12, 3, name.c_str());
    EXPECT_EQ(message.size(), 255u);
    EXPECT_EQ(message, ("FileManager: File: " + name).substr(0, 255));
}

TEST(Exception, AHandlerSeesTheComposedMessage)
{
    EXPECT_FATAL(fatalError(ErrorModule::TGA, ErrorCode::BadFileData, "TGA::Header::check()"),
                 "TGA: Bad file data format: TGA::Header::check()");
}

TEST(Exception, TheInnermostFileBeingReadIsNotedUnlessTheMessageNamesIt)
{
    auto noteFor = [](int32_t module, int32_t code, const char* text) {
        Exception e(module, code, text);
        e.compose();
        return readingNote(e);
    };
    EXPECT_EQ(noteFor(5, 5, "PCX::load8()"), "") << "outside every scope";
    {
        const ReadingFile scene("cartel.TSC");
        EXPECT_EQ(noteFor(7, 5, "cartel.TSC"), "") << "the message names it";
        {
            const ReadingFile texture("maps/signface.PCX");
            EXPECT_EQ(noteFor(5, 5, "PCX::load8()"), " (maps/signface.PCX)");
            // The text names the outer file, but only the innermost one is compared, so the note
            // is still added.
            EXPECT_EQ(noteFor(7, 5, "cartel.TSC"), " (maps/signface.PCX)");
        }
        EXPECT_EQ(noteFor(2, 1, nullptr), " (cartel.TSC)") << "the outer scope again";
    }
    // Leaving the last scope must clear the current file, or later errors would mention one that
    // is no longer being read.
    EXPECT_EQ(ReadingFile::current(), nullptr);
}

TEST(ExceptionDeathTest, FatalErrorShowsTheMessageAndExitsWithStatusOne)
{
    // This style runs the test binary again for the child process instead of only forking, which
    // is more reliable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ULVANE_EXPECT_EXIT(fatalError(ErrorModule::None, ErrorCode::Custom, "Can't play music"),
                testing::ExitedWithCode(1), "Exception: Can't play music");
}

} // namespace
