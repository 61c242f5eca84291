/*
 * Derives a core budget that the environment can lower but not raise.
 */
#include "tool_cores.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace zandrel {

// hardware_concurrency may return 0 when the count is unknown.
int MachineCores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

int CoresAllowed() {
  const int cores = MachineCores();
  const char* text = std::getenv(kToolCoresVariable);
  if (!text) return cores;
  int allowed = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, allowed);
  // "4x", "0" or an empty value is ignored; on 8 cores "16" still gives 8.
  if (error != std::errc() || stop != end || allowed < 1) return cores;
  return std::min(cores, allowed);
}

}  // namespace zandrel
