#include "tool_command.h"

namespace zandrel {

void ToolCommand::AddPath(const std::string& path) {
  command_line_ += '"';
  command_line_ += path;
  command_line_ += '"';
  arguments_.push_back(path);
}

void ToolCommand::AddOptions(const std::string& options) {
  // No blank is added, so options after a path must begin with one.
  command_line_ += options;
  std::string word;
  for (char c : options) {
    if (c == ' ') {
      if (!word.empty()) arguments_.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) arguments_.push_back(word);
}

void ToolCommand::SetVariable(const std::string& name, const std::string& value) {
  if (!value.empty()) variables_.push_back(name + "=" + value);
}

}  // namespace zandrel
