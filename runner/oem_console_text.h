#pragma once

#include <string>
#include <string_view>

namespace zandrel {

// The text (UTF-8) of one read of a tool's console output on Windows. Console tools write in
// the OEM code page: the bytes are turned into the ANSI code page's characters (OemToCharA)
// and then decoded in the ANSI code page. Each read is converted on its own.
std::string OemConsoleText(std::string_view bytes);

}  // namespace zandrel
