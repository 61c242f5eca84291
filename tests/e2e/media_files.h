#pragma once

#include <optional>
#include <string>

namespace zandrel::test {

// Writes a RealMedia clip with ffmpeg: RealVideo 2 (a test pattern, 320x240 at 25 fps unless
// told) and AC-3 stereo at 44100 Hz (a tone), 3 seconds unless told. Throws when ffmpeg fails.
void WriteRealMediaClip(const std::string& path, int seconds = 3, const char* size = "320x240",
                        const char* rate = "25");
// A RealMedia clip for measuring what a conversion keeps: moving pictures at the rate
// ("num/den") with a white flash of three frames and a 1 kHz beep of 0.1 s together about once
// a second (every round(rate) frames, from the middle of the first second), RealVideo 2 at
// 800 kbit/s and AC-3 stereo at 44100 Hz. Throws when ffmpeg fails.
void WriteFlashAndBeepClip(const std::string& path, int seconds, int rateNum, int rateDen);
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
