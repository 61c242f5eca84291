#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "child_streams.h"

namespace zandrel::tools {

// Passes each stream on up to its last line end ("\n" or "\r"), keeping the rest until more
// comes or the stream ends.
class WholeLineRelay : public ChildStreamSink {
 public:
  using Writer = std::function<void(ChildStream stream, std::string_view bytes)>;

  explicit WholeLineRelay(Writer write) : write_(std::move(write)) {}

  void Add(ChildStream stream, std::string_view bytes) override;
  void End(ChildStream stream) override;

 private:
  Writer write_;
  std::array<std::string, 2> pending_;
};

}  // namespace zandrel::tools
