#pragma once

#include <string>
#include <vector>

namespace zandrel {

// True for a name ending in ".rm" or ".rmvb", in any case.
bool IsRealMediaName(const std::string& name);

struct SourceList {
  std::vector<std::string> files;  // in the order given; a folder's files sorted by path
  std::vector<std::string> notes;  // folders that gave no file
};

// The files to convert: a file argument as it is (whatever its name, as the window takes any
// file), a folder argument its own .rm and .rmvb files, and with `recursive` also those of its
// subfolders (links to folders are not followed). An argument that names nothing stays in the
// list, so that the job reports it. A file named twice is kept once.
SourceList CollectSources(const std::vector<std::string>& arguments, bool recursive);

}  // namespace zandrel
