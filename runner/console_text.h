#pragma once

#include <string>
#include <string_view>

namespace zandrel {

// Turns the bytes a tool writes to its console into program text (UTF-8). A multi-byte sequence
// cut by the end of a read is carried over to the next read; bytes that cannot be decoded become
// U+FFFD.
class ConsoleTextDecoder {
 public:
  std::string Decode(std::string_view bytes);
  void Reset() { pending_.clear(); }

 private:
  std::string pending_;
};

}  // namespace zandrel
