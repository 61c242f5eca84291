/*
 * Turns arguments into the list of files to convert. Folders are listed and filtered by extension,
 * while other arguments pass through unchecked; both then meet one duplicate test on canonical
 * paths. Paths are held as UTF-8 text between filesystem calls.
 */
#include "source_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "file_names.h"
#include "file_system.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;

std::string TextOf(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string LowerAscii(std::string text) {
  // Without the unsigned cast, a byte above 127 could reach tolower as a negative value, which is
  // undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

template <typename Iterator>
std::vector<std::string> RealMediaFilesIn(Iterator entries) {
  std::vector<std::string> files;
  std::error_code error;
  for (const fs::directory_entry& entry : entries) {
    if (entry.is_regular_file(error) && IsRealMediaName(TextOf(entry.path().filename()))) {
      files.push_back(TextOf(entry.path()));
    }
  }
  // Directory iteration has no specified order, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> FilesOfFolder(const std::string& folder, bool recursive) {
  std::error_code error;
  // A folder that can't be opened gives an end iterator, not an exception, and so an empty list.
  const auto options = fs::directory_options::skip_permission_denied;
  if (recursive) {
    return RealMediaFilesIn(fs::recursive_directory_iterator(PathFromText(folder), options, error));
  }
  return RealMediaFilesIn(fs::directory_iterator(PathFromText(folder), options, error));
}

// One spelling per file, however it was reached.
std::string Identity(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(PathFromText(path), error);
  return error ? path : TextOf(canonical);
}

}  // namespace

bool IsRealMediaName(const std::string& name) {
  const std::string extension = LowerAscii(ExtractFileExt(name));
  return extension == ".rm" || extension == ".rmvb";
}

SourceList CollectSources(const std::vector<std::string>& arguments, bool recursive) {
  SourceList list;
  std::set<std::string> seen;
  const auto add = [&](const std::string& file) {
    // The first spelling is kept as given: for an existing a.rm, a later ./a.rm is dropped.
    if (seen.insert(Identity(file)).second) list.files.push_back(file);
  };
  for (const std::string& argument : arguments) {
    if (!DirectoryExists(argument)) {
      add(argument);
      continue;
    }
    const std::vector<std::string> files = FilesOfFolder(argument, recursive);
    // Tested before duplicates are dropped, so a folder whose files were all listed earlier gets
    // no note.
    if (files.empty()) list.notes.push_back(argument);
    for (const std::string& file : files) add(file);
  }
  return list;
}

}  // namespace zandrel
