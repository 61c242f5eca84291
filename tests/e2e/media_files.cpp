/*
 * Makes RealMedia test clips by running ffmpeg on generated pictures and tones, and reads a file's
 * properties back through ffprobe. The writers differ only in the argument list they build;
 * RunOrThrow runs it and turns a failed exit into an exception that carries the tool's output.
 * ProbeMedia goes the other way: it collects key=value lines into a map and turns the map into a
 * result at each section's end. Paths pass through HostPath and get a "file:" prefix, so that a
 * colon in one is not taken for a protocol.
 */
#include "media_files.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

#include "program_run.h"

namespace zandrel::test {
namespace {

using Fields = std::map<std::string, std::string>;

// Needs at least a program name in argv, since the error text reads argv[0].
ProgramRun RunOrThrow(const std::vector<std::string>& argv) {
  ProgramRun run = RunProgram(argv);
  if (run.exitCode != 0) throw std::runtime_error(argv[0] + " failed:\n" + run.output);
  return run;
}

// A missing key, "N/A" or a number too large for int all give 0, so a caller can't tell these from
// a real 0.
int Number(const Fields& fields, const std::string& key) {
  const auto found = fields.find(key);
  if (found == fields.end()) return 0;
  try {
    return std::stoi(found->second);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string Text(const Fields& fields, const std::string& key) {
  const auto found = fields.find(key);
  return found == fields.end() ? std::string() : found->second;
}

// The values fill ProbedStream by position, so their order must follow its members. Keys that a
// stream lacks, such as a sound's width, come out as 0 or empty text.
ProbedStream StreamFrom(const Fields& fields) {
  return {Text(fields, "codec_name"),   Text(fields, "codec_tag_string"),
          Text(fields, "r_frame_rate"), Number(fields, "width"),
          Number(fields, "height"),     Number(fields, "sample_rate"),
          Number(fields, "channels")};
}

}  // namespace

void WriteRealMediaClip(const std::string& path, int seconds, const char* size, const char* rate) {
  // Both generated inputs would run on without an end; the same duration on each stops the streams
  // together.
  const std::string duration = ":duration=" + std::to_string(seconds);
  RunOrThrow({ZANDREL_FFMPEG,
              "-nostdin",
              "-v",
              "error",
              "-y",
              "-f",
              "lavfi",
              "-i",
              "testsrc=size=" + std::string(size) + ":rate=" + rate + duration,
              "-f",
              "lavfi",
              "-i",
              "sine=frequency=440:sample_rate=44100" + duration,
              "-ac",
              "2",
              "-c:v",
              "rv20",
              "-c:a",
              "ac3",
              "-f",
              "rm",
              "file:" + HostPath(path)});
}

std::vector<std::string> FlashAndBeepClipCommand(const std::string& path,
                                                 const ClipRecipe& recipe) {
  // The rate rounded to whole frames: 25/1 gives 25, and 30000/1001 gives (30000 + 500) / 1001 =
  // 30. The times below come from these frame counts and the exact rate, so the beep doesn't drift
  // from the flash: at 30000/1001 the period is 1.001 s and the first flash is at 15 frames,
  // 0.5005 s.
  const int flashEvery = (recipe.rateNum + recipe.rateDen / 2) / recipe.rateDen;
  const int firstFlash = flashEvery / 2;
  const double period = static_cast<double>(flashEvery) * recipe.rateDen / recipe.rateNum;
  const double first = static_cast<double>(firstFlash) * recipe.rateDen / recipe.rateNum;
  const std::string rate = std::to_string(recipe.rateNum) + "/" + std::to_string(recipe.rateDen);
  const std::string duration = std::to_string(recipe.seconds);
  std::vector<std::string> command = {ZANDREL_FFMPEG, "-nostdin", "-v", "error", "-y"};
  // Kept apart until both inputs are listed: ffmpeg applies an option to the next file named, so
  // "-c:v" ahead of an "-i" would choose a decoder.
  std::vector<std::string> codecs;
  if (!recipe.videoCodec.empty()) {
    // between() includes both ends: at 25 fps, frames 12, 13 and 14 of every 25 are white. The
    // quotes keep the expression's commas from ending the filter.
    const std::string video =
        "testsrc2=size=" + recipe.size + ":rate=" + rate + ":duration=" + duration +
        ",drawbox=color=white:t=fill:enable='between(mod(n," + std::to_string(flashEvery) + ")," +
        std::to_string(firstFlash) + "," + std::to_string(firstFlash + 2) + ")'";
    command.insert(command.end(), {"-f", "lavfi", "-i", video});
    codecs.insert(codecs.end(), {"-c:v", recipe.videoCodec});
    codecs.insert(codecs.end(), recipe.videoQuality.begin(), recipe.videoQuality.end());
  }
  if (!recipe.audioCodec.empty()) {
    // The shift makes the remainder 0 just when the flash starts. At 25 fps the test is
    // mod(t+0.52,1) < 0.1, true from 0.48 s to 0.58 s.
    const std::string beep = "0.8*sin(2*PI*1000*t)*lt(mod(t+" + std::to_string(period - first) +
                             "," + std::to_string(period) + "),0.1)";
    std::string channels = beep;
    // One expression per channel, parted by "|"; their number must fit the layout below, where a
    // count other than 6 or 2 becomes mono.
    for (int channel = 1; channel < recipe.channels; ++channel) channels += "|" + beep;
    const std::string layout = recipe.channels == 6   ? "5.1"
                               : recipe.channels == 2 ? "stereo"
                                                      : "mono";
    const std::string sound = "aevalsrc=exprs='" + channels + "':c=" + layout +
                              ":s=" + std::to_string(recipe.sampleRate) + ":d=" + duration;
    command.insert(command.end(), {"-f", "lavfi", "-i", sound});
    codecs.insert(codecs.end(), {"-c:a", recipe.audioCodec});
  }
  command.insert(command.end(), codecs.begin(), codecs.end());
  // The path must stay the last argument: RecipeKey drops that one to get a key that doesn't
  // depend on it.
  command.insert(command.end(), {"-f", "rm", "file:" + HostPath(path)});
  return command;
}

void WriteFlashAndBeepClip(const std::string& path, const ClipRecipe& recipe) {
  RunOrThrow(FlashAndBeepClipCommand(path, recipe));
}

void WriteRealMediaAudioOnly(const std::string& path) {
  RunOrThrow({ZANDREL_FFMPEG, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
              "sine=frequency=440:sample_rate=44100:duration=3", "-ac", "2", "-c:a", "ac3", "-f",
              "rm", "file:" + HostPath(path)});
}

ProbedMedia ProbeMedia(const std::string& path) {
  const ProgramRun run = RunOrThrow(
      {ZANDREL_FFPROBE, "-v", "error", "-show_entries",
       "format=format_name,duration:format_tags=major_brand:stream=codec_type,codec_name,"
       "codec_tag_string,r_frame_rate,width,height,sample_rate,channels",
       "file:" + HostPath(path)});
  // Sections "[STREAM]" ... "[/STREAM]" and "[FORMAT]" ... "[/FORMAT]" of key=value lines.
  ProbedMedia media;
  std::istringstream lines(run.output);
  Fields fields;
  for (std::string line; std::getline(lines, line);) {
    // A section is stored when its closing line comes, and the map is then cleared so that no
    // value leaks into the next one. Every stream is counted, but of several of one type the last
    // is kept.
    if (line == "[/STREAM]") {
      ++media.streams;
      const std::string type = Text(fields, "codec_type");
      if (type == "video") media.video = StreamFrom(fields);
      if (type == "audio") media.audio = StreamFrom(fields);
      fields.clear();
    } else if (line == "[/FORMAT]") {
      media.container = Text(fields, "format_name");
      // atof gives 0 for an empty text or "N/A".
      media.seconds = std::atof(Text(fields, "duration").c_str());
      if (const std::string brand = Text(fields, "TAG:major_brand"); !brand.empty()) {
        media.container += " " + brand;
      }
      fields.clear();
    } else if (const std::size_t equals = line.find('='); equals != std::string::npos) {
      // Splits at the first "=", so a value may hold further ones.
      fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return media;
}

}  // namespace zandrel::test
