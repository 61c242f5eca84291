#pragma once

#include <cstdint>
#include <string>

namespace zandrel {

// Files and folders that say whose they are: each is created exclusively (O_EXCL, CREATE_NEW), so
// that two processes, or two machines on a shared folder, never pick the same one, and stays
// locked while its owner holds it (an advisory lock on POSIX, a handle without delete sharing on
// Windows). The system drops the lock when the owner dies, so an entry whose lock is free was left
// by a process that is gone.

// The lock on one owned file or folder; released when dropped.
class EntryLock {
 public:
  EntryLock() = default;
  ~EntryLock() { Release(); }
  EntryLock(EntryLock&& other) noexcept;
  EntryLock& operator=(EntryLock&& other) noexcept;
  EntryLock(const EntryLock&) = delete;
  EntryLock& operator=(const EntryLock&) = delete;

  bool Held() const { return handle_ != kNone; }
  void Release();
  // Writes the locked file's data through to the disk; false when the system could not.
  bool FlushToDisk() const;

 private:
  friend struct EntryLockAccess;
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;  // a descriptor on POSIX, a HANDLE on Windows
};

enum class NewFile {
  kCreated,  // an empty file is there now, and it is the caller's
  kTaken,    // something of any kind was there already
  kFailed,   // nothing is there and nothing could be made (a folder that cannot be written ...)
};
// Creates an empty file at the path, exclusively, and locks it.
NewFile CreateOwnedFile(const std::string& path, EntryLock& lock);

// A new folder of the caller's own in the parent folder (which ends in the delimiter), named
// `prefix` and a unique ending, locked; its path ending in the delimiter, or empty when none can
// be made.
std::string CreateOwnedFolder(const std::string& parent, const std::string& prefix,
                              EntryLock& lock);

// Removes a file, or a folder with all it holds, that some process created as an owned entry and
// no live process holds any more. False when it is held, or is not there, or cannot be removed.
bool RemoveAbandonedEntry(const std::string& path);

enum class Renamed {
  kDone,
  kTaken,   // something is there under the new name; nothing changed
  kFailed,  // the system refused for another reason, given by `error` (an errno value)
};
// Gives an owned file a new name in the same folder, never replacing what is there. On POSIX the
// lock goes on with the file; Windows renames no file that a handle keeps from deletion, so there
// the lock is released first.
Renamed RenameOwnedFile(EntryLock& lock, const std::string& from, const std::string& to,
                        int& error);
// Writes the folder's entries through to the disk, so that a rename in it survives a power cut.
// Does nothing where the system keeps a folder's entries with its files (Windows).
bool FlushFolderToDisk(const std::string& folder);

}  // namespace zandrel
