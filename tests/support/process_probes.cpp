/*
 * Answers questions about processes from /proc, which is read anew on each call, so an answer is a
 * snapshot that may be out of date at once. Single-process probes and child listings both rest on
 * one parser of the stat line. A process whose stat line cannot be read counts as gone.
 */
#include "tool_sandbox.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zandrel::test {
namespace {

struct ProcessStatus {
  char state = '?';
  pid_t parent = 0;
  long long cpuTicks = 0;  // user and system time, in clock ticks
};

// Reads the state and parent from /proc/PID/stat. The command name in parentheses may itself
// hold spaces and parentheses, so the fields are taken after the last ')'.
std::optional<ProcessStatus> ReadStatus(const std::string& stat_path) {
  std::ifstream file(stat_path);
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(name_end + 1));
  ProcessStatus status;
  if (!(fields >> status.state >> status.parent)) return std::nullopt;
  // Then the group, session, terminal, its group, flags and four fault counts; then the times.
  std::string skipped;
  for (int field = 0; field < 9; ++field) fields >> skipped;
  long long user = 0;
  long long system = 0;
  // A line too short for the times still gives a valid state and parent, with the ticks left at 0.
  if (fields >> user >> system) status.cpuTicks = user + system;
  return status;
}

template <typename Predicate>
std::vector<pid_t> ChildrenWhere(pid_t parent, Predicate wanted) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit names are processes; entries such as "self" would make std::stoi throw below.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::optional<ProcessStatus> status = ReadStatus(entry.path().string() + "/stat");
    // A process may vanish between the listing and this read; it then has no status and is left
    // out.
    if (status && status->parent == parent && wanted(*status)) children.push_back(std::stoi(name));
  }
  return children;
}

bool IsEnded(char state) { return state == 'Z' || state == 'X'; }

}  // namespace

int OpenDescriptorCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  // The iterator holds a descriptor of its own on /proc/self/fd, which the loop counted too.
  return count - 1;
}

std::vector<pid_t> ChildProcesses() { return ChildrenOf(getpid()); }

std::vector<pid_t> ChildrenOf(pid_t parent) {
  return ChildrenWhere(parent, [](const ProcessStatus&) { return true; });
}

std::vector<pid_t> ZombieChildren() {
  return ChildrenWhere(getpid(), [](const ProcessStatus& status) { return status.state == 'Z'; });
}

bool ProcessAlive(pid_t pid) {
  const std::optional<ProcessStatus> status = ReadStatus("/proc/" + std::to_string(pid) + "/stat");
  return status && !IsEnded(status->state);
}

bool ProcessStopped(pid_t pid) {
  const std::optional<ProcessStatus> status = ReadStatus("/proc/" + std::to_string(pid) + "/stat");
  // Only a job-control stop matches; Linux shows a tracing stop as a lowercase 't'.
  return status && status->state == 'T';
}

std::optional<std::chrono::milliseconds> ProcessCpuTime(pid_t pid) {
  const std::optional<ProcessStatus> status = ReadStatus("/proc/" + std::to_string(pid) + "/stat");
  // A zombie still has a stat line with its times, so the state has to be tested as well.
  if (!status || IsEnded(status->state)) return std::nullopt;
  // Multiplying first keeps the fraction of a second: 150 ticks at 100 per second give 1500 ms,
  // where dividing first would give 1000.
  return std::chrono::milliseconds(status->cpuTicks * 1000 / sysconf(_SC_CLK_TCK));
}

}  // namespace zandrel::test
