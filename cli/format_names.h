#pragma once

#include <string_view>

#include "format_table.h"

namespace zandrel {

// The format that the console program's -f names: by its console name (in any case) or by its
// number in the format list, 0 to 11; nothing for any other text.
const OutputFormat* FormatFromText(std::string_view text);

}  // namespace zandrel
