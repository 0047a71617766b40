#pragma once
// The modal message box of fatal errors. The text always goes to standard
// error; when a display is up, the display layer installs a presenter that also
// shows it in a box. Before that, standard error is all there is, unless it
// reaches nobody (a Windows program started from the desktop): then the
// system's own box shows the text.

namespace platform {

// The exit status of a program that reported an error.
inline constexpr int ErrorExitStatus = 1;

using MessageBoxPresenter = void (*)(const char* title, const char* text);

// Installs (or, with nullptr, removes) the presenter of the display layer.
void setMessageBoxPresenter(MessageBoxPresenter presenter);

// Writes "title: text" to standard error, and `detail` on a line of its own
// when given, then shows the box (without the detail) when a presenter is
// installed (or standard error reaches nobody); returns when the user has
// closed it.
void showErrorMessageBox(const char* title, const char* text, const char* detail = nullptr);

} // namespace platform
