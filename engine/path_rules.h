#pragma once

namespace zandrel {

// The platform's path delimiters; the source that defines them is chosen by the build.
// kPathDelimiter is the one the program adds to a folder that lacks it.
extern const char kPathDelimiter;
// True for every character that ends a folder part of a path (on Windows also "/" and the
// ":" after a drive letter).
bool IsPathDelimiter(char c);

}  // namespace zandrel
