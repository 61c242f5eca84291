/*
 * Measures how far each stream of a media file reaches by having ffprobe list its streams and
 * packets, one line of "name=value" fields each. Stream lines fill in the type and rates; packet
 * lines are counted and widen a time span kept per stream index. The spans become lengths once all
 * lines are read.
 */
#include "stream_lengths.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "program_run.h"

namespace zandrel::test {
namespace {

// "a=1|b=2" as a map of its fields.
std::map<std::string, std::string> Fields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::istringstream stream(line);
  for (std::string field; std::getline(stream, field, '|');) {
    // The leading "stream" or "packet" has no '=' and is left out.
    const std::size_t equals = field.find('=');
    if (equals != std::string::npos) fields[field.substr(0, equals)] = field.substr(equals + 1);
  }
  return fields;
}

// The number, or nothing for ffprobe's "N/A".
std::optional<double> Number(const std::string& text) {
  // std::stod throws on "N/A" and also on the empty text of an absent field.
  try {
    return std::stod(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::map<int, StreamLength> StreamLengths(const std::string& path) {
  const ProgramRun run = RunProgram(
      {ZANDREL_FFPROBE, "-v", "error", "-show_entries",
       "stream=index,codec_type,avg_frame_rate,channels,sample_rate:packet=stream_index,pts_time,"
       "duration_time",
       "-of", "compact", path});
  std::map<int, StreamLength> streams;
  std::map<int, std::pair<double, double>> spans;  // first time, last end
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    auto fields = Fields(line);
    if (line.rfind("stream|", 0) == 0) {
      StreamLength& stream = streams[std::stoi(fields["index"])];
      stream.type = fields["codec_type"];
      stream.frameRate = fields["avg_frame_rate"];
      stream.channels = static_cast<int>(Number(fields["channels"]).value_or(0));
      stream.sampleRate = static_cast<int>(Number(fields["sample_rate"]).value_or(0));
    } else if (line.rfind("packet|", 0) == 0) {
      const int index = std::stoi(fields["stream_index"]);
      ++streams[index].packets;
      // A packet without a time of its own (an MPEG system stream's first) spans nothing.
      const std::optional<double> start = Number(fields["pts_time"]);
      if (!start) continue;
      const double end = *start + Number(fields["duration_time"]).value_or(0);
      // Packets come in decoding order, so times can go back: starts 0, 0.12 and 0.04, each
      // lasting 0.04, span 0 to 0.16.
      const auto span = spans.try_emplace(index, *start, end).first;
      span->second.first = std::min(span->second.first, *start);
      span->second.second = std::max(span->second.second, end);
    }
  }
  // A failed run gives an empty map, not the part read so far.
  if (run.exitCode != 0) return {};
  for (const auto& [index, span] : spans) streams[index].seconds = span.second - span.first;
  return streams;
}

}  // namespace zandrel::test
