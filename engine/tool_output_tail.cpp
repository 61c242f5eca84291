/*
 * Splits console text that may arrive in arbitrary pieces into a bounded tail; an unfinished line
 * waits in current_ from one Add to the next.
 */
#include "tool_output_tail.h"

#include <utility>

namespace zandrel {

void ToolOutputTail::Add(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      // For "a\r\n" the "\r" has already moved "a" to status_, so it is kept from there;
      // "50%\r60%\n" keeps only "60%".
      Keep(current_.empty() ? std::exchange(status_, {}) : std::exchange(current_, {}));
      status_.clear();
    } else if (c == '\r') {
      if (!current_.empty()) status_ = std::exchange(current_, {});
    } else {
      current_ += c;
    }
  }
}

void ToolOutputTail::Clear() {
  lines_.clear();
  current_.clear();
  status_.clear();
}

std::vector<std::string> ToolOutputTail::Lines() const {
  std::vector<std::string> lines(lines_.begin(), lines_.end());
  const std::string& last = current_.empty() ? status_ : current_;
  if (!last.empty()) lines.push_back(last);
  // The unfinished line can make 31, so the oldest is dropped.
  if (lines.size() > kLineCount) lines.erase(lines.begin(), lines.end() - kLineCount);
  return lines;
}

void ToolOutputTail::Keep(std::string line) {
  if (line.empty()) return;
  lines_.push_back(std::move(line));
  if (lines_.size() > kLineCount) lines_.pop_front();
}

}  // namespace zandrel
