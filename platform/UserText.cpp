/*
 * The stream goes first; boxTitle matters only if that write returns false.
 */
#include "platform/UserText.h"

namespace platform {

void tellUser(UserStream stream, const std::string& text, const std::string& boxTitle)
{
    if (!writeForUser(stream, text))
        showSystemBox(stream, boxTitle, text);
}

} // namespace platform
