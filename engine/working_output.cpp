/*
 * Keeps a job's output under a working name, locked, until it is whole, and clears out entries
 * that dead jobs left. Create picks the name and takes the lock, the tool writes to that path,
 * then Publish flushes and renames it or Discard deletes it. The clean-up accepts an entry by its
 * kind and by IsOwnedEntryName, whose limits must keep matching what UniqueEnding produces.
 */
#include "working_output.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "file_system.h"

namespace zandrel {
namespace {

// Tries before a folder that keeps answering "taken" counts as one that cannot be written to.
constexpr int kNameAttempts = 1000;

std::string UniqueEnding() {
  static std::mt19937 generator{std::random_device{}()};
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(generator()));
  return digits;
}

FailureCause CauseOfFailedRename(int error) {
  switch (error) {
    case ENAMETOOLONG:
      return FailureCause::kNameTooLong;
    case ENOSPC:
      return FailureCause::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return FailureCause::kFolderNotWritable;
    default:
      return FailureCause::kIncompleteOutput;
  }
}

std::string TextOf(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

void RemoveAbandonedEntriesIn(const std::string& folder, const std::string& prefix,
                              std::filesystem::file_type kind) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(PathFromText(folder), error)) {
    std::error_code ignored;
    // symlink_status does not follow links, so a link to a file or folder is passed over.
    if (entry.symlink_status(ignored).type() != kind) continue;
    if (!IsOwnedEntryName(TextOf(entry.path().filename()), prefix)) continue;
    RemoveAbandonedEntry(TextOf(entry.path()));
  }
}

}  // namespace

bool IsOwnedEntryName(const std::string& name, const std::string& prefix) {
  constexpr std::size_t kShortestEnding = 6;  // mkdtemp's
  constexpr std::size_t kLongestEnding = 8;
  if (!name.starts_with(prefix)) return false;
  std::size_t ending = 0;
  while (prefix.size() + ending < name.size() &&
         std::isalnum(static_cast<unsigned char>(name[prefix.size() + ending]))) {
    ++ending;
  }
  const std::string rest = name.substr(prefix.size() + ending);
  // With the prefix ".zandrel-", ".zandrel-0012ABCD.mp4" passes with an ending of 8 and the rest
  // ".mp4"; ".zandrel-notes.txt" fails, as "notes" has only 5.
  return ending >= kShortestEnding && ending <= kLongestEnding &&
         (rest.empty() || (rest[0] == '.' && rest.find_first_of("/\\") == std::string::npos));
}

std::string WorkingOutput::Create(const std::string& plannedPath) {
  Discard();
  const std::string folder =
      plannedPath.substr(0, plannedPath.size() - ExtractFileName(plannedPath).size());
  const std::string extension = ExtractFileExt(plannedPath);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    path_ = folder + kWorkingFilePrefix + UniqueEnding() + extension;
    // Only kTaken draws another ending; success and other failures both leave the loop with path_
    // set.
    if (CreateOwnedFile(path_, lock_) != NewFile::kTaken) break;
  }
  return path_;
}

WorkingOutput::Published WorkingOutput::Publish(const std::string& source,
                                                const std::string& folder,
                                                const std::string& suffix) {
  // Flushed before the rename, so that a real name never stands for data still unwritten. A failed
  // return keeps path_ and the lock, and Discard can still delete the file.
  if (!lock_.FlushToDisk()) return {{}, FailureCause::kIncompleteOutput};
  int error = 0;
  // The test for a free name is the rename itself, which leaves no gap for another process between
  // asking and taking. A real error answers "not taken" to end the search, so `error` must be
  // looked at before `named` is believed.
  const ExistenceTest taken = [&](const std::string& candidate) {
    return error == 0 && RenameOwnedFile(lock_, path_, candidate, error) == Renamed::kTaken;
  };
  const std::string named = GetOutputFileName(source, folder, suffix, taken);
  if (error != 0) return {{}, CauseOfFailedRename(error)};
  if (named.empty()) return {{}, FailureCause::kIncompleteOutput};  // every name is taken
  // With path_ empty, a later Discard or Create deletes nothing.
  path_.clear();
  lock_.Release();
  // The file's data is on the disk; a folder that cannot be flushed (a network share may not
  // take it) still holds the new name in its own time.
  FlushFolderToDisk(folder);
  return {named, std::nullopt};
}

void WorkingOutput::Discard() {
  lock_.Release();  // Windows deletes no file that a handle keeps from deletion
  if (!path_.empty() && FileExists(path_)) DeleteFileQuietly(path_);
  path_.clear();
}

void RemoveAbandonedWorkingFiles(const std::string& outputFolder) {
  RemoveAbandonedEntriesIn(outputFolder, kWorkingFilePrefix, std::filesystem::file_type::regular);
}

void RemoveAbandonedJobFolders(const std::string& tempFolder) {
  RemoveAbandonedEntriesIn(tempFolder, kJobFolderPrefix, std::filesystem::file_type::directory);
}

}  // namespace zandrel
