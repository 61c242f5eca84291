#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zandrel::test {

// What a player shows of a file, measured with the host's ffmpeg and ffprobe: every time is the
// file's own, as a player takes it (sound placed at its times, silence before it).
struct ShownMedia {
  int frames = 0;               // decoded video frames
  double videoKbps = 0;         // the video packets' bits over the file's duration
  double seconds = 0;           // the file's duration
  std::vector<double> flashes;  // when a white flash begins (see WriteFlashAndBeepClip)
  std::vector<double> beeps;    // when a beep begins
};

// Where the sound's samples lie in time: at their packets' times, as a player places them, or one
// after another from the file's start, for a clip whose sound starts there without a gap but
// whose packets carry no times (which ffmpeg would place all at the start).
enum class SoundPlacement { kAtItsTimes, kByItsSamples };

// Measures the file (its picture only when it has video); scratch is a folder for the decoded
// sound. Throws when ffmpeg or ffprobe fails.
ShownMedia MeasureShownMedia(const std::string& path, const std::string& scratch, bool video,
                             SoundPlacement placement = SoundPlacement::kAtItsTimes);

// The video packets' bits over the file's duration, in kbit/s. Throws when ffprobe fails.
double VideoKbps(const std::string& path);

// The video frames that a player decodes from the file. Throws when ffprobe fails.
int DecodedFrames(const std::string& path);

// How far each kind of stream reaches into the file: the end of its last packet (by its time
// and duration) after the file's start, the longest stream of each kind; nothing for a kind the
// file lacks. Throws when ffprobe fails.
struct StreamEnds {
  std::optional<double> video;
  std::optional<double> audio;
};
StreamEnds MeasureStreamEnds(const std::string& path);

// How far the sound lies behind the picture (negative: ahead), the median over the flashes of
// the nearest beep's lead; nothing without flashes or beeps.
std::optional<double> SoundOffset(const ShownMedia& media);

// MEncoder's status lines in a tool's output ("Pos: 12.3s 308f ( 41%) ..."): frames done and
// the percentage shown, in order.
struct StatusLine {
  long long frames = 0;
  int percent = 0;
};
std::vector<StatusLine> StatusLines(const std::string& output);

}  // namespace zandrel::test
