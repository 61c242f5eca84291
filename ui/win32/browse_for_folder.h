#pragma once

#include <windows.h>

#include <string>

namespace zandrel {

// Shows the system's folder browser, rooted at the computer's drives folder, with `folder`
// selected when it opens. True when the user picked a folder that has a file-system path; then
// `folder` holds that path (no trailing delimiter unless it is a drive's root). Otherwise
// `folder` is unchanged.
bool BrowseForFolder(HWND owner, const std::wstring& title, std::string& folder);

// The browser's callback: selects the folder whose path `data` points to once the browser is
// ready. Always 0.
int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM parameter, LPARAM data);

}  // namespace zandrel
