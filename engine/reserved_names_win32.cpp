#include <windows.h>

#include <cstdio>

#include "reserved_names.h"
#include "wide_text.h"

namespace zandrel {
namespace {

// As many names as a busy temporary folder could ever have taken.
constexpr DWORD kFolderAttempts = 10000;

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

NewFile CreateNewFile(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return NewFile::kCreated;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return NewFile::kTaken;
  // A folder of that name refuses a file with "access denied".
  if (error == ERROR_ACCESS_DENIED && IsFolder(wide)) return NewFile::kTaken;
  return NewFile::kFailed;
}

std::string CreatePrivateFolder(const std::string& parent) {
  // The process id keeps two processes apart, the tick one process's tries from its earlier ones.
  const DWORD start = GetCurrentProcessId() * 65536 + GetTickCount();
  for (DWORD attempt = 0; attempt < kFolderAttempts; ++attempt) {
    char ending[9];
    std::snprintf(ending, sizeof ending, "%08lX", static_cast<unsigned long>(start + attempt));
    const std::string folder = parent + "zandrel-" + ending;
    if (CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr)) return folder + "\\";
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

}  // namespace zandrel
