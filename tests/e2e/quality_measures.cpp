/*
 * Measures what a media file shows and how long, large and well synchronised it is, from the text
 * and samples that ffmpeg and ffprobe put out. MeasureShownMedia decodes the sound to raw samples
 * and the picture to a log of brightness; ReadSound and ReadPictures turn these into onset times,
 * which SoundOffset compares. Both decodes keep the file's own timestamps, since the two lists are
 * comparable only on one clock. The other measures each parse a listing of their own, and
 * StatusLines reads text that the caller already has.
 */
#include "quality_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "program_run.h"

namespace zandrel::test {
namespace {

// The sound is measured at this rate: enough for a 1 kHz beep.
constexpr int kSoundRate = 8000;
// A beep begins after at least this much quiet.
constexpr double kQuietBeforeBeep = 0.3;
// Above this share of the loudest sample is the beep.
constexpr double kBeepLevel = 0.3;

// Throws on a failed exit, so the parsers below don't take a broken run's output for a
// measurement.
std::string Run(const std::vector<std::string>& argv) {
  const ProgramRun run = RunProgram(argv);
  if (run.exitCode != 0) throw std::runtime_error(argv[0] + " failed:\n" + run.output);
  return run.output;
}

// Reads the path as UTF-8 and the bytes untranslated. A file that can't be opened gives an empty
// string, which ReadSound takes as no beeps.
std::string Contents(const std::string& path) {
  std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                     std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Frame times and mean brightness, from the metadata filter's lines "frame:N pts:P pts_time:T"
// and "lavfi.signalstats.YAVG=Y".
void ReadPictures(const std::string& lines, ShownMedia& media) {
  std::vector<double> times;
  std::vector<double> brightness;
  std::istringstream stream(lines);
  for (std::string line; std::getline(stream, line);) {
    if (const std::size_t at = line.find("pts_time:"); at != std::string::npos) {
      times.push_back(std::strtod(line.c_str() + at + 9, nullptr));
    } else if (const std::size_t equals = line.find("YAVG="); equals != std::string::npos) {
      brightness.push_back(std::strtod(line.c_str() + equals + 5, nullptr));
    }
  }
  // Times and brightness are paired by position, so a last time without its brightness is left
  // out.
  media.frames = static_cast<int>(std::min(times.size(), brightness.size()));
  if (media.frames == 0) return;
  std::vector<double> sorted(brightness.begin(), brightness.begin() + media.frames);
  std::sort(sorted.begin(), sorted.end());
  // Halfway between the median and the brightest frame. Flashes fill only a few frames of each
  // second, so the median is an ordinary picture: with 110 and 230 the limit is 170.
  const double white = (sorted[sorted.size() / 2] + sorted.back()) / 2;
  for (int i = 0; i < media.frames; ++i) {
    // Only the step from dark to bright counts, so a flash of three frames gives one time. A clip
    // that opens on a bright frame counts that as a start.
    if (brightness[i] > white && (i == 0 || brightness[i - 1] <= white)) {
      media.flashes.push_back(times[i]);
    }
  }
}

// Beep onsets in mono 16-bit samples at kSoundRate.
void ReadSound(const std::string& bytes, ShownMedia& media) {
  std::vector<int> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Low byte first: 0x34 0x12 is 0x1234. Without the unsigned casts, a low byte of 0x80 or more
    // would extend its sign over the high one.
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  int loudest = 0;
  for (const int sample : samples) loudest = std::max(loudest, std::abs(sample));
  // Relative to the clip's own peak, so a codec's change of volume doesn't matter: a peak of 20000
  // puts the limit at 6000.
  const double level = kBeepLevel * loudest;
  const auto quiet = static_cast<std::ptrdiff_t>(kQuietBeforeBeep * kSoundRate);
  // Far enough back that a sound at sample 0 counts as a beep: 0 - (-2401) is more than the 2400
  // samples of quiet.
  std::ptrdiff_t lastLoud = -quiet - 1;
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(samples.size()); ++i) {
    if (loudest == 0 || std::abs(samples[i]) <= level) continue;
    // A tone swings through zero many times within one beep, so a loud sample starts a new beep
    // only after a long enough gap since the last loud one.
    if (i - lastLoud > quiet) media.beeps.push_back(static_cast<double>(i) / kSoundRate);
    lastLoud = i;
  }
}

// Takes the first "key=" found anywhere in the text; a missing key or "N/A" gives 0.
double Number(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key + "=");
  return at == std::string::npos ? 0 : std::strtod(text.c_str() + at + key.size() + 1, nullptr);
}

// The file's duration in seconds, as ffprobe gives it.
double Duration(const std::string& file) {
  return Number(Run({ZANDREL_FFPROBE, "-v", "error", "-show_entries", "format=duration", "-of",
                     "default=nw=1", file}),
                "duration");
}

}  // namespace

ShownMedia MeasureShownMedia(const std::string& path, const std::string& scratch, bool video,
                             SoundPlacement placement) {
  const std::string file = "file:" + HostPath(path);
  // Joined without a separator, so scratch must end in one. A later call with the same folder
  // overwrites the samples.
  const std::string sound = scratch + "sound.raw";
  ShownMedia media;
  media.seconds = Duration(file);
  // -copyts keeps the file's own times rather than starting each stream at 0, and the resampler
  // fills gaps with silence and drops what overlaps, as a player would.
  const std::string resample =
      "aresample=" + std::to_string(kSoundRate) +
      (placement == SoundPlacement::kAtItsTimes ? ":async=1:first_pts=0" : "");
  // The file must have sound, or the mapping fails and this throws. The resampler alone sets the
  // output's rate, which ReadSound takes to be kSoundRate.
  Run({ZANDREL_FFMPEG, "-nostdin", "-v", "error", "-y", "-copyts", "-i", file, "-map", "0:a:0",
       "-af", resample, "-ac", "1", "-f", "s16le", "file:" + HostPath(sound)});
  ReadSound(Contents(sound), media);
  // Without video the picture's fields keep their zeros and empty list.
  if (!video) return media;

  // The metadata filter prints each frame's time and brightness into the log, at its "info"
  // level (a file of its own would need a path without ":", which Wine's paths have).
  ReadPictures(
      Run({ZANDREL_FFMPEG, "-nostdin", "-v", "info", "-nostats", "-copyts", "-i", file, "-map",
           "0:v:0", "-vf", "scale=8:8,signalstats,metadata=mode=print:key=lavfi.signalstats.YAVG",
           "-f", "null", "-"}),
      media);
  media.videoKbps = VideoKbps(path);
  return media;
}

double VideoKbps(const std::string& path) {
  const std::string file = "file:" + HostPath(path);
  const double seconds = Duration(file);
  // Prints one packet size a line. 1,000,000 bytes over 10 s come to 800 kbit/s; an unknown
  // duration gives 0 instead of a division by zero.
  const std::string sizes = Run({ZANDREL_FFPROBE, "-v", "error", "-select_streams", "v:0",
                                 "-show_entries", "packet=size", "-of", "csv=p=0", file});
  double bytes = 0;
  std::istringstream lines(sizes);
  for (std::string line; std::getline(lines, line);) bytes += std::strtod(line.c_str(), nullptr);
  return seconds > 0 ? bytes * 8 / 1000 / seconds : 0;
}

int DecodedFrames(const std::string& path) {
  // "-count_frames" decodes the stream, so this counts frames that really come out, not packets or
  // a number from the header.
  return static_cast<int>(Number(Run({ZANDREL_FFPROBE, "-v", "error", "-select_streams", "v:0",
                                      "-count_frames", "-show_entries", "stream=nb_read_frames",
                                      "-of", "default=nw=1", "file:" + HostPath(path)}),
                                 "nb_read_frames"));
}

StreamEnds MeasureStreamEnds(const std::string& path) {
  const std::string file = "file:" + HostPath(path);
  // "stream|index=0|codec_type=video" and "packet|stream_index=0|pts_time=..|duration_time=..",
  // in ffprobe's compact output.
  const std::string listing =
      Run({ZANDREL_FFPROBE, "-v", "error", "-show_entries",
           "format=start_time:stream=index,codec_type:packet=stream_index,pts_time,dts_time,"
           "duration_time",
           "-of", "compact", file});
  // Filled in whatever order the sections come and joined after the loop, so packets may be listed
  // before their streams and the start time.
  std::map<int, std::string> kinds;
  std::map<int, double> ends;
  double start = 0;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::map<std::string, std::string> fields;
    std::istringstream parts(line);
    for (std::string part; std::getline(parts, part, '|');) {
      if (const std::size_t equals = part.find('='); equals != std::string::npos) {
        fields[part.substr(0, equals)] = part.substr(equals + 1);
      }
    }
    // Keeps an unknown time apart from a real 0, which lets the packet's decoding time stand in
    // for a missing presentation time.
    const auto number = [&fields](const char* key) -> std::optional<double> {
      const auto found = fields.find(key);
      if (found == fields.end() || found->second == "N/A") return std::nullopt;
      return std::strtod(found->second.c_str(), nullptr);
    };
    if (line.starts_with("stream|")) {
      kinds[std::atoi(fields["index"].c_str())] = fields["codec_type"];
    } else if (line.starts_with("format|")) {
      start = number("start_time").value_or(0);
    } else if (line.starts_with("packet|")) {
      const std::optional<double> time =
          number("pts_time") ? number("pts_time") : number("dts_time");
      if (!time) continue;
      double& end = ends[std::atoi(fields["stream_index"].c_str())];
      // The maximum, not the last packet's end: packets come in decoding order, and with reordered
      // frames the last one may be shown earlier.
      end = std::max(end, *time + number("duration_time").value_or(0));
    }
  }
  StreamEnds result;
  for (const auto& [index, kind] : kinds) {
    if (kind != "video" && kind != "audio") continue;
    std::optional<double>& longest = kind == "video" ? result.video : result.audio;
    // With a start of 0.5 s, a last packet at 9.96 s lasting 0.04 s ends at 9.5 s. A stream
    // without timed packets reaches 0, which still differs from a kind the file lacks.
    const double end = ends.contains(index) ? ends[index] - start : 0;
    longest = std::max(longest.value_or(0), end);
  }
  return result;
}

std::optional<double> SoundOffset(const ShownMedia& media) {
  if (media.flashes.empty() || media.beeps.empty()) return std::nullopt;
  std::vector<double> offsets;
  for (const double flash : media.flashes) {
    const auto nearest = std::min_element(
        media.beeps.begin(), media.beeps.end(),
        [flash](double a, double b) { return std::abs(a - flash) < std::abs(b - flash); });
    // Positive when the beep comes later: a flash at 1.48 s and a beep at 1.52 s give 0.04.
    offsets.push_back(*nearest - flash);
  }
  std::sort(offsets.begin(), offsets.end());
  // The median shrugs off a lost beep, whose flash pairs with one about a second away: -0.96,
  // 0.04, 0.04 still gives 0.04. For an even count it is the upper of the middle two.
  return offsets[offsets.size() / 2];
}

std::vector<StatusLine> StatusLines(const std::string& output) {
  // Searched over the whole text, not line by line, as the tool redraws its status with carriage
  // returns. "Pos: 12.3s 308f ( 41%)" gives 308 frames and 41 percent.
  static const std::regex kStatus(R"(Pos:\s*[-0-9.]+s\s+(\d+)f\s*\(\s*(\d+)%\))");
  std::vector<StatusLine> lines;
  for (auto match = std::sregex_iterator(output.begin(), output.end(), kStatus);
       match != std::sregex_iterator(); ++match) {
    lines.push_back({std::stoll((*match)[1]), std::stoi((*match)[2])});
  }
  return lines;
}

}  // namespace zandrel::test
