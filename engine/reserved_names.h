#pragma once

#include <string>

namespace zandrel {

// Names that no other process can take: created at once, exclusively (O_EXCL, CREATE_NEW), so
// that two processes, or two machines on a shared folder, never pick the same one.

enum class NewFile {
  kCreated,  // an empty file is there now, and it is the caller's
  kTaken,    // something of any kind was there already
  kFailed,   // nothing is there and nothing could be made (a folder that cannot be written ...)
};
NewFile CreateNewFile(const std::string& path);

// A new folder of the caller's own in the parent folder (which ends in the delimiter), named
// "zandrel-" and a unique ending; its path ending in the delimiter, or empty when none can be
// made.
std::string CreatePrivateFolder(const std::string& parent);

}  // namespace zandrel
