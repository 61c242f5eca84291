#pragma once

#include <cstddef>
#include <string>

namespace fake_tool {

// What `flood BYTES` writes: lines of 'x' ended by '\n', 80 bytes each, the last one possibly
// shorter. Shared with the test support library so that tests can compare the exact text.
inline std::string FloodText(std::size_t bytes) {
  constexpr std::size_t kLineLength = 80;
  std::string text(bytes, 'x');
  for (std::size_t i = kLineLength - 1; i < bytes; i += kLineLength) text[i] = '\n';
  if (bytes > 0) text.back() = '\n';
  return text;
}

}  // namespace fake_tool
