#pragma once

#include <string>
#include <vector>

namespace zandrel {

// How one conversion ended, as the window, a queue of files or the console reports it.
struct JobOutcome {
  std::string source;
  std::string output;
  bool succeeded = false;
  // Why it failed, in plain words; empty on success.
  std::string reason;
  // On success, what the user must know of the file all the same, such as a source that ends
  // early; empty when there is nothing.
  std::string note;
  // The tools' last lines of output, oldest first; what a user or a bug report needs.
  std::vector<std::string> toolOutputTail;
};

}  // namespace zandrel
