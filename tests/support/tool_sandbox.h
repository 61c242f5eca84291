#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zandrel::test {

// A fresh folder under the system temp folder, removed with all its content at destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }  // ends with the platform's delimiter
  // Creates or overwrites the file name in this folder; returns its full path.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// A temporary program folder holding the scripted fake tool under both tool names. The fake
// tool's own files (call count, recorded argv, scripts) live beside it; see fake_tool.cpp.
class ToolSandbox {
 public:
  ToolSandbox();
  ~ToolSandbox();

  const std::string& AppDir() const { return folder_.Path(); }  // ends with the delimiter
  // AppDir() + tool, tool being "quorvex.dll" or "kestrune.dll".
  std::string ToolPath(const std::string& tool) const;
  // The script for the given call number (counted from 1); call 0 sets the script of every call
  // that has none of its own.
  void SetScript(const std::string& tool, const std::string& script, int call = 0);
  // Opens the gate NAME: a tool waiting in `await NAME` goes on.
  void Open(const std::string& gate);
  // How often the tool was started; 0 when never.
  int CallCount(const std::string& tool) const;
  // The argv of that call, argv[0] included; empty when that call did not happen.
  std::vector<std::string> RecordedArgv(const std::string& tool, int call) const;
  // The command-line text that call received, as its `commandline` command wrote it (Windows).
  std::string RecordedCommandLine(const std::string& tool, int call) const;
  // The pid of the process that `spawn` started in that call, once it has been written.
  std::optional<pid_t> SpawnedChild(const std::string& tool, int call) const;
  // How far `spin` in that call has counted, and the spinning process that its `spawn spin`
  // started; nothing before the first count is written.
  std::optional<unsigned long long> SpinCount(const std::string& tool, int call) const;
  std::optional<unsigned long long> SpawnedSpinCount(const std::string& tool, int call) const;
  // The tool file's bytes at offsets 1124, 1134, 1144 and 1154.
  std::array<std::uint8_t, 4> SampledBytes(const std::string& tool) const;

 private:
  TempFolder folder_;
};

// The exact text the fake tool's `flood BYTES` command writes.
std::string FloodText(std::size_t bytes);

// Descriptors open in this process (the one used to list them not counted); on Windows, the
// handles open in this process.
int OpenDescriptorCount();
// Children of this process: in any state on POSIX, the running ones on Windows.
std::vector<pid_t> ChildProcesses();
// Children of the process: in any state on POSIX, the running ones on Windows.
std::vector<pid_t> ChildrenOf(pid_t parent);
// Children of this process that have ended and are not reaped (POSIX only).
std::vector<pid_t> ZombieChildren();
// The process exists and is not a zombie.
bool ProcessAlive(pid_t pid);
// The process is stopped by a signal (POSIX only).
bool ProcessStopped(pid_t pid);
// The processor time the process has used, user and system together; nothing once it is gone.
std::optional<std::chrono::milliseconds> ProcessCpuTime(pid_t pid);

}  // namespace zandrel::test
