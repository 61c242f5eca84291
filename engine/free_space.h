#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zandrel {

// The room left on the file system that holds a folder, as its user may fill it.
struct FolderSpace {
  std::uint64_t freeBytes = 0;
  // Where that file system is mounted ("/media/usb", "E:\"): what a user knows it by, and what
  // tells whether two folders share their room.
  std::string volume;
};

// Nothing when the system cannot tell (no such folder, a file system that reports no room).
// The source that answers is chosen by the build.
std::optional<FolderSpace> SpaceOf(const std::string& folder);

}  // namespace zandrel
