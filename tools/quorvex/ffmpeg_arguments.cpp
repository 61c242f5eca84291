/*
 * Turns the encode settings into the argument list for one ffmpeg run. The helpers append to one
 * shared vector, so the order of the calls is the order on the command line: global options, the
 * input, then the video, audio and muxer options, and the output path. Settings that are not set
 * add nothing, which leaves the choice to ffmpeg.
 */
#include "ffmpeg_arguments.h"

#include <initializer_list>

namespace zandrel::quorvex {
namespace {

using Arguments = std::vector<std::string>;

// A path as ffmpeg's file name: the "file:" protocol keeps a ":" in the name from being read as
// a protocol of its own.
std::string FilePath(const std::string& path) { return "file:" + path; }

void Add(Arguments& arguments, std::initializer_list<std::string> more) {
  arguments.insert(arguments.end(), more);
}

// "-name:v value" for each option; stream is "v" or "a", or empty for the muxer's.
void AddOptions(Arguments& arguments, const LibavOptions& options, const std::string& stream) {
  for (const LibavOption& option : options) {
    Add(arguments, {"-" + option.name + (stream.empty() ? "" : ":" + stream), option.value});
  }
}

void AddVideo(Arguments& arguments, const VideoSettings& video) {
  Add(arguments, {"-c:v", video.encoder});
  AddOptions(arguments, video.options, "v");
  if (video.codecTag) Add(arguments, {"-vtag", *video.codecTag});
  if (video.frameRate) Add(arguments, {"-r", *video.frameRate});
  std::string filters = video.filters.value_or("");
  // The padding joins the end of the same filter chain, so it copies pictures already filtered,
  // and a second "-vf" would replace the first. "scale=640:480" with 3 copies gives
  // "scale=640:480,tpad=stop=3:stop_mode=clone".
  if (video.drainCopies) {
    filters += (filters.empty() ? "" : ",") + std::string("tpad=stop=") +
               std::to_string(video.drainCopies) + ":stop_mode=clone";
  }
  if (!filters.empty()) Add(arguments, {"-vf", filters});
  if (video.keepTimestamps) Add(arguments, {"-fps_mode", "passthrough"});
  if (video.pass) Add(arguments, {"-pass", std::to_string(video.pass), "-passlogfile", video.passLog});
}

void AddAudio(Arguments& arguments, const AudioSettings& audio) {
  Add(arguments, {"-c:a", audio.encoder});
  AddOptions(arguments, audio.options, "a");
  if (audio.quality) Add(arguments, {"-q:a", std::to_string(*audio.quality)});
  if (audio.channels) Add(arguments, {"-ac", std::to_string(*audio.channels)});
  if (audio.sampleRate) Add(arguments, {"-ar", std::to_string(*audio.sampleRate)});
}

}  // namespace

std::vector<std::string> FfmpegArguments(const EncodeSettings& settings) {
  // "-y" is needed beside "-nostdin": ffmpeg could not ask whether to overwrite an existing
  // output.
  Arguments arguments{"-nostdin", "-hide_banner",           "-nostats", "-progress",
                      "pipe:1",   "-stats_period",          "0.1",      "-y",
                      "-i",       FilePath(settings.source)};
  AddVideo(arguments, settings.video);
  AddAudio(arguments, settings.audio);
  if (!settings.container.format.empty()) Add(arguments, {"-f", settings.container.format});
  AddOptions(arguments, settings.container.options, "");
  // Must stay last: ffmpeg applies output options to the next output file named after them.
  arguments.push_back(FilePath(settings.output));
  return arguments;
}

}  // namespace zandrel::quorvex
