#pragma once

#include <string>

namespace zandrel::tools {

// A path (UTF-8) as ffmpeg's file name: the "file:" protocol keeps a ":" in the name from being
// read as a protocol of its own.
std::string FileUrl(const std::string& path);

// An entry of any kind exists at the path.
bool PathExists(const std::string& path);

// Removes the file at the path, if there is one; a failure is ignored.
void RemoveFile(const std::string& path);

}  // namespace zandrel::tools
