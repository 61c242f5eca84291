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
// and the most telling cause of failure that any of their lines showed. Lines that mean nothing
// to a user, such as the probe's own complaint that it was given no output file, are left out.
class ToolOutputRecord {
 public:
  static constexpr std::size_t kLineCount = 30;

  // `source` is the job's source and `tempFile` its intermediate file (empty for none), whose
  // names may appear in the tools' lines.
  void Reset(std::string source, std::string tempFile = {});
  void Add(std::string_view text);
  // Up to kLineCount lines, oldest first; the line being written last counts as one.
  std::vector<std::string> Lines() const;
  std::optional<FailureCause> Cause() const;
  // The last line of the current step that tells something: not a status or progress line, nor
  // ffmpeg's general words for an encoder that would not open, and a tool's wrap-up ("Conversion
  // failed!", "Exiting... (...)") only when nothing before it told; empty when there is none.
  std::string LastMessage() const;
  // A step's tool starts: what earlier tools said is no longer its last message.
  void StepStarted();

 private:
  // `mayTell`: the line was not a status line that a "\r" ended.
  void Keep(std::string line, bool mayTell);

  std::string source_;
  std::string tempFile_;
  std::deque<std::string> lines_;
  std::string current_;
  std::string status_;  // the last line ended by "\r", until another line replaces it
  std::string lastMessage_;
  std::optional<FailureCause> cause_;
};

}  // namespace zandrel
