#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>

#include "free_space.h"

namespace zandrel {
namespace {

// The folder's mount point: the last folder upwards that is on the same device.
std::string MountPointOf(const std::filesystem::path& folder, dev_t device) {
  std::filesystem::path mount = folder;
  while (mount.has_relative_path()) {
    const std::filesystem::path parent = mount.parent_path();
    struct stat status {};
    if (stat(parent.c_str(), &status) != 0 || status.st_dev != device) break;
    mount = parent;
  }
  return mount.string();
}

}  // namespace

std::optional<FolderSpace> SpaceOf(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::canonical(folder, error);
  struct statvfs space {};
  struct stat status {};
  if (error || statvfs(path.c_str(), &space) != 0 || stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  // A file system that tells no size at all (some network and virtual ones) tells nothing.
  if (space.f_blocks == 0) return std::nullopt;
  return FolderSpace{static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize,
                     MountPointOf(path, status.st_dev)};
}

}  // namespace zandrel
