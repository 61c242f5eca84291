/*
 * Takes paths apart into folder, name and extension, and searches for paths that are still free.
 * The searches put numbered candidates to an existence test, FileExists when the caller gives
 * none, and return the first that it does not report. They create and reserve nothing, so two
 * calls in a row can return the same path until a file is made there.
 */
#include "file_names.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "file_system.h"
#include "path_rules.h"

namespace zandrel {
namespace {

constexpr int kLastOutputNumber = 100000;
constexpr std::uint32_t kTempCounterSpan = 10000;

std::size_t FileNameStart(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathDelimiter(path[i - 1])) return i;
  }
  return 0;
}

// Position of the extension's "." within the path, or npos.
std::size_t ExtensionStart(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A dot in a folder's name starts no extension: in "/a.b/movie" the dot is at 2 and the file
  // name starts at 5.
  if (dot == std::string::npos || dot < FileNameStart(path)) return std::string::npos;
  return dot;
}

bool HoldsDelimiter(const std::string& path) { return FileNameStart(path) > 0; }

// The pattern must hold a '*'; without one, find gives npos and replace throws std::out_of_range.
std::string ReplaceFirstStar(const std::string& pattern, const std::string& by) {
  std::string result = pattern;
  result.replace(result.find('*'), 1, by);
  return result;
}

std::string HexCounter(std::uint32_t counter) {
  // Eight digits and the terminating zero.
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(counter));
  return digits;
}

}  // namespace

std::string ExtractFileName(const std::string& path) { return path.substr(FileNameStart(path)); }

std::string ExtractFileExt(const std::string& path) {
  const std::size_t dot = ExtensionStart(path);
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& extension) {
  const std::size_t dot = ExtensionStart(path);
  return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

std::string GetOutputFileName(const std::string& source, const std::string& folder,
                              const std::string& suffix, const ExistenceTest& exists) {
  const ExistenceTest& taken = exists ? exists : ExistenceTest(FileExists);
  const std::string fileName = ExtractFileName(source);
  // Only the last extension goes: "a.b.rmvb" leaves "a.b".
  const std::string base = ChangeFileExt(fileName, "");
  std::string prefix = folder;
  if (prefix.empty() || prefix.back() != kPathDelimiter) prefix += kPathDelimiter;

  for (int n = 0; n <= kLastOutputNumber; ++n) {
    const std::string number = n == 0 ? std::string() : "(" + std::to_string(n) + ")";
    const std::string candidate = prefix + base + number + suffix;
    if (!taken(candidate)) return candidate;
  }
  return {};
}

std::string GetTempDir() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return {};
  // u8string gives UTF-8 on each platform, the encoding that PathFromText expects back; its
  // char8_t text is then copied into a plain string.
  const std::u8string text = folder.u8string();
  std::string result(text.begin(), text.end());
  if (!result.empty() && result.back() != kPathDelimiter) result += kPathDelimiter;
  return result;
}

std::uint32_t TickCount32() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::string MakeTempFileName(const std::string& name, const ExistenceTest& exists,
                             const TickSource& tick) {
  const ExistenceTest& taken = exists ? exists : ExistenceTest(FileExists);
  const std::string path = HoldsDelimiter(name) ? name : GetTempDir() + name;
  if (!taken(path)) return path;

  std::string pattern = path;
  // A name with its own '*' settles where the digits go. Otherwise "movie.mp4" becomes
  // "movie*.mp4", and "movie" becomes "movie*.", keeping the dot.
  if (pattern.find('*') == std::string::npos) {
    const std::string extension = ExtractFileExt(pattern);
    const std::string withoutDot = extension.empty() ? std::string() : extension.substr(1);
    pattern = ChangeFileExt(pattern, "") + "*." + withoutDot;
  }

  const std::uint32_t start = tick ? tick() : TickCount32();
  // The unsigned difference counts the tries even when the counter wraps: from a start of FFFFFFFF
  // the next counter is 0 and the difference 1. Comparing the counter with start plus the span
  // would end such a search at once.
  for (std::uint32_t counter = start;
       static_cast<std::uint32_t>(counter - start) <= kTempCounterSpan; ++counter) {
    const std::string candidate = ReplaceFirstStar(pattern, HexCounter(counter));
    if (!taken(candidate)) return candidate;
  }
  throw std::runtime_error("Can't create temp file \"" + ReplaceFirstStar(pattern, "{UniqueID}") +
                           "\".");
}

}  // namespace zandrel
