// The main window's two choosers, its drops, and its web link.
#include <windows.h>
// after windows.h
#include <commdlg.h>
#include <shellapi.h>

#include "browse_for_folder.h"
#include "rmvb_form.h"
#include "rmvb_form_ids.h"
#include "source_choice.h"
#include "source_list.h"
#include "verdict_texts.h"
#include "wide_text.h"

namespace zandrel {
namespace {

// Description and pattern pairs, each ended by a NUL, the list by a second one. Both kinds of
// RealMedia first, so that no .rm file hides behind the first filter.
constexpr wchar_t kOpenDialogFilter[] =
    L"RealMedia Files (*.rm *.rmvb)\0*.rm;*.rmvb\0"
    L"RMVB Video Files (*.rmvb)\0*.rmvb\0RM Video Files (*.rm)\0*.rm\0All Files (*.*)\0*.*\0";
// Room for many files chosen at once.
constexpr std::size_t kOpenDialogBufferSize = 1 << 20;

// The path up to and including its last "\" or ":".
std::string FolderWithDelimiter(const std::string& path) {
  const std::size_t end = path.find_last_of("\\:");
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// The files an Open dialog that takes several gives: one full path, or the folder and then each
// file's name, every item ended by a NUL, the list by a second one.
std::vector<std::string> ChosenFiles(const std::wstring& buffer) {
  std::vector<std::wstring> items;
  for (std::size_t start = 0; start < buffer.size() && buffer[start] != L'\0';) {
    const std::size_t end = buffer.find(L'\0', start);
    items.push_back(buffer.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> files;
  if (items.size() == 1) files.push_back(Utf8FromWide(items.front()));
  for (std::size_t index = 1; index < items.size(); ++index) {
    const std::wstring& folder = items.front();
    const bool delimited = folder.ends_with(L'\\');
    files.push_back(Utf8FromWide(folder + (delimited ? L"" : L"\\") + items[index]));
  }
  return files;
}

}  // namespace

void TRMVBForm::OpenButtonClick() {
  // The name field starts empty.
  std::wstring file(kOpenDialogBufferSize, L'\0');
  const std::wstring initialFolder = WideFromUtf8(source_folder_);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = hwnd_;
  dialog.lpstrFilter = kOpenDialogFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
  dialog.lpstrDefExt = L"rmvb";
  dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (!GetOpenFileNameW(&dialog)) return;

  TakeSources(ChosenFiles(file));
}

void TRMVBForm::TakeSources(const std::vector<std::string>& files) {
  if (files.empty()) return;
  source_folder_ = FolderWithDelimiter(files.front());
  SetSourceText(FormatSourceList(files));
  if (const std::optional<std::string> folder = OutputFolderToFill(OutputText(), files)) {
    FLastFolder = *folder;
    SetOutputText(FLastFolder);
  }
}

void TRMVBForm::DropFiles(HDROP drop) {
  std::vector<std::string> items;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    std::wstring item(DragQueryFileW(drop, index, nullptr, 0) + 1, L'\0');
    item.resize(DragQueryFileW(drop, index, item.data(), static_cast<UINT>(item.size())));
    items.push_back(Utf8FromWide(item));
  }
  DragFinish(drop);
  if (Idle()) TakeSources(SourcesFromDroppedItems(items));
}

void TRMVBForm::BrowseButtonClick() {
  if (BrowseForFolder(hwnd_, L"Please select a output folder", FLastFolder)) {
    SetOutputText(FLastFolder);
  }
}

void TRMVBForm::WebLabelClick() {
  const auto opened = reinterpret_cast<INT_PTR>(ShellExecuteW(
      hwnd_, L"open", WideFromUtf8(ZANDREL_WEB_ADDRESS).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW tells success by a value above 32.
  if (opened <= 32) ShowPathToCopy(kNoWebBrowserText, ZANDREL_WEB_ADDRESS);
}

}  // namespace zandrel
