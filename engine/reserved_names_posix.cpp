/*
 * Creates files and folders through system calls that make and claim the name in one step, so no
 * separate existence check can go stale.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "reserved_names.h"

namespace zandrel {

NewFile CreateNewFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    return NewFile::kCreated;
  }
  return errno == EEXIST ? NewFile::kTaken : NewFile::kFailed;
}

std::string CreatePrivateFolder(const std::string& parent) {
  const std::string pattern = parent + "zandrel-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return {};
  return std::string(name.data()) + "/";
}

}  // namespace zandrel
