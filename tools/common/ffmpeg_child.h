#pragma once

#include <string>
#include <vector>

namespace zandrel::tools {

// The exit status that stands for an ffmpeg that could not be started, as shells report it.
inline constexpr int kCannotStartFfmpeg = 127;
// The exit status for an ffmpeg that said it could not finish an output ("Error writing trailer
// of ...", "Error closing file ...") yet exited with 0, as FFmpeg 5.1 does.
inline constexpr int kUnfinishedOutput = 1;

// The ffmpeg that the tools run: the one found at build time on POSIX, "ffmpeg.exe" in the
// tool's own folder on Windows.
std::string FfmpegProgram();

// Runs the program (ffmpeg) as this tool's child with the arguments and waits for its end.
// ffmpeg stays in the process group (on Windows: the job) that the program made for the tool, so
// ending that ends both, and it is ended should the tool die first. Its text reaches the tool's
// own standard output and standard error unchanged, read from both at once so that neither
// stalls it, and passed on whole lines at a time: whoever reads the tool's output in pieces never
// gets part of a line, as it would from ffmpeg, which writes a line in several pieces. Returns
// ffmpeg's exit code (128 plus the signal that ended it on POSIX), kUnfinishedOutput, or
// kCannotStartFfmpeg.
int RelayFfmpeg(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace zandrel::tools
