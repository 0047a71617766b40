/*
 * Writes the error to standard error and flushes it before calling the presenter, so the text is
 * already out while a box waits for the user.
 */
#include "platform/MessageBox.h"

#include <cstdio>

namespace platform {
namespace {
MessageBoxPresenter g_presenter = nullptr;
}

void setMessageBoxPresenter(MessageBoxPresenter presenter)
{
    g_presenter = presenter;
}

void showErrorMessageBox(const char* title, const char* text, const char* detail)
{
    std::fprintf(stderr, "%s: %s\n", title, text);
    if (detail)
        std::fprintf(stderr, "%s\n", detail);
    std::fflush(stderr);
    if (g_presenter)
        g_presenter(title, text);
}

} // namespace platform
