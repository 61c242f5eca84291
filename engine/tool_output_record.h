#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure_reasons.h"

namespace zandrel {

// What the tools of one job said, as far as a user needs it: their last lines, as a console would
// have shown them (a line ended by "\r" alone is a status line that the next line overwrites),
// and the most telling cause of failure that any of their lines showed.
class ToolOutputRecord {
 public:
  static constexpr std::size_t kLineCount = 30;

  // `source` is the job's source, whose name may appear in the tools' lines.
  void Reset(std::string source);
  void Add(std::string_view text);
  // Up to kLineCount lines, oldest first; the line being written last counts as one.
  std::vector<std::string> Lines() const;
  std::optional<FailureCause> Cause() const;

 private:
  void Keep(std::string line);

  std::string source_;
  std::deque<std::string> lines_;
  std::string current_;
  std::string status_;  // the last line ended by "\r", until another line replaces it
  std::optional<FailureCause> cause_;
};

}  // namespace zandrel
