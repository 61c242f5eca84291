#include "tool_output_parser.h"

#include <optional>

#include "job_events.h"
#include "text_readings.h"

namespace zandrel {
namespace {

void ParseDuration(const std::string& log, JobFields& job) {
  const std::optional<std::string> field = ExtractField(log, "Duration:", ",");
  if (!field || field->empty()) return;
  const std::optional<std::uint32_t> time = ReadTimeOfDayMs(*field);
  if (time && *time != 0) job.FDuration = SecondOfTheDay(*time);
}

void ParseBitrate(const std::string& log, JobFields& job) {
  const std::optional<std::string> field = ExtractField(log, "bitrate:", "kb/s");
  if (field && ReadWholeNumber(*field) > 0) job.FBitrate = *field;
}

// The transcoder's elapsed time: a plain decimal number of seconds, or a clock HH:MM:SS.ff.
long long ElapsedSeconds(const std::string& field) {
  if (field.find(':') != std::string::npos) {
    const std::optional<std::uint32_t> time = ReadTimeOfDayMs(field);
    return time ? SecondOfTheDay(*time) : 0;
  }
  return RoundHalfEven(ReadDecimalNumber(field));
}

void ParseTranscodeProgress(const std::string& chunk, const JobFields& job,
                            const ShowProgress& showProgress) {
  const std::optional<std::string> field = ExtractField(chunk, "time=", "bitrate=");
  if (!field) return;
  const long long seconds = ElapsedSeconds(*field);
  if (seconds <= 0) return;
  long long percent = RoundHalfEven(static_cast<long double>(seconds) / job.FDuration * 100);
  if (percent > kBarFull) percent = kBarFull;
  if (percent >= kBarEmpty) showProgress(static_cast<int>(percent));
}

// The encoder's status lines begin with "Pos:". Its other lines repeat what it was given, file
// names included, and a name such as "Half (1).rm" must never move the bar.
std::optional<std::string> FirstStatusLine(const std::string& chunk) {
  std::size_t start = 0;
  while (start < chunk.size()) {
    std::size_t end = chunk.find_first_of("\r\n", start);
    if (end == std::string::npos) end = chunk.size();
    const std::size_t text = chunk.find_first_not_of(' ', start);
    if (text < end && chunk.compare(text, 4, "Pos:") == 0) {
      // The end marker's blank may be the line's end, which the split took away.
      return chunk.substr(text, end + 1 - text);
    }
    start = end + 1;
  }
  return std::nullopt;
}

void ParseEncodeProgress(const std::string& chunk, const ShowProgress& showProgress) {
  const std::optional<std::string> line = FirstStatusLine(chunk);
  if (!line) return;
  const std::optional<std::string> field = ExtractField(*line, "f (", "%) ");
  if (!field) return;
  const std::int32_t percent = ReadWholeNumber(*field);
  if (percent >= 1 && percent <= 100) showProgress(percent);
}

}  // namespace

std::string ProbeLogText(const JobFields& job) {
  std::string text;
  for (const std::string& item : job.FProbeLog) text += item + "\r\n";
  return text;
}

void ParseToolOutput(const std::string& chunk, JobFields& job, const ShowProgress& showProgress) {
  if (job.FDuration == 0 && (job.FStep == stProbe || job.FStep == stTranscode)) {
    job.FProbeLog.push_back(chunk);
    const std::string log = ProbeLogText(job);
    ParseDuration(log, job);
    if (job.FBitrate.empty()) ParseBitrate(log, job);
  }
  if (job.FStep == stTranscode && job.FDuration > 0) ParseTranscodeProgress(chunk, job, showProgress);
  if (job.FStep == stEncode) ParseEncodeProgress(chunk, showProgress);
}

}  // namespace zandrel
