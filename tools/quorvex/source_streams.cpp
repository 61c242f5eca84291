/*
 * Follows ffmpeg's log line by line through three states that only move forward, noting a video
 * stream while inside the input's report. A blank line ends the report too, and later lines change
 * nothing.
 */
#include "source_streams.h"

namespace zandrel::quorvex {

void SourceStreams::AddLogLine(std::string_view line) {
  switch (state_) {
    case State::kBefore:
      if (line.starts_with("Input #0,")) state_ = State::kInReport;
      break;
    case State::kInReport: {
      const std::size_t indent = line.find_first_not_of(' ');
      if (indent == 0 || indent == std::string_view::npos) {
        state_ = State::kEnded;
        break;
      }
      const std::string_view text = line.substr(indent);
      if (text.starts_with("Stream #0:") && text.find(": Video: ") != std::string_view::npos) {
        video_ = true;
      }
      break;
    }
    case State::kEnded:
      break;
  }
}

}  // namespace zandrel::quorvex
