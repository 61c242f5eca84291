#pragma once

#include <optional>
#include <string>
#include <vector>

#include "failure_reasons.h"

namespace zandrel {

// How one conversion ended, as the window, a queue of files or the console reports it.
struct JobOutcome {
  std::string source;
  std::string output;
  bool succeeded = false;
  // A success of an earlier run: the output was there already and reads whole.
  bool skipped = false;
  // Why it failed, in plain words; empty on success.
  std::string reason;
  // On success, what the user must know of the file all the same, such as a source that ends
  // early; empty when there is nothing.
  std::string note;
  // Converted only as far as the source could be read: the note says how far.
  bool partial = false;
  // What the reason says; nothing on success or when the job ended otherwise (stopped, not
  // started).
  std::optional<FailureCause> cause;
  // Stopped by the user, not failed.
  bool stopped = false;
  // The tools' last lines of output, oldest first; what a user or a bug report needs.
  std::vector<std::string> toolOutputTail;
  // Of those, the last that tells something (not progress); empty when none does.
  std::string lastToolMessage;
};

}  // namespace zandrel
