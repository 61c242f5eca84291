/*
 * Answers questions about files whose paths are held as UTF-8 text, with PathFromText as the one
 * way from text to a path. The existence tests turn a system error into false, while FileSizeOf
 * throws it.
 */
#include "file_system.h"

#include <cerrno>
#include <fstream>

namespace zandrel {

// The codes are errno values; on Windows the system's own category would read them as Win32
// error numbers.
InOutError::InOutError(int code) : std::system_error(code, std::generic_category()) {}

std::filesystem::path PathFromText(const std::string& utf8) {
  // The char8_t string marks the bytes as UTF-8; Windows would read a plain one in its code page.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  const auto status = std::filesystem::status(PathFromText(path), error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool DirectoryExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  return std::filesystem::is_directory(PathFromText(path), error);
}

void DeleteFileQuietly(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(PathFromText(path), ignored);
}

std::uint64_t FileSizeOf(const std::string& path) {
  // Cleared so that an older call's code is not reported; EIO stands in when the stream sets none.
  errno = 0;
  std::ifstream file(PathFromText(path), std::ios::binary);
  if (!file) throw InOutError(errno != 0 ? errno : EIO);
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (!file || size < 0) throw InOutError(errno != 0 ? errno : EIO);
  return static_cast<std::uint64_t>(size);
}

}  // namespace zandrel
