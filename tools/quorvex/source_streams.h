#pragma once

#include <string_view>

namespace zandrel::quorvex {

// What ffmpeg's report on its input tells of the source's streams. The report begins with
// "Input #0, ..." and lists the streams in indented lines ("  Stream #0:0: Video: rv20 ...",
// "    Stream #0:1[0x1c0](eng): Audio: ..."); it ends at the first line that is not indented.
class SourceStreams {
 public:
  // A line of ffmpeg's log, in order.
  void AddLogLine(std::string_view line);
  // The report has ended and listed no video stream.
  bool LacksVideo() const { return state_ == State::kEnded && !video_; }

 private:
  enum class State { kBefore, kInReport, kEnded };

  State state_ = State::kBefore;
  bool video_ = false;
};

}  // namespace zandrel::quorvex
