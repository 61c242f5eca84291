/*
 * Swaps the process's TMP variable and restores it, converting between UTF-8 and wide text.
 */
#include <windows.h>

#include "temp_directory_override.h"
#include "wide_text.h"

namespace zandrel::test {

// GetTempPathW reads TMP before TEMP.
TempDirectoryOverride::TempDirectoryOverride(const std::string& folder) {
  // This length counts the terminating null, but the second call's result does not: "C:\T" gives
  // 5, then 4.
  const DWORD length = GetEnvironmentVariableW(L"TMP", nullptr, 0);
  if (length > 0) {
    std::wstring previous(length, L'\0');
    previous.resize(GetEnvironmentVariableW(L"TMP", previous.data(), length));
    previous_ = Utf8FromWide(previous);
  }
  SetEnvironmentVariableW(L"TMP", WideFromUtf8(folder).c_str());
}

TempDirectoryOverride::~TempDirectoryOverride() {
  // A null value deletes the variable.
  SetEnvironmentVariableW(L"TMP", previous_ ? WideFromUtf8(*previous_).c_str() : nullptr);
}

}  // namespace zandrel::test
