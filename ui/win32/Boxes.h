#pragma once

#include "ui/WindowBehaviour.h"

#include <string_view>

#include <windows.h>

namespace zort::win {

// A modal system message box owned by `owner`, with one OK button.
void ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, MessageIcon icon);

// The standard error dialog: caption "Error", the stop icon, one OK button
// that answers Enter and Escape, centred on the screen that holds `owner`.
void ShowErrorDialog(HWND owner, std::string_view text);

// An error that escaped a handler, as the user is told of it.
void ReportError(HWND owner, std::string_view errorText);

// The system's default beep.
void Beep();

} // namespace zort::win
