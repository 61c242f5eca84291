#pragma once

#include <optional>
#include <string>

namespace zandrel::test {

// Points the system's temporary folder at the given folder for the life of the object (TMPDIR
// on POSIX, TMP on Windows) and puts the earlier setting back afterwards.
class TempDirectoryOverride {
 public:
  explicit TempDirectoryOverride(const std::string& folder);
  ~TempDirectoryOverride();
  TempDirectoryOverride(const TempDirectoryOverride&) = delete;
  TempDirectoryOverride& operator=(const TempDirectoryOverride&) = delete;

 private:
  std::optional<std::string> previous_;  // nothing when the variable was not set
};

}  // namespace zandrel::test
