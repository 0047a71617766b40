#include "gfx/Exception.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

void presentToStandardError(const char* title, const char* text)
{
    std::fprintf(stderr, "box [%s] %s\n", title, text);
}

// With a display up, the fatal error's box is shown, and the process still
// ends with status 1 once it is closed.
TEST(MessageBoxTest, FatalErrorShowsTheBoxAndEndsWithStatusOne)
{
    EXPECT_EXIT(
        {
            platform::setMessageBoxPresenter(presentToStandardError);
            Morvu::fatalError(Morvu::ErrorModule::None, Morvu::ErrorCode::Custom, "Can't load music");
        },
        ::testing::ExitedWithCode(1), "Exception: Can't load music\nbox \\[Exception\\] Can't load music");
}

// The file being read follows the message on standard error, on a line of
// its own; the box shows the message as it was.
TEST(MessageBoxTest, TheFileBeingReadIsOnStandardErrorOnly)
{
    EXPECT_EXIT(
        {
            platform::setMessageBoxPresenter(presentToStandardError);
            const Morvu::ReadingFile reading("mx_ul00.it");
            Morvu::fatalError(Morvu::ErrorModule::None, Morvu::ErrorCode::Custom, "Can't load music");
        },
        ::testing::ExitedWithCode(1),
        "^Exception: Can't load music\n\\(mx_ul00\\.it\\)\nbox \\[Exception\\] Can't load music\n$");
}

} // namespace
