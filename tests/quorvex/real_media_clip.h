#pragma once

#include <string>
#include <vector>

namespace zandrel::quorvex {

// Runs the ffmpeg program with the arguments, quietly; a failure fails the test.
void RunFfmpeg(const std::vector<std::string>& arguments);

// Writes a RealMedia clip as the program's sources are: RealVideo 2 at 320x240 and 25 fps (a
// test pattern), and AC-3 stereo at 44100 Hz (a tone); or the audio alone.
void WriteRealMediaClip(const std::string& path, bool video, int seconds);

}  // namespace zandrel::quorvex
