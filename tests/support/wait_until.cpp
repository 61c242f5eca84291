/*
 * Alternates between testing the condition and sleeping, with a deadline on the steady clock so
 * that changes to the system time do not matter.
 */
#include "wait_until.h"

#include <cstdio>
#include <thread>

namespace zandrel::test {

bool WaitUntil(const std::function<bool()>& condition, std::string_view what,
               std::source_location where) {
  const auto giveUp = std::chrono::steady_clock::now() + kWaitLimit;
  while (!condition()) {
    // Tested only after the condition fails, so an event that arrives during the last sleep still
    // counts.
    if (std::chrono::steady_clock::now() >= giveUp) {
      std::fprintf(stderr, "%s:%u: gave up after %lld s waiting for %.*s\n", where.file_name(),
                   static_cast<unsigned>(where.line()), static_cast<long long>(kWaitLimit.count()),
                   static_cast<int>(what.size()), what.data());
      std::fflush(stderr);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zandrel::test
