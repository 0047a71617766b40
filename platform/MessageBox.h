#pragma once
// The modal message box of fatal errors. The text always goes to standard
// error; when a display is up, the display layer installs a presenter that also
// shows it in a box (with no display, standard error is all there is).

namespace platform {

using MessageBoxPresenter = void (*)(const char* title, const char* text);

// Installs (or, with nullptr, removes) the presenter of the display layer.
void setMessageBoxPresenter(MessageBoxPresenter presenter);

// Writes "title: text" to standard error, then shows the box when a presenter
// is installed; returns when the user has closed it.
void showErrorMessageBox(const char* title, const char* text);

} // namespace platform
