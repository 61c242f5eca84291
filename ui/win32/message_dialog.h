#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zandrel {

enum class DialogIcon { kNone, kError, kInformation, kQuestion };

struct DialogButton {
  int id;
  std::wstring text;
};

// The program's own message box, for what the system's cannot do: buttons of any caption, and
// more to read behind a Details button that unfolds it below.
struct MessageDialog {
  std::wstring caption;
  DialogIcon icon = DialogIcon::kNone;
  std::wstring text;
  std::wstring details;               // lines behind the Details button; no such button if empty
  std::vector<DialogButton> buttons;  // left to right
  int defaultId = IDOK;               // the button that Enter presses and that has the focus
  int cancelId = IDCANCEL;            // the answer of Escape and of the close box
  HWND* openWindow = nullptr;  // if set: holds the dialog's window while it is open, else nullptr
};

// Shows the dialog, modal to `owner`, and gives the id of the button that closed it.
int ShowMessageDialog(HWND owner, const MessageDialog& dialog);

}  // namespace zandrel
