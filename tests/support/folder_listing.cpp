/*
 * Lists or counts what a folder holds, read afresh from the file system on each call. A folder
 * that cannot be opened gives an empty list or a count of 0.
 */
#include "folder_listing.h"

#include <algorithm>
#include <filesystem>

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) {
  // The char8_t copy marks the bytes as UTF-8, whatever the platform's narrow encoding is.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(PathOf(folder), error)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // Directory order is unspecified, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

int FilesBegunIn(const std::string& folder) {
  int begun = 0;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(PathOf(folder), error)) {
    begun += entry.is_regular_file(error) && entry.file_size(error) > 0;
  }
  return begun;
}

}  // namespace zandrel::test
