/*
 * Buffers each stream apart, so that text of one never completes a line of the other.
 */
#include "whole_line_relay.h"

namespace zandrel::tools {

void WholeLineRelay::Add(ChildStream stream, std::string_view bytes) {
  std::string& pending = pending_[stream];
  pending += bytes;
  const std::size_t lastEnd = pending.find_last_of("\r\n");
  if (lastEnd == std::string::npos) return;
  // With "ab\ncd" pending, "ab\n" goes out and "cd" stays. The view points into pending, so
  // erasing comes after.
  write_(stream, std::string_view(pending).substr(0, lastEnd + 1));
  pending.erase(0, lastEnd + 1);
}

void WholeLineRelay::End(ChildStream stream) {
  if (!pending_[stream].empty()) write_(stream, pending_[stream]);
  pending_[stream].clear();
}

}  // namespace zandrel::tools
