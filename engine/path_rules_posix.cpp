#include "path_rules.h"

namespace zandrel {

// ":" is an ordinary character in a POSIX file name.
const char kPathDelimiter = '/';

bool IsPathDelimiter(char c) { return c == '/'; }

}  // namespace zandrel
