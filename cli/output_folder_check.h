#pragma once

#include <optional>
#include <string>

namespace zandrel {

// Why the folder named with -o cannot take the outputs: it does not exist, it is a file, or it
// cannot be written to (tried once, by making and removing an entry of its own there). Nothing
// when it can.
std::optional<std::string> OutputFolderProblem(const std::string& folder);

}  // namespace zandrel
