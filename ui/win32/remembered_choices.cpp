/*
 * Keeps the window's choices in an ini file through the system's profile functions. ChoicesFile
 * names the file, LoadChoices reads it over the defaults and SaveChoices writes it. Texts are
 * UTF-8 in the program and UTF-16 in the file, so saving first makes sure a file with a byte-order
 * mark exists.
 */
#include "remembered_choices.h"

#include <windows.h>
// after windows.h
#include <shlobj.h>

#include "format_table.h"
#include "wide_text.h"

namespace zandrel {
namespace {

const wchar_t* const kSection = L"Choices";
const wchar_t* const kSourceFolderKey = L"SourceFolder";
const wchar_t* const kOutputFolderKey = L"OutputFolder";
const wchar_t* const kFormatKey = L"Format";
constexpr DWORD kValueLengthMax = 32768;

std::string ReadText(const std::wstring& file, const wchar_t* key) {
  std::wstring value(kValueLengthMax, L'\0');
  // The call returns the length without the terminator, so this cuts the buffer to the text.
  value.resize(
      GetPrivateProfileStringW(kSection, key, L"", value.data(), kValueLengthMax, file.c_str()));
  return Utf8FromWide(value);
}

bool WriteText(const std::wstring& file, const wchar_t* key, const std::wstring& value) {
  return WritePrivateProfileStringW(kSection, key, value.c_str(), file.c_str()) != FALSE;
}

// The profile functions write a new file in the ANSI code page, which cannot hold every path; a
// file that starts as UTF-16 with its byte-order mark stays UTF-16.
bool CreateUnicodeFile(const std::wstring& file) {
  // Makes only the last folder of the path; its parent must exist.
  const std::wstring folder = file.substr(0, file.find_last_of(L'\\'));
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return false;
  }
  const HANDLE created = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  // CREATE_NEW leaves an existing file and its contents alone, which counts as success.
  if (created == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  const unsigned char byteOrderMark[] = {0xFF, 0xFE};
  DWORD written = 0;
  const BOOL wrote = WriteFile(created, byteOrderMark, sizeof byteOrderMark, &written, nullptr);
  CloseHandle(created);
  return wrote != FALSE;
}

}  // namespace

std::wstring ChoicesFile() {
  PWSTR folder = nullptr;
  std::wstring file;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) {
    file = std::wstring(folder) + L"\\Zandrel\\zandrel.ini";
  }
  CoTaskMemFree(folder);
  return file;
}

RememberedChoices LoadChoices(const std::wstring& file) {
  RememberedChoices choices;
  if (file.empty()) return choices;
  choices.sourceFolder = ReadText(file, kSourceFolderKey);
  choices.outputFolder = ReadText(file, kOutputFolderKey);
  const int format = static_cast<int>(GetPrivateProfileIntW(kSection, kFormatKey, 0, file.c_str()));
  // An index without a format keeps the default 0, which a missing key gives too.
  if (FormatAt(format) != nullptr) choices.formatIndex = format;
  return choices;
}

bool SaveChoices(const std::wstring& file, const RememberedChoices& choices) {
  // Stops at the first failure; values written before it stay in the file.
  return !file.empty() && CreateUnicodeFile(file) &&
         WriteText(file, kSourceFolderKey, WideFromUtf8(choices.sourceFolder)) &&
         WriteText(file, kOutputFolderKey, WideFromUtf8(choices.outputFolder)) &&
         WriteText(file, kFormatKey, std::to_wstring(choices.formatIndex));
}

}  // namespace zandrel
