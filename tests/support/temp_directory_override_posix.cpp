/*
 * Swaps TMPDIR on construction and restores or unsets it on destruction.
 */
#include <stdlib.h>

#include "temp_directory_override.h"

namespace zandrel::test {

TempDirectoryOverride::TempDirectoryOverride(const std::string& folder) {
  // Copied before setenv, which may invalidate the pointer from getenv.
  if (const char* previous = getenv("TMPDIR")) previous_ = previous;
  setenv("TMPDIR", folder.c_str(), 1);
}

TempDirectoryOverride::~TempDirectoryOverride() {
  if (previous_) {
    setenv("TMPDIR", previous_->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace zandrel::test
