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

void showErrorMessageBox(const char* title, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", title, text);
    std::fflush(stderr);
    if (g_presenter)
        g_presenter(title, text);
}

} // namespace platform
