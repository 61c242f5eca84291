#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace zandrel {

// An input/output error carrying the system's error code.
class InOutError : public std::system_error {
 public:
  explicit InOutError(int code);
};

std::filesystem::path PathFromText(const std::string& utf8);

// True when the path names an existing entry that is not a folder; an empty path names nothing.
bool FileExists(const std::string& path);
// True when the path names an existing folder.
bool DirectoryExists(const std::string& path);
// Deletes a file; a failure is ignored.
void DeleteFileQuietly(const std::string& path);
// The size in bytes of the file at the path; opens it for reading only, without locking it.
// Throws InOutError when the file cannot be opened or measured.
std::uint64_t FileSizeOf(const std::string& path);

}  // namespace zandrel
