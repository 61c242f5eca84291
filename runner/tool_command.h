#pragma once

#include <string>
#include <vector>

namespace zandrel {

// One tool invocation, kept in two forms at once: the command-line text that a Windows child
// receives (paths enclosed in double quotes, option texts inserted as written) and the argument
// list that a POSIX child receives (each path one argument, option texts split at blanks).
class ToolCommand {
 public:
  // A path, enclosed in double quotes in the text and passed as one argument.
  void AddPath(const std::string& path);
  // Option text inserted as written; its blank-separated words become arguments.
  void AddOptions(const std::string& options);

  // A variable of the tool's environment, beside those this program has; an empty value leaves
  // the program's own.
  void SetVariable(const std::string& name, const std::string& value);

  const std::string& CommandLine() const { return command_line_; }
  // argv: the first path (the tool itself) first.
  const std::vector<std::string>& Arguments() const { return arguments_; }
  // "NAME=value" for each variable set.
  const std::vector<std::string>& Variables() const { return variables_; }

 private:
  std::string command_line_;
  std::vector<std::string> arguments_;
  std::vector<std::string> variables_;
};

}  // namespace zandrel
