#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

// The last lines of the tools' console output, as a console would have shown them: a line ended
// by "\r" alone is a status line that the next line overwrites.
class ToolOutputTail {
 public:
  static constexpr std::size_t kLineCount = 30;

  void Add(std::string_view text);
  void Clear();
  // Up to kLineCount lines, oldest first; the status line being written last counts as one.
  std::vector<std::string> Lines() const;

 private:
  void Keep(std::string line);

  std::deque<std::string> lines_;
  std::string current_;
  std::string status_;  // the last line ended by "\r", until another line replaces it
};

}  // namespace zandrel
