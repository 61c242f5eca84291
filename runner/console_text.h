#pragma once

#include <string>
#include <string_view>

namespace zandrel {

// Turns the bytes a tool writes to its console into program text (UTF-8). A multi-byte sequence
// cut by the end of a read is carried over to the next read; a byte that is no part of UTF-8 (a
// Latin-1 tag of the source, say) is read as Windows-1252, so "\xA9" shows as "©".
class ConsoleTextDecoder {
 public:
  std::string Decode(std::string_view bytes);
  void Reset() { pending_.clear(); }

 private:
  std::string pending_;
};

}  // namespace zandrel
