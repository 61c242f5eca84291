// Lowering a thread's priority: the thread that asks, and no other.
#include "thread_priority.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <thread>

namespace zandrel::tools {
namespace {

// The calling thread's priority as the system ranks it: higher runs first.
int ThisThreadsRank() {
#ifdef _WIN32
  return GetThreadPriority(GetCurrentThread());
#else
  return -getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
#endif
}

TEST(ThreadPriorityTest, LowersTheCallingThreadAlone) {
  const int mainRank = ThisThreadsRank();
  int before = 0;
  int after = 0;
  std::thread([&] {
    before = ThisThreadsRank();
    LowerThisThreadsPriority();
    after = ThisThreadsRank();
  }).join();
  EXPECT_LT(after, before);
  EXPECT_EQ(ThisThreadsRank(), mainRank);
}

}  // namespace
}  // namespace zandrel::tools
