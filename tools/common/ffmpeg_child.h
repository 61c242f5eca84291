#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel::tools {

// The exit status that stands for an ffmpeg that could not be started, as shells report it.
inline constexpr int kCannotStartFfmpeg = 127;

using LineHandler = std::function<void(std::string_view line)>;

// What a tool that reads ffmpeg's console text does with it. Lines end at "\n" or "\r"; empty
// lines are dropped.
struct FfmpegListener {
  LineHandler onLogLine;       // ffmpeg's standard error
  LineHandler onProgressLine;  // ffmpeg's standard output
  // Asked whenever lines have been handed over: once it answers true, ffmpeg is ended at once.
  std::function<bool()> stopWanted = [] { return false; };
};

// The ffmpeg that the tools run: the one found at build time on POSIX, "ffmpeg.exe" in the
// tool's own folder on Windows.
std::string FfmpegProgram();

// Both run the program (ffmpeg) as this tool's child with the arguments and wait for its end,
// reading its standard output and standard error at once so that neither stalls it. ffmpeg stays
// in the process group (on Windows: the job) that the program made for the tool, so ending that
// ends both, and it is ended should the tool die first. Both return ffmpeg's exit code (128 plus
// the signal that ended it on POSIX), or kCannotStartFfmpeg.

// Passes ffmpeg's text on to the tool's own standard output and standard error unchanged, whole
// lines at a time: whoever reads the tool's output in pieces never gets part of a line, as it
// would from ffmpeg, which writes a line in several pieces.
int RelayFfmpeg(const std::string& program, const std::vector<std::string>& arguments);
// Hands ffmpeg's text to the listener, line by line.
int RunFfmpeg(const std::string& program, const std::vector<std::string>& arguments,
              const FfmpegListener& listener);

}  // namespace zandrel::tools
