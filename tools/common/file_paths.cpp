/*
 * Turns UTF-8 path strings into ffmpeg file names, and checks or removes files without throwing on
 * file system errors.
 */
#include "file_paths.h"

#include <filesystem>

namespace zandrel::tools {
namespace {

// The char8_t string marks the bytes as UTF-8; Windows would read plain chars in its own code
// page.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::string FileUrl(const std::string& path) { return "file:" + path; }

bool PathExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(PathOf(path), ignored);
}

void RemoveFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(PathOf(path), ignored);
}

}  // namespace zandrel::tools
