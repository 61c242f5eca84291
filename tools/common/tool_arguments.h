#pragma once

#include <string>
#include <vector>

namespace zandrel::tools {

// The arguments that the tool was started with, after the program's name, in UTF-8. On
// Windows they are read from the wide command line, so that any file name survives.
std::vector<std::string> ToolArguments(int argc, char** argv);

}  // namespace zandrel::tools
