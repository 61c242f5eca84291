#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include "tool_sandbox.h"
#include "unique_handle.h"

namespace zandrel::test {

int OpenDescriptorCount() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<int>(count);
}

std::vector<pid_t> ChildProcesses() {
  return ChildrenOf(static_cast<pid_t>(GetCurrentProcessId()));
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  const UniqueHandle owned(snapshot);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == static_cast<DWORD>(parent))
      children.push_back(static_cast<pid_t>(entry.th32ProcessID));
  }
  return children;
}

bool ProcessAlive(pid_t pid) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
  return process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

}  // namespace zandrel::test
