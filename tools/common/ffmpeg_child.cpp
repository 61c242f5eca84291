#include "ffmpeg_child.h"

#include <array>

#include "child_streams.h"
#include "line_splitter.h"

namespace zandrel::tools {
namespace {

// Passes each stream on up to its last line end, keeping the rest until more comes.
class WholeLineRelay : public ChildStreamSink {
 public:
  void Add(ChildStream stream, std::string_view bytes) override {
    std::string& pending = pending_[stream];
    pending += bytes;
    const std::size_t lastEnd = pending.find_last_of("\r\n");
    if (lastEnd == std::string::npos) return;
    WriteToOwnStream(stream, std::string_view(pending).substr(0, lastEnd + 1));
    pending.erase(0, lastEnd + 1);
  }
  void End(ChildStream stream) override {
    if (!pending_[stream].empty()) WriteToOwnStream(stream, pending_[stream]);
    pending_[stream].clear();
  }
  bool StopWanted() override { return false; }

 private:
  std::array<std::string, 2> pending_;
};

class LineListener : public ChildStreamSink {
 public:
  explicit LineListener(const FfmpegListener& listener)
      : listener_(listener),
        splitters_{LineSplitter(listener.onProgressLine), LineSplitter(listener.onLogLine)} {}

  void Add(ChildStream stream, std::string_view bytes) override { splitters_[stream].Add(bytes); }
  void End(ChildStream stream) override { splitters_[stream].Flush(); }
  bool StopWanted() override { return listener_.stopWanted(); }

 private:
  const FfmpegListener& listener_;
  std::array<LineSplitter, 2> splitters_;
};

}  // namespace

int RelayFfmpeg(const std::string& program, const std::vector<std::string>& arguments) {
  WholeLineRelay relay;
  return RunChild(program, arguments, relay);
}

int RunFfmpeg(const std::string& program, const std::vector<std::string>& arguments,
              const FfmpegListener& listener) {
  LineListener lines(listener);
  return RunChild(program, arguments, lines);
}

}  // namespace zandrel::tools
