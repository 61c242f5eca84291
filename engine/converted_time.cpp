/*
 * Turns the tools' raw output into a position in seconds. Add cuts the text at carriage returns
 * and newlines, so a status line split between two calls is joined in line_ before
 * StatusLineSeconds reads it. Seconds prefers the unfinished line and falls back on the last
 * finished one that told a time. Without Reset, a previous step's time stays until a new line
 * tells one.
 */
#include "converted_time.h"

#include <charconv>

#include "media_report.h"

namespace zandrel {
namespace {

constexpr std::string_view kEncoderMarker = "Pos:";
constexpr std::string_view kTranscoderMarker = "time=";

std::optional<double> EncoderSeconds(std::string_view field) {
  field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
  double seconds = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), seconds);
  // The 's' must follow the number directly: "  12.3s" gives 12.3, while "12.3" cut off there
  // gives nothing.
  if (error != std::errc() || end == field.data() || end == field.data() + field.size() ||
      *end != 's') {
    return std::nullopt;
  }
  return seconds;
}

}  // namespace

std::optional<double> StatusLineSeconds(std::string_view line) {
  if (const std::size_t at = line.rfind(kTranscoderMarker); at != std::string_view::npos) {
    std::string_view field = line.substr(at + kTranscoderMarker.size());
    return ReadClockSeconds(field.substr(0, field.find(' ')));
  }
  if (const std::size_t at = line.find(kEncoderMarker); at != std::string_view::npos) {
    return EncoderSeconds(line.substr(at + kEncoderMarker.size()));
  }
  return std::nullopt;
}

void ConvertedTime::Reset() {
  line_.clear();
  seconds_.reset();
}

void ConvertedTime::Add(std::string_view text) {
  for (const char c : text) {
    if (c != '\r' && c != '\n') {
      line_ += c;
      continue;
    }
    if (const std::optional<double> seconds = StatusLineSeconds(line_)) seconds_ = seconds;
    line_.clear();
  }
}

std::optional<double> ConvertedTime::Seconds() const {
  if (const std::optional<double> seconds = StatusLineSeconds(line_)) return seconds;
  return seconds_;
}

}  // namespace zandrel
