/*
 * Asks the shell to select the file by its item list, and opens the plain folder when the list
 * cannot be made or the shell fails.
 */
#include "show_in_folder.h"

// after windows.h
#include <shellapi.h>
#include <shlobj.h>

namespace zandrel {

bool ShowInFolder(HWND owner, const std::wstring& file) {
  if (PIDLIST_ABSOLUTE item = ILCreateFromPathW(file.c_str())) {
    // With a count of zero, the first argument is the item to select.
    const HRESULT shown = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    ILFree(item);
    if (SUCCEEDED(shown)) return true;
  }
  const std::size_t end = file.find_last_of(L"\\/:");
  // The separator stays, so "C:\a.rmvb" gives the root "C:\".
  const std::wstring folder = end == std::wstring::npos ? L"." : file.substr(0, end + 1);
  // ShellExecuteW tells success by a value above 32.
  return reinterpret_cast<INT_PTR>(
             ShellExecuteW(owner, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

}  // namespace zandrel
