#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zandrel {

// What choosing or dropping sources does beyond the source box.

// The folder, with its delimiter, of the first source, when the output box is empty (not even
// blanks); nothing otherwise. The window puts it in the output box and remembers it as the folder
// where the folder chooser opens.
std::optional<std::string> OutputFolderToFill(const std::string& outputText,
                                              const std::vector<std::string>& sources);

// The sources that dropped items give: a file is taken as it is, a folder gives its .rm and .rmvb
// files (any case, not its subfolders) in name order; anything else gives nothing.
std::vector<std::string> SourcesFromDroppedItems(const std::vector<std::string>& items);

}  // namespace zandrel
