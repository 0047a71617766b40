/*
 * Reports an error on standard error, then in at most one box: the installed presenter's, else the
 * system's if the stream reached nobody.
 */
#include "platform/MessageBox.h"

#include "platform/UserText.h"

#include <string>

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
    std::string lines = std::string(title) + ": " + text + "\n";
    if (detail)
        lines += std::string(detail) + "\n";
    // Written first, since a box holds the program until closed.
    const bool read = writeForUser(UserStream::Error, lines);
    if (g_presenter)
        g_presenter(title, text);
    else if (!read)
        showSystemBox(UserStream::Error, title, text);
}

} // namespace platform
