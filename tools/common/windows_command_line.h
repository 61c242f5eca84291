#pragma once

#include <string>
#include <vector>

namespace zandrel::tools {

// The command line that hands the program the arguments unchanged, as CommandLineToArgvW and the
// C run-times read a line: the program enclosed in double quotes, each argument quoted where it
// holds a blank, a tab or a double quote, or is empty, with the backslashes before a double
// quote doubled.
std::wstring WindowsCommandLine(const std::wstring& program,
                                const std::vector<std::wstring>& arguments);

}  // namespace zandrel::tools
