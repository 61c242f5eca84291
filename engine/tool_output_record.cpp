#include "tool_output_record.h"

#include <utility>

namespace zandrel {

void ToolOutputRecord::Reset(std::string source) {
  source_ = std::move(source);
  lines_.clear();
  current_.clear();
  status_.clear();
  cause_.reset();
}

void ToolOutputRecord::Add(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      Keep(current_.empty() ? std::exchange(status_, {}) : std::exchange(current_, {}));
      status_.clear();
    } else if (c == '\r') {
      if (!current_.empty()) status_ = std::exchange(current_, {});
    } else {
      current_ += c;
    }
  }
}

std::vector<std::string> ToolOutputRecord::Lines() const {
  std::vector<std::string> lines(lines_.begin(), lines_.end());
  const std::string& last = current_.empty() ? status_ : current_;
  if (!last.empty()) lines.push_back(last);
  if (lines.size() > kLineCount) lines.erase(lines.begin(), lines.end() - kLineCount);
  return lines;
}

std::optional<FailureCause> ToolOutputRecord::Cause() const {
  const std::optional<FailureCause> last = CauseShownBy(current_, source_);
  if (last && (!cause_ || *last < *cause_)) return last;
  return cause_;
}

void ToolOutputRecord::Keep(std::string line) {
  if (line.empty()) return;
  const std::optional<FailureCause> cause = CauseShownBy(line, source_);
  if (cause && (!cause_ || *cause < *cause_)) cause_ = cause;
  lines_.push_back(std::move(line));
  if (lines_.size() > kLineCount) lines_.pop_front();
}

}  // namespace zandrel
