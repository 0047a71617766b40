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

} // namespace
