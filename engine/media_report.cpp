/*
 * Turns the probe's text into a MediaReport by searching for fixed markers, not by parsing line by
 * line. ReadMediaReport first settles whether the input opened, then takes the duration, the kinds
 * of stream and the lengths of the streams. The small readers consume a shared string_view from
 * the front, so each one starts where the last stopped.
 */
#include "media_report.h"

#include <charconv>

namespace zandrel {
namespace {

constexpr std::string_view kDurationMarker = "Duration:";
constexpr std::string_view kLengthMarker = "Length of stream #0:";

// Both "\r" and "\n" end a line, and neither is part of the result. Without a break on one side
// the line reaches to that end of the text.
std::string_view LineAt(std::string_view text, std::size_t position) {
  const std::size_t start = text.find_last_of("\r\n", position);
  const std::size_t end = text.find_first_of("\r\n", position);
  const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
  return text.substr(from, (end == std::string_view::npos ? text.size() : end) - from);
}

// On failure the text stays as it was; on success it loses just the digits read. from_chars skips
// no leading blanks, so callers must remove them first.
template <typename Number>
bool ReadNumber(std::string_view& text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool Skip(std::string_view& text, std::string_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

// "1 (audio): 9.984 s, 431 packets", what follows the marker of a stream's length.
void ReadStreamLength(std::string_view text, MediaReport& report) {
  long long index = 0;
  StreamLength length;
  if (!ReadNumber(text, index) || !Skip(text, " (")) return;
  const bool video = Skip(text, "video");
  if (!video && !Skip(text, "audio")) return;
  if (!Skip(text, "): ") || !ReadNumber(text, length.seconds) || !Skip(text, " s, ") ||
      !ReadNumber(text, length.packets)) {
    return;
  }
  // The report changes only after the whole line has been read, so a malformed line leaves no
  // half-filled length. Of two equally long streams the first stays.
  std::optional<StreamLength>& longest = video ? report.videoLength : report.audioLength;
  if (!longest || longest->seconds < length.seconds) longest = length;
}

}  // namespace

std::optional<double> ReadClockSeconds(std::string_view text) {
  double total = 0;
  for (int part = 0; part < 3; ++part) {
    // from_chars would also take a minus sign, "inf" or "nan"; asking for a digit first refuses
    // them, and "N/A" too.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    double value = 0;
    if (!ReadNumber(text, value)) return std::nullopt;
    // "00:01:02.50" gives 0, then 0 * 60 + 1 = 1, then 1 * 60 + 2.5 = 62.5.
    total = total * 60 + value;
    if (part < 2) {
      if (text.empty() || text.front() != ':') return std::nullopt;
      text.remove_prefix(1);
    }
  }
  return total;
}

MediaReport ReadMediaReport(std::string_view probeText) {
  MediaReport report;
  report.opened = probeText.find("Input #0") != std::string_view::npos;
  if (!report.opened) return report;
  if (const std::size_t at = probeText.find(kDurationMarker); at != std::string_view::npos) {
    std::string_view field = probeText.substr(at + kDurationMarker.size());
    field = field.substr(0, field.find(','));
    // With nothing but blanks find_first_not_of returns npos; the min then empties the field
    // instead of removing more than it holds.
    field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
    report.seconds = ReadClockSeconds(field);
  }
  for (std::size_t at = probeText.find("Stream #0:"); at != std::string_view::npos;
       at = probeText.find("Stream #0:", at + 1)) {
    const std::string_view line = LineAt(probeText, at);
    // Cover art is listed as a video stream too; counting it would make a song with a picture pass
    // for a video.
    if (line.find(": Video: ") != std::string_view::npos &&
        line.find("(attached pic)") == std::string_view::npos) {
      report.video = true;
    }
    if (line.find(": Audio: ") != std::string_view::npos) report.audio = true;
  }
  for (std::size_t at = probeText.find(kLengthMarker); at != std::string_view::npos;
       at = probeText.find(kLengthMarker, at + 1)) {
    const std::string_view line = LineAt(probeText, at);
    ReadStreamLength(line.substr(line.find(kLengthMarker) + kLengthMarker.size()), report);
  }
  return report;
}

}  // namespace zandrel
