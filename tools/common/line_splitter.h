#pragma once

#include <string>
#include <string_view>

#include "ffmpeg_child.h"

namespace zandrel::tools {

// Cuts a byte stream into lines at "\n" and "\r" and hands each non-empty one over.
class LineSplitter {
 public:
  explicit LineSplitter(const LineHandler& onLine) : onLine_(onLine) {}

  void Add(std::string_view bytes);
  // Hands over an unfinished last line; at the end of the stream.
  void Flush();

 private:
  const LineHandler& onLine_;
  std::string pending_;
};

}  // namespace zandrel::tools
