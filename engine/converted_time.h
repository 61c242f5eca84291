#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zandrel {

// How much of its input a tool says it has converted, from its last status line: the encoder's
// "Pos:  12.3s ..." or the transcoder's "... time=00:00:12.30 ...". Fed with a step's output in
// whatever pieces it is read.
class ConvertedTime {
 public:
  void Reset();
  void Add(std::string_view text);
  // The last status line's time, the unfinished line counted; nothing before the first.
  std::optional<double> Seconds() const;

 private:
  std::string line_;  // the line being written
  std::optional<double> seconds_;
};

// The time that one status line tells, if it is one.
std::optional<double> StatusLineSeconds(std::string_view line);

}  // namespace zandrel
