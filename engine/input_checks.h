#pragma once

#include <optional>
#include <string>

#include "tool_check.h"

namespace zandrel {

// The checks of the Convert command, in their order: a source is named and exists, an output
// folder is named and exists, both tools pass the tool check. The message of the first that
// fails, or nothing when all pass.
std::optional<std::string> InputError(const std::string& source, const std::string& folder,
                                      const std::string& appDir, const ToolSignatures& signatures);

}  // namespace zandrel
