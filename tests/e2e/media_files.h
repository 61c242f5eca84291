#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zandrel::test {

// Writes a RealMedia clip with ffmpeg: RealVideo 2 (a test pattern, 320x240 at 25 fps unless
// told) and AC-3 stereo at 44100 Hz (a tone), 3 seconds unless told. Throws when ffmpeg fails.
void WriteRealMediaClip(const std::string& path, int seconds = 3, const char* size = "320x240",
                        const char* rate = "25");
// What a clip for measuring a conversion holds: its streams' codecs (ffmpeg's encoder names;
// none for a clip without that stream), frame size and rate, sound.
struct ClipRecipe {
  int seconds = 10;
  int rateNum = 25;
  int rateDen = 1;
  std::string size = "320x240";
  std::string videoCodec = "rv20";
  // RealMedia takes no packet of 64 kB or more: large frames need a fixed, coarser quantiser.
  std::vector<std::string> videoQuality = {"-b:v", "800k"};
  std::string audioCodec = "ac3";
  int sampleRate = 44100;
  int channels = 2;  // 1, 2, or 6 (5.1)
};
// A RealMedia clip for measuring what a conversion keeps: moving pictures at the rate with a
// white flash of three frames and a 1 kHz beep of 0.1 s (on every channel) together about once
// a second (every round(rate) frames, from the middle of the first second). Throws when ffmpeg
// fails.
void WriteFlashAndBeepClip(const std::string& path, const ClipRecipe& recipe);
// The ffmpeg command line that writes that clip, the path last.
std::vector<std::string> FlashAndBeepClipCommand(const std::string& path, const ClipRecipe& recipe);
// The same tone in a RealMedia file without video.
void WriteRealMediaAudioOnly(const std::string& path);

struct ProbedStream {
  std::string codec;
  std::string tag;        // the fourcc as ffprobe spells it
  std::string frameRate;  // "num/den"
  int width = 0;
  int height = 0;
  int sampleRate = 0;
  int channels = 0;
};

struct ProbedMedia {
  std::string container;  // ffprobe's format name, with the major brand of the MP4 family
  double seconds = 0;     // the container's duration, 0 when unknown
  std::optional<ProbedStream> video;
  std::optional<ProbedStream> audio;
  int streams = 0;
};

// What ffprobe finds in the file. Throws when ffprobe fails.
ProbedMedia ProbeMedia(const std::string& path);

}  // namespace zandrel::test
