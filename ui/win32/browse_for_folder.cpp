/*
 * Runs the shell's folder dialog and converts the chosen item list to a UTF-8 path. The starting
 * folder reaches the callback as a pointer in lParam, so the wide string behind it has to live
 * until the dialog returns.
 */
#include "browse_for_folder.h"

// after windows.h
#include <shlobj.h>

#include "wide_text.h"

namespace zandrel {

int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM, LPARAM data) {
  // wParam TRUE: lParam is a path, not an item list.
  if (message == BFFM_INITIALIZED) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

bool BrowseForFolder(HWND owner, const std::wstring& title, std::string& folder) {
  bool result = false;
  wchar_t path[MAX_PATH] = {};
  wchar_t displayName[MAX_PATH] = {};
  const std::wstring selected = WideFromUtf8(folder);

  LPITEMIDLIST root = nullptr;
  SHGetSpecialFolderLocation(owner, CSIDL_DRIVES, &root);
  BROWSEINFOW info{};
  info.hwndOwner = GetActiveWindow();
  info.pidlRoot = root;
  info.pszDisplayName = displayName;
  info.lpszTitle = title.c_str();
  // The new dialog style needs COM initialised on the calling thread.
  info.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(selected.c_str());

  if (LPITEMIDLIST chosen = SHBrowseForFolderW(&info)) {
    // Fails for virtual items, which have no file-system path; the result then stays false.
    if (SHGetPathFromIDListW(chosen, path)) {
      folder = Utf8FromWide(path);
      result = true;
    }
    CoTaskMemFree(chosen);
  }
  // The caller owns the item lists; CoTaskMemFree accepts null.
  CoTaskMemFree(root);
  return result;
}

}  // namespace zandrel
