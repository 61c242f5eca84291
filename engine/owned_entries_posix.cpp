#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "file_system.h"
#include "owned_entries.h"

namespace zandrel {

struct EntryLockAccess {
  static void Take(EntryLock& lock, int fd) {
    lock.Release();
    lock.handle_ = fd;
  }
  static int Fd(const EntryLock& lock) { return static_cast<int>(lock.handle_); }
};

namespace {

// Another process may have found the entry unlocked between its creation and the lock, taken it
// for abandoned and removed it: the lock then holds an entry that has no name.
bool StillNamedBy(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

bool LockWithoutWaiting(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

// A new owner's lock, taken on the entry that still has its name. Only a file system without
// locks refuses one; the entry is then as good as unlocked, and its owner keeps it all the same.
bool OwnerLocked(int fd, const std::string& path) {
  return (LockWithoutWaiting(fd) || errno == ENOLCK || errno == EOPNOTSUPP) &&
         StillNamedBy(fd, path);
}

}  // namespace

void EntryLock::Release() {
  if (handle_ == kNone) return;
  close(static_cast<int>(handle_));
  handle_ = kNone;
}

bool EntryLock::FlushToDisk() const { return Held() && fsync(static_cast<int>(handle_)) == 0; }

NewFile CreateOwnedFile(const std::string& path, EntryLock& lock) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? NewFile::kTaken : NewFile::kFailed;
  EntryLockAccess::Take(lock, fd);
  if (OwnerLocked(fd, path)) return NewFile::kCreated;
  lock.Release();
  return NewFile::kTaken;
}

std::string CreateOwnedFolder(const std::string& parent, const std::string& prefix,
                              EntryLock& lock) {
  for (;;) {
    const std::string pattern = parent + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return {};
    const std::string folder(name.data());
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    EntryLockAccess::Take(lock, fd);
    if (OwnerLocked(fd, folder)) return folder + "/";
    lock.Release();  // removed meanwhile as abandoned: make another
  }
}

bool RemoveAbandonedEntry(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  EntryLock lock;
  EntryLockAccess::Take(lock, fd);
  // Holding the lock keeps a new owner from taking the entry while it goes.
  if (!LockWithoutWaiting(fd) || !StillNamedBy(fd, path)) return false;
  std::error_code error;
  std::filesystem::remove_all(PathFromText(path), error);
  return !error;
}

Renamed RenameOwnedFile(EntryLock& /*lock*/, const std::string& from, const std::string& to,
                        int& error) {
  error = 0;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return Renamed::kDone;
  }
  // A file system without the flag: a link never replaces either.
  const bool renameLacksTheFlag = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
  if (!renameLacksTheFlag || link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return Renamed::kTaken;
    error = errno;
    return Renamed::kFailed;
  }
  unlink(from.c_str());
  return Renamed::kDone;
}

bool FlushFolderToDisk(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = fsync(fd) == 0;
  close(fd);
  return flushed;
}

}  // namespace zandrel
