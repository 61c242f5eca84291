#pragma once

#include <windows.h>

#include <set>
#include <vector>

#include "unique_handle.h"

namespace zandrel::win32 {

// Windows suspends threads, not processes: a pause of a tool suspends every thread of every
// process in its job, and its resume resumes exactly those threads.
class JobSuspension {
 public:
  // Suspends the threads of every process in the job, or of the process alone when `job` is
  // null. Goes over them again until a pass finds no thread it has not suspended, so that a
  // thread or process started meanwhile is caught too. False when no thread could be suspended.
  bool Suspend(HANDLE job, HANDLE process);
  // Resumes the threads that Suspend suspended.
  void Resume();
  // Forgets the suspended threads without resuming them, once their processes are ended.
  void Forget();

 private:
  // Suspends the threads of these processes not yet suspended; how many it suspended.
  int SuspendNewThreads(const std::set<DWORD>& processIds);

  std::vector<UniqueHandle> threads_;
  std::set<DWORD> threadIds_;
};

}  // namespace zandrel::win32
