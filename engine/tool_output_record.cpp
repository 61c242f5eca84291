#include "tool_output_record.h"

#include <array>
#include <utility>

namespace zandrel {
namespace {

// The probe runs with no output file, on purpose; its complaint about that tells a user nothing.
constexpr std::array<std::string_view, 1> kNoiseLines{
    "At least one output file must be specified",
};

// Lines that report progress, and ffmpeg's words for any encoder or muxer that would not start
// ("... - maybe incorrect parameters such as bit_rate, rate, width or height", or nothing at
// all after "-- "): they never say what went wrong; the line before them does.
constexpr std::array<std::string_view, 7> kNeverTellStarts{
    "frame=",
    "size=",
    "Pos:",
    "video:",
    "Error initializing output stream",
    "Error while opening encoder",
    "Could not write header for output file",
};
// A tool's last words: they say what went wrong only when no line before them did.
constexpr std::array<std::string_view, 2> kWrapUpStarts{"Conversion failed!", "Exiting... ("};

bool IsNoise(const std::string& line) {
  for (const std::string_view noise : kNoiseLines) {
    if (line.find(noise) != std::string::npos) return true;
  }
  return false;
}

template <std::size_t N>
bool StartsWithAny(std::string_view line, const std::array<std::string_view, N>& starts) {
  while (line.starts_with(' ')) line.remove_prefix(1);
  for (const std::string_view start : starts) {
    if (line.starts_with(start)) return true;
  }
  return false;
}

// Whether the line is what the tools said last, after `lastMessage` (empty for none).
bool TellsMore(const std::string& line, const std::string& lastMessage) {
  if (line.empty() || IsNoise(line) || StartsWithAny(line, kNeverTellStarts)) return false;
  return lastMessage.empty() || !StartsWithAny(line, kWrapUpStarts);
}

}  // namespace

void ToolOutputRecord::Reset(std::string source, std::string tempFile) {
  source_ = std::move(source);
  tempFile_ = std::move(tempFile);
  lines_.clear();
  current_.clear();
  status_.clear();
  lastMessage_.clear();
  cause_.reset();
}

void ToolOutputRecord::Add(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      if (current_.empty()) {
        Keep(std::exchange(status_, {}), false);
      } else {
        Keep(std::exchange(current_, {}), true);
      }
      status_.clear();
    } else if (c == '\r') {
      if (!current_.empty()) status_ = std::exchange(current_, {});
    } else {
      current_ += c;
    }
  }
}

std::vector<std::string> ToolOutputRecord::Lines() const {
  std::vector<std::string> lines(lines_.begin(), lines_.end());
  const std::string& last = current_.empty() ? status_ : current_;
  if (!last.empty()) lines.push_back(last);
  if (lines.size() > kLineCount) lines.erase(lines.begin(), lines.end() - kLineCount);
  return lines;
}

std::optional<FailureCause> ToolOutputRecord::Cause() const {
  const std::optional<FailureCause> last = CauseShownBy(current_, source_, tempFile_);
  if (last && (!cause_ || *last < *cause_)) return last;
  return cause_;
}

std::string ToolOutputRecord::LastMessage() const {
  return TellsMore(current_, lastMessage_) ? current_ : lastMessage_;
}

void ToolOutputRecord::StepStarted() {
  if (!current_.empty()) Keep(std::exchange(current_, {}), true);
  status_.clear();
  lastMessage_.clear();
}

void ToolOutputRecord::Keep(std::string line, bool mayTell) {
  if (line.empty() || IsNoise(line)) return;
  const std::optional<FailureCause> cause = CauseShownBy(line, source_, tempFile_);
  if (cause && (!cause_ || *cause < *cause_)) cause_ = cause;
  if (mayTell && TellsMore(line, lastMessage_)) lastMessage_ = line;
  lines_.push_back(std::move(line));
  if (lines_.size() > kLineCount) lines_.pop_front();
}

}  // namespace zandrel
