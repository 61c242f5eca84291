// The main window's two choosers, its drops, and its web link.
#include <windows.h>
// after windows.h
#include <commdlg.h>
#include <shellapi.h>

#include "browse_for_folder.h"
#include "rmvb_form.h"
#include "rmvb_form_ids.h"
#include "wide_text.h"

namespace zandrel {
namespace {

// Description and pattern pairs, each ended by a NUL, the list by a second one. Both kinds of
// RealMedia first, so that no .rm file hides behind the first filter.
constexpr wchar_t kOpenDialogFilter[] =
    L"RealMedia Files (*.rm *.rmvb)\0*.rm;*.rmvb\0"
    L"RMVB Video Files (*.rmvb)\0*.rmvb\0RM Video Files (*.rm)\0*.rm\0All Files (*.*)\0*.*\0";
constexpr std::size_t kOpenDialogBufferSize = 32768;

// The path up to and including its last "\" or ":".
std::string FolderWithDelimiter(const std::string& path) {
  const std::size_t end = path.find_last_of("\\:");
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

}  // namespace

void TRMVBForm::OpenButtonClick() {
  std::wstring file = open_dialog_file_;
  file.resize(kOpenDialogBufferSize, L'\0');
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
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (!GetOpenFileNameW(&dialog)) return;

  open_dialog_file_ = file.c_str();
  TakeSources({Utf8FromWide(open_dialog_file_)});
}

void TRMVBForm::TakeSources(const std::vector<std::string>& files) {
  if (files.empty()) return;
  const std::string& chosen = files.front();
  source_folder_ = FolderWithDelimiter(chosen);
  SetSourceText(chosen);
  if (OutputText().empty()) {
    FLastFolder = FolderWithDelimiter(chosen);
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
  if (EncodeButtonEnabled()) TakeSources(items);
}

void TRMVBForm::BrowseButtonClick() {
  if (BrowseForFolder(hwnd_, L"Please select a output folder", FLastFolder)) {
    SetOutputText(FLastFolder);
  }
}

void TRMVBForm::WebLabelClick() {
  ShellExecuteW(hwnd_, L"open", WideFromUtf8(ZANDREL_WEB_ADDRESS).c_str(), nullptr, nullptr,
                SW_SHOWNORMAL);
}

}  // namespace zandrel
