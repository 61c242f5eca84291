#include "path_rules.h"

namespace zandrel {

// Windows takes "/" as well as "\" between folders, and ":" ends a drive ("C:clip.rm").
const char kPathDelimiter = '\\';

bool IsPathDelimiter(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace zandrel
