#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zandrel {

// The system's message box wraps its text at spaces only, so a long path, which has none,
// stretches the box across the screen. Breaks each run of more than `longestRun` characters
// without a space into lines of at most that many, each ending after a path delimiter where one
// lies in its second half, else after "_", "-" or "." there.
std::wstring BreakLongRuns(std::wstring_view text, std::size_t longestRun = 60);

}  // namespace zandrel
