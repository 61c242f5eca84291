#pragma once

#include <chrono>
#include <functional>
#include <source_location>
#include <string_view>

namespace zandrel::test {

// How long a wait lasts before it gives up. Events come in milliseconds on an idle machine; the
// limit leaves room for Wine and for cores that other work keeps busy, and still fails a test
// that waits for an event that never comes long before ctest's own time limit.
inline constexpr std::chrono::seconds kWaitLimit{300};

// Polls condition every 5 ms until it holds (true) or kWaitLimit has passed (false). On giving
// up it writes to standard error where it waited and for what, `what` naming the awaited event
// ("the tool to end"), so that `ASSERT_TRUE(WaitUntil(...))` fails saying what never came.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, std::string_view what,
                             std::source_location where = std::source_location::current());

}  // namespace zandrel::test
