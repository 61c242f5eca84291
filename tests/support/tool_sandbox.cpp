/*
 * Sets up a temporary program folder with copies of the fake tool and exchanges plain files with
 * them. Scripts and gates are written beside the tools, and the records of each call are read back
 * from there by tool name, call number and suffix. Nothing is cached, so a getter can be polled
 * while a tool runs. The folder and all those files go when the sandbox is destroyed, so tools
 * should have ended by then.
 */
#include "tool_sandbox.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "flood_text.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToolNames[] = {"quorvex.dll", "kestrune.dll"};
constexpr std::array<std::streamoff, 4> kSampleOffsets = {1124, 1134, 1144, 1154};
constexpr int kTempFolderAttempts = 100;

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextOf(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string RandomName() {
  static std::mt19937_64 generator{std::random_device{}()};
  const char* const kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name;
  // The 36 must match the number of characters in kDigits.
  for (int i = 0; i < 8; ++i) name += kDigits[generator() % 36];
  return name;
}

// Nothing means the file could not be opened; an existing but empty file gives an empty string.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream file(PathOf(path), std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// For "quorvex.dll", call 2 and ".argv" the name ends in "quorvex.dll.2.argv".
std::string CallFile(const std::string& tool_path, int call, const std::string& suffix) {
  return tool_path + "." + std::to_string(call) + suffix;
}

}  // namespace

TempFolder::TempFolder() {
  // create_directory reports false for a name that is taken, so each folder is a new one.
  for (int attempt = 0; attempt < kTempFolderAttempts; ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("zandrel-test-" + RandomName());
    // Only a taken name leads to another attempt; other errors, such as a missing parent folder,
    // throw from here.
    if (fs::create_directory(candidate)) {
      // The trailing separator lets callers append a file name directly to the path.
      path_ = TextOf(candidate) + static_cast<char>(fs::path::preferred_separator);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(PathOf(path_), ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& content) const {
  const std::string path = path_ + name;
  std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
  file << content;
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
  // caught by the check below.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
  return path;
}

ToolSandbox::ToolSandbox() {
  for (const char* tool : kToolNames) {
    const std::string path = ToolPath(tool);
    fs::copy_file(ZANDREL_FAKE_TOOL, PathOf(path));
    // Replaces the copy's permissions with exactly 0755, so it can be executed whatever mode the
    // source had.
    fs::permissions(PathOf(path), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  }
}

ToolSandbox::~ToolSandbox() = default;

std::string ToolSandbox::ToolPath(const std::string& tool) const { return AppDir() + tool; }

void ToolSandbox::SetScript(const std::string& tool, const std::string& script, int call) {
  // Call 2 of "kestrune.dll" reads "kestrune.dll.2.script"; call 0 stands for the shared
  // "kestrune.dll.script".
  const std::string suffix = call == 0 ? ".script" : "." + std::to_string(call) + ".script";
  folder_.Write(tool + suffix, script);
}

// The gate is an empty file whose existence is the signal, so opening it twice does no harm.
void ToolSandbox::Open(const std::string& gate) { folder_.Write(gate, ""); }

int ToolSandbox::CallCount(const std::string& tool) const {
  // Counts upwards until a call's folder is missing: with ".1.call" and ".2.call" present but no
  // ".3.call" the result is 2. This relies on calls being numbered from 1 without gaps.
  int count = 0;
  while (fs::is_directory(PathOf(CallFile(ToolPath(tool), count + 1, ".call")))) ++count;
  return count;
}

std::vector<std::string> ToolSandbox::RecordedArgv(const std::string& tool, int call) const {
  const std::optional<std::string> recorded =
      ReadWholeFile(CallFile(ToolPath(tool), call, ".argv"));
  std::vector<std::string> argv;
  if (!recorded) return argv;
  std::size_t start = 0;
  // Each argument ends with a NUL, which keeps empty ones: "a\0\0b\0" gives "a", "" and "b". Text
  // after the last NUL is dropped.
  for (std::size_t end; (end = recorded->find('\0', start)) != std::string::npos; start = end + 1) {
    argv.push_back(recorded->substr(start, end - start));
  }
  return argv;
}

std::string ToolSandbox::RecordedCommandLine(const std::string& tool, int call) const {
  // A missing record and an empty one both come back as an empty string.
  return ReadWholeFile(CallFile(ToolPath(tool), call, ".cmdline")).value_or("");
}

std::optional<pid_t> ToolSandbox::SpawnedChild(const std::string& tool, int call) const {
  const std::optional<std::string> pid = ReadWholeFile(CallFile(ToolPath(tool), call, ".child"));
  if (!pid) return std::nullopt;
  return static_cast<pid_t>(std::stol(*pid));
}

namespace {

std::optional<unsigned long long> ReadSpinCount(const std::string& counter_path) {
  const std::optional<std::string> count = ReadWholeFile(counter_path);
  // A whole record is 20 digits and a line end; the first one may still be on its way.
  if (!count || count->size() < 21 || (*count)[20] != '\n') return std::nullopt;
  // Takes the first 20 characters only; leading zeros are harmless, so "00000000000000000042"
  // gives 42.
  return std::stoull(count->substr(0, 20));
}

}  // namespace

std::optional<unsigned long long> ToolSandbox::SpinCount(const std::string& tool, int call) const {
  return ReadSpinCount(CallFile(ToolPath(tool), call, ".spin"));
}

std::optional<unsigned long long> ToolSandbox::SpawnedSpinCount(const std::string& tool,
                                                                int call) const {
  // The spawned process has a file prefix of its own and is its call 1, as in
  // "quorvex.dll.3.spawned.1.spin" for call 3.
  return ReadSpinCount(CallFile(ToolPath(tool), call, ".spawned") + ".1.spin");
}

std::array<std::uint8_t, 4> ToolSandbox::SampledBytes(const std::string& tool) const {
  std::ifstream file(PathOf(ToolPath(tool)), std::ios::binary);
  std::array<std::uint8_t, 4> bytes{};
  for (std::size_t i = 0; i < kSampleOffsets.size(); ++i) {
    file.seekg(kSampleOffsets[i]);
    bytes[i] = static_cast<std::uint8_t>(file.get());
  }
  // One check after the loop is enough: a read past the end sets the fail bit, and later seeks do
  // not clear it.
  if (!file) throw std::runtime_error("cannot sample the bytes of " + ToolPath(tool));
  return bytes;
}

std::string FloodText(std::size_t bytes) { return fake_tool::FloodText(bytes); }

}  // namespace zandrel::test
