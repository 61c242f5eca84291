#include <dlfcn.h>

#include <cstdio>

#include "format_library.h"

namespace zandrel::kestrune {
namespace {

// The library built against: the headers' major version names it.
constexpr const char* kFormatLibraryName =
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

// Fills every call from the library, whose handle also finds those of the codec and utility
// libraries it needs. False at the first one missing.
bool FindCalls(void* handle, FormatLibrary& library) {
#define ZANDREL_FIND_CALL(name)                                             \
  library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (library.name == nullptr) return false;
  ZANDREL_FORMAT_LIBRARY_CALLS(ZANDREL_FIND_CALL)
#undef ZANDREL_FIND_CALL
  return true;
}

const FormatLibrary* Load() {
  static FormatLibrary library;
  // Bound lazily, as the libraries a program links at its start are: binding all their symbols at
  // once made every probe slower (bench/README.md).
  void* handle = dlopen(kFormatLibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr || !FindCalls(handle, library)) {
    std::fprintf(stderr, "kestrune: %s\n", dlerror());
    return nullptr;
  }
  return &library;
}

}  // namespace

const FormatLibrary* LoadFormatLibrary() {
  static const FormatLibrary* const library = Load();
  return library;
}

}  // namespace zandrel::kestrune
