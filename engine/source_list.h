#pragma once

#include <string>
#include <vector>

namespace zandrel {

// The source box's text as a list of files. Text that starts with a double quote (blanks before it
// aside) is a list: each quoted run is one path, and so is each blank-separated word outside the
// quotes; an unclosed quote runs to the end; empty quotes name nothing. Any other text is one
// path, trimmed; blank text names none.
std::vector<std::string> ParseSourceList(const std::string& text);

// The source box's text for the files: one path as it is, several each in double quotes,
// separated by a space.
std::string FormatSourceList(const std::vector<std::string>& paths);

}  // namespace zandrel
