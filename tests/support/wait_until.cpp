#include <chrono>
#include <cstdio>
#include <thread>

#include "tool_sandbox.h"

namespace zandrel::test {
namespace {

// After this long a wait reports where it waits, once: should the event never come, ctest's
// output then shows which one it was.
constexpr auto kLongWait = std::chrono::seconds(30);

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::source_location where) {
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  while (!condition()) {
    if (!told && std::chrono::steady_clock::now() - start >= kLongWait) {
      std::fprintf(stderr, "%s:%u: still waiting after %lld s\n", where.file_name(),
                   static_cast<unsigned>(where.line()),
                   static_cast<long long>(
                       std::chrono::duration_cast<std::chrono::seconds>(kLongWait).count()));
      std::fflush(stderr);
      told = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zandrel::test
