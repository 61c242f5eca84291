/*
 * Turns chosen or dropped paths into the output folder to propose and the list of sources to
 * convert. Dropped folders are expanded one level deep, while dropped files pass without a check
 * of their extension. The order of the dropped items is kept, and a file that arrives twice is
 * listed twice.
 */
#include "source_choice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "file_names.h"
#include "file_system.h"
#include "path_rules.h"

namespace zandrel {
namespace {

std::string FolderOf(const std::string& path) {
  return path.substr(0, path.size() - ExtractFileName(path).size());
}

bool IsRealMediaName(const std::string& name) {
  std::string extension = ExtractFileExt(name);
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // of non-ASCII names can be.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".rm" || extension == ".rmvb";
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::vector<std::string> RealMediaFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(PathFromText(folder), error)) {
    const std::string name = Utf8(entry.path().filename());
    if (IsRealMediaName(name) && entry.is_regular_file(error)) {
      std::string path = folder;
      if (path.empty() || !IsPathDelimiter(path.back())) path += kPathDelimiter;
      files.push_back(path + name);
    }
  }
  // Directory order is unspecified. This sort compares bytes, so "B.rm" comes before "a.rm".
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::optional<std::string> OutputFolderToFill(const std::string& outputText,
                                              const std::vector<std::string>& sources) {
  if (!outputText.empty() || sources.empty()) return std::nullopt;
  return FolderOf(sources.front());
}

std::vector<std::string> SourcesFromDroppedItems(const std::vector<std::string>& items) {
  std::vector<std::string> sources;
  for (const std::string& item : items) {
    if (DirectoryExists(item)) {
      const std::vector<std::string> files = RealMediaFilesIn(item);
      sources.insert(sources.end(), files.begin(), files.end());
    } else if (FileExists(item)) {
      sources.push_back(item);
    }
  }
  return sources;
}

}  // namespace zandrel
