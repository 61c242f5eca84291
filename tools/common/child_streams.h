#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the platform's backend gives the tools' ffmpeg layer (ffmpeg_child.cpp).
namespace zandrel::tools {

enum ChildStream { kChildOutput = 0, kChildError = 1 };

// Takes what the child writes, stream by stream, as it comes.
class ChildStreamSink {
 public:
  virtual ~ChildStreamSink() = default;
  virtual void Add(ChildStream stream, std::string_view bytes) = 0;
  // The stream has ended; nothing more comes from it.
  virtual void End(ChildStream stream) = 0;
};

// Runs the program as RelayFfmpeg describes, handing both of its streams over to the sink until
// it has closed them, and returns its exit status. When the program cannot be started, the error
// stream says so in a line "Cannot run <program>".
int RunChild(const std::string& program, const std::vector<std::string>& arguments,
             ChildStreamSink& sink);

// Writes all of the bytes to this process's own standard output or standard error.
void WriteToOwnStream(ChildStream stream, std::string_view bytes);

}  // namespace zandrel::tools
