#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "file_system.h"
#include "owned_entries.h"
#include "wide_text.h"

namespace zandrel {

struct EntryLockAccess {
  static void Take(EntryLock& lock, HANDLE handle) {
    lock.Release();
    lock.handle_ = reinterpret_cast<std::intptr_t>(handle);
  }
  static HANDLE Handle(const EntryLock& lock) { return reinterpret_cast<HANDLE>(lock.handle_); }
};

namespace {

// As many names as a busy temporary folder could ever have taken.
constexpr DWORD kFolderAttempts = 10000;
// Others may read and write an owned entry (the tools write the file), but not delete it.
constexpr DWORD kShareAllButDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

HANDLE OpenFolder(const std::wstring& path, DWORD access, DWORD share) {
  return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

}  // namespace

void EntryLock::Release() {
  if (handle_ == kNone) return;
  CloseHandle(EntryLockAccess::Handle(*this));
  handle_ = kNone;
}

bool EntryLock::FlushToDisk() const {
  return Held() && FlushFileBuffers(EntryLockAccess::Handle(*this));
}

NewFile CreateOwnedFile(const std::string& path, EntryLock& lock) {
  const std::wstring wide = WideFromUtf8(path);
  // The handle is the lock; its write access is what flushing the file takes.
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAllButDelete,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    EntryLockAccess::Take(lock, file);
    return NewFile::kCreated;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return NewFile::kTaken;
  // A folder of that name refuses a file with "access denied".
  if (error == ERROR_ACCESS_DENIED && IsFolder(wide)) return NewFile::kTaken;
  return NewFile::kFailed;
}

std::string CreateOwnedFolder(const std::string& parent, const std::string& prefix,
                              EntryLock& lock) {
  // The process id keeps two processes apart, the tick one process's tries from its earlier ones.
  const DWORD start = GetCurrentProcessId() * 65536 + GetTickCount();
  for (DWORD attempt = 0; attempt < kFolderAttempts; ++attempt) {
    char ending[9];
    std::snprintf(ending, sizeof ending, "%08lX", static_cast<unsigned long>(start + attempt));
    const std::string folder = parent + prefix + ending;
    const std::wstring wide = WideFromUtf8(folder);
    if (!CreateDirectoryW(wide.c_str(), nullptr)) {
      if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
      continue;
    }
    const HANDLE handle = OpenFolder(wide, FILE_LIST_DIRECTORY, kShareAllButDelete);
    // Another process may have taken the new folder for abandoned and be removing it.
    if (handle == INVALID_HANDLE_VALUE) continue;
    EntryLockAccess::Take(lock, handle);
    return folder + "\\";
  }
  return {};
}

bool RemoveAbandonedEntry(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  if (!IsFolder(wide)) return DeleteFileW(wide.c_str()) != 0;  // refused while a handle holds it
  // A handle with delete access fails while the owner's is open. No new owner takes a folder
  // that is there (owners create theirs), so once the owner is gone it can go.
  const HANDLE probe = OpenFolder(wide, DELETE | FILE_LIST_DIRECTORY, FILE_SHARE_READ);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CloseHandle(probe);
  std::error_code error;
  std::filesystem::remove_all(PathFromText(path), error);
  return !error;
}

Renamed RenameOwnedFile(EntryLock& lock, const std::string& from, const std::string& to,
                        int& error) {
  error = 0;
  lock.Release();
  if (MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), 0)) return Renamed::kDone;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Renamed::kTaken;
  // A folder of that name refuses the file with "access denied".
  if (code == ERROR_ACCESS_DENIED && IsFolder(WideFromUtf8(to))) return Renamed::kTaken;
  error = ErrnoOf(code);
  return Renamed::kFailed;
}

bool FlushFolderToDisk(const std::string& /*folder*/) { return true; }

}  // namespace zandrel
