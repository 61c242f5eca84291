#pragma once

#include <string>
#include <vector>

namespace zandrel::test {

// The names of the entries in the folder, sorted; hidden ones too.
std::vector<std::string> NamesIn(const std::string& folder);
// How many files below the folder have something in them: those that tools have begun to write.
int FilesBegunIn(const std::string& folder);

}  // namespace zandrel::test
