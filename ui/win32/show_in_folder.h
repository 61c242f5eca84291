#pragma once

#include <windows.h>

#include <string>

namespace zandrel {

// Opens the file's folder in the file manager with the file selected; the folder alone where the
// system cannot select it. False when nothing could be opened.
bool ShowInFolder(HWND owner, const std::wstring& file);

}  // namespace zandrel
