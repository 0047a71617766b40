#pragma once
// Texts for the viewer that come before any window (--help, --version, a
// bad argument, a missing data folder) or without one. They go to the
// standard streams; a Windows program built without a console of its own,
// started from the desktop, has none: it writes to the console it was
// started from when there is one, and shows the text in a box otherwise.

#include <string>

namespace platform {

enum class UserStream { Output, Error };

// Writes `text` to standard output or standard error as it is. Returns false
// when the stream reaches nobody (no console, no file or pipe behind it).
bool writeForUser(UserStream stream, const std::string& text);

// The system's own modal box with an OK button, which needs no window of
// ours; where the system has none (Linux without a display library), nothing.
void showSystemBox(UserStream stream, const std::string& title, const std::string& text);

// The text on the stream, or in the system's box when the stream reaches
// nobody.
void tellUser(UserStream stream, const std::string& text, const std::string& boxTitle);

} // namespace platform
