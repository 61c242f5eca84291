#include "encode_progress.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace zandrel::quorvex {
namespace {

constexpr double kMicroseconds = 1e6;
constexpr double kMegabyte = 1024.0 * 1024.0;

// The number at the start of the text, after blanks ("1.5x" gives 1.5); the fallback when none.
template <typename Number>
Number LeadingNumberOr(std::string_view text, Number fallback) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end != text.data() ? value : fallback;
}

// The whole text as a number, or nothing.
template <typename Number>
std::optional<Number> ExactNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "HH:MM:SS.ss" as seconds.
std::optional<double> ClockSeconds(std::string_view clock) {
  const std::size_t first = clock.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = clock.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto hours = ExactNumber<int>(clock.substr(0, first));
  const auto minutes = ExactNumber<int>(clock.substr(first + 1, second - first - 1));
  const auto seconds = ExactNumber<double>(clock.substr(second + 1));
  if (!hours || !minutes || !seconds) return std::nullopt;
  return (*hours * 60.0 + *minutes) * 60.0 + *seconds;
}

}  // namespace

std::optional<ProgressReport> ProgressReader::AddLine(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = line.substr(0, equals);
  const std::string_view value = line.substr(equals + 1);
  if (key == "frame") {
    pending_.frames = LeadingNumberOr(value, 0LL);
  } else if (key == "fps") {
    pending_.fps = LeadingNumberOr(value, 0.0);
  } else if (key == "out_time_us") {
    pending_.seconds = std::max(0.0, LeadingNumberOr(value, 0.0) / kMicroseconds);
  } else if (key == "total_size") {
    pending_.bytes = LeadingNumberOr(value, 0LL);
  } else if (key == "speed") {
    pending_.speed = LeadingNumberOr(value, 0.0);  // "1.5x", or "N/A"
  } else if (key == "progress") {
    pending_.finished = value == "end";
    return pending_;
  }
  return std::nullopt;
}

std::optional<double> SourceDuration(std::string_view logLine) {
  static constexpr std::string_view kMarker = "Duration: ";
  const std::size_t start = logLine.find(kMarker);
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view rest = logLine.substr(start + kMarker.size());
  return ClockSeconds(rest.substr(0, rest.find(',')));
}

std::string StatusLine(const ProgressReport& report, double durationSeconds) {
  const double done = durationSeconds > 0 ? std::min(report.seconds / durationSeconds, 1.0) : 0.0;
  // Multiplied first, so that whole percentages come out whole.
  const int percent = durationSeconds > 0
                          ? std::min(static_cast<int>(report.seconds * 100 / durationSeconds), 100)
                          : 0;
  const double remainingSeconds =
      report.speed > 0 ? (durationSeconds - report.seconds) / report.speed : 0.0;
  const double expectedBytes = done > 0 ? report.bytes / done : 0.0;
  char line[160];
  std::snprintf(line, sizeof line, "Pos:%6.1fs %6lldf (%2d%%) %5.2ffps Trem:%4dmin %4dmb",
                report.seconds, report.frames, percent, report.fps,
                static_cast<int>(std::max(0.0, remainingSeconds) / 60),
                static_cast<int>(expectedBytes / kMegabyte));
  return line;
}

}  // namespace zandrel::quorvex
