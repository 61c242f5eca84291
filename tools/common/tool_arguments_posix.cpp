/*
 * Copies the arguments after argv[0] unchanged; argc must be at least 1.
 */
#include "tool_arguments.h"

namespace zandrel::tools {

std::vector<std::string> ToolArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace zandrel::tools
