#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel::quorvex {

using LineHandler = std::function<void(std::string_view line)>;

// Runs the ffmpeg program with the arguments and waits for its end, handing over each line it
// writes: onProgressLine for its standard output, onLogLine for its standard error (lines end
// at "\n" or "\r"). ffmpeg stays in this process's group, so whoever ends the group ends both,
// and it is killed should this process die first. Returns ffmpeg's exit code, 128 plus the
// signal that ended it, or 127 when it could not be started.
int RunFfmpeg(const std::string& program, const std::vector<std::string>& arguments,
              const LineHandler& onLogLine, const LineHandler& onProgressLine);

}  // namespace zandrel::quorvex
