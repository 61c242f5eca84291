/*
 * Gathers bytes until a line end, so a line may span several calls.
 */
#include "line_splitter.h"

namespace zandrel::tools {

void LineSplitter::Add(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\n' || c == '\r') {
      Flush();
    } else {
      pending_ += c;
    }
  }
}

void LineSplitter::Flush() {
  // Skipping empty text keeps "\r\n" from yielding an extra line.
  if (!pending_.empty()) onLine_(pending_);
  pending_.clear();
}

}  // namespace zandrel::tools
