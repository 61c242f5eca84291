#include "win32_job_suspension.h"

#include <tlhelp32.h>

#include <cstddef>
#include <vector>

namespace zandrel::win32 {
namespace {

// Enough passes for a tool that starts its helpers while it is being suspended.
constexpr int kMostPasses = 16;

std::set<DWORD> ProcessesOf(HANDLE job, HANDLE process) {
  if (job == nullptr) return {GetProcessId(process)};
  // The list's header and room for the ids; grown when the job holds more.
  for (std::size_t room = 64;; room *= 2) {
    std::vector<std::byte> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) +
                                  room * sizeof(ULONG_PTR));
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
    if (QueryInformationJobObject(job, JobObjectBasicProcessIdList, list,
                                  static_cast<DWORD>(buffer.size()), nullptr)) {
      std::set<DWORD> ids;
      for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
        ids.insert(static_cast<DWORD>(list->ProcessIdList[i]));
      }
      return ids;
    }
    if (GetLastError() != ERROR_MORE_DATA || room > 65536) return {GetProcessId(process)};
  }
}

}  // namespace

int JobSuspension::SuspendNewThreads(const std::set<DWORD>& processIds) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  const UniqueHandle owned(snapshot);
  int suspended = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (!processIds.contains(entry.th32OwnerProcessID) || threadIds_.contains(entry.th32ThreadID)) {
      continue;
    }
    UniqueHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
    if (!thread || SuspendThread(thread.Get()) == static_cast<DWORD>(-1)) continue;
    threadIds_.insert(entry.th32ThreadID);
    threads_.push_back(std::move(thread));
    ++suspended;
  }
  return suspended;
}

bool JobSuspension::Suspend(HANDLE job, HANDLE process) {
  for (int pass = 0; pass < kMostPasses; ++pass) {
    if (SuspendNewThreads(ProcessesOf(job, process)) == 0) break;
  }
  return !threads_.empty();
}

void JobSuspension::Resume() {
  for (const UniqueHandle& thread : threads_) ResumeThread(thread.Get());
  Forget();
}

void JobSuspension::Forget() {
  threads_.clear();
  threadIds_.clear();
}

}  // namespace zandrel::win32
