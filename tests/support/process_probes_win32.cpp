/*
 * Answers the process questions through the Win32 API: a snapshot of the process table for
 * children, and a short-lived handle for the times or state of one process. Each call looks afresh
 * and keeps no handle afterwards.
 */
#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include <optional>

#include "tool_sandbox.h"
#include "unique_handle.h"

namespace zandrel::test {
namespace {

std::optional<ULONGLONG> CreationTime(DWORD pid) {
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!process || !GetProcessTimes(process.Get(), &created, &exited, &kernel, &user))
    return std::nullopt;
  // The two halves form one count of 100 ns units, so creation times compare as plain integers.
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

int OpenDescriptorCount() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<int>(count);
}

std::vector<pid_t> ChildProcesses() {
  return ChildrenOf(static_cast<pid_t>(GetCurrentProcessId()));
}

// Process ids are reused, and a process keeps the id of the one that started it after that one
// has ended (Wine's own services do, started by a long-gone wineboot). A child is therefore also
// younger than its parent.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  const std::optional<ULONGLONG> parentCreated = CreationTime(static_cast<DWORD>(parent));
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  // Failure is reported as INVALID_HANDLE_VALUE rather than null, so it is tested before the
  // handle gets an owner.
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  const UniqueHandle owned(snapshot);
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the structure's size is filled in beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID != static_cast<DWORD>(parent)) continue;
    const std::optional<ULONGLONG> created = CreationTime(entry.th32ProcessID);
    // With a parent created at 500, an entry created at 300 belongs to an earlier holder of the
    // id. When either time is unknown the entry is kept, as is one with equal times.
    if (parentCreated && created && *created < *parentCreated) continue;
    children.push_back(static_cast<pid_t>(entry.th32ProcessID));
  }
  return children;
}

std::optional<std::chrono::milliseconds> ProcessCpuTime(pid_t pid) {
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                         static_cast<DWORD>(pid)));
  FILETIME created{}, exited{}, kernel{}, user{};
  // An ended process can still be opened while some handle to it remains, and its times stay
  // readable. The wait with a zero timeout tells the two apart: WAIT_TIMEOUT means still running.
  // It needs the SYNCHRONIZE right asked for above.
  if (!process || WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT ||
      !GetProcessTimes(process.Get(), &created, &exited, &kernel, &user)) {
    return std::nullopt;
  }
  const auto hundredNs = [](const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  // 10000 units of 100 ns make a millisecond: 25000 kernel and 15000 user units give 4 ms.
  return std::chrono::milliseconds((hundredNs(kernel) + hundredNs(user)) / 10000);
}

bool ProcessAlive(pid_t pid) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
  // A process that cannot be opened counts as not alive.
  return process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

}  // namespace zandrel::test
