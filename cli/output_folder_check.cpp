/*
 * Finds out whether an output folder can be used, and says why not in words for the user. Writing
 * is tested by creating and removing a small folder inside it.
 */
#include "output_folder_check.h"

#include <filesystem>
#include <random>

#include "file_system.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

constexpr int kNameTries = 16;

bool CanWriteInto(const std::filesystem::path& folder) {
  std::random_device random;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::filesystem::path probe =
        folder / (".zandrel-write-check-" + std::to_string(random()));
    std::error_code error;
    // False without an error means that a folder of this name exists, so another random name is
    // tried, up to kNameTries times.
    if (std::filesystem::create_directory(probe, error)) {
      std::filesystem::remove(probe, error);
      return true;
    }
    if (error) return false;  // not merely a name another process took
  }
  return false;
}

}  // namespace

std::optional<std::string> OutputFolderProblem(const std::string& folder) {
  const std::filesystem::path path = PathFromText(folder);
  std::error_code error;
  // Follows symbolic links, so a link to a folder is accepted as one.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return "the folder " + Quoted(folder) + " does not exist.";
  if (!std::filesystem::is_directory(status)) return Quoted(folder) + " is not a folder.";
  if (!CanWriteInto(path)) return "the folder " + Quoted(folder) + " cannot be written to.";
  return std::nullopt;
}

}  // namespace zandrel
