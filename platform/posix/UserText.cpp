#include "platform/UserText.h"

#include <cstdio>

namespace platform {

bool writeForUser(UserStream stream, const std::string& text)
{
    std::FILE* file = stream == UserStream::Output ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    return true; // a terminal, a file, a pipe or the journal: it is read there
}

void showSystemBox(UserStream, const std::string&, const std::string&) {}

} // namespace platform
