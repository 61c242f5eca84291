#include "format_library.h"

namespace zandrel::kestrune {

// Linked into the tool, as the static libraries of the Windows build are.
const FormatLibrary* LoadFormatLibrary() {
#define ZANDREL_LINKED_CALL(name) &::name,
  static const FormatLibrary library{ZANDREL_FORMAT_LIBRARY_CALLS(ZANDREL_LINKED_CALL)};
#undef ZANDREL_LINKED_CALL
  return &library;
}

}  // namespace zandrel::kestrune
