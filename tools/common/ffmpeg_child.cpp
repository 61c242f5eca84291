#include "ffmpeg_child.h"

#include <array>
#include <string_view>

#include "child_streams.h"
#include "whole_line_relay.h"

namespace zandrel::tools {
namespace {

// ffmpeg's words when the end of an output could not be written; it still exits with 0 then.
constexpr std::array<std::string_view, 2> kUnfinishedOutputLines{"Error writing trailer",
                                                                 "Error closing file"};

bool ShowsUnfinishedOutput(std::string_view lines) {
  for (const std::string_view marker : kUnfinishedOutputLines) {
    if (lines.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

int RelayFfmpeg(const std::string& program, const std::vector<std::string>& arguments) {
  bool unfinished = false;
  WholeLineRelay relay([&unfinished](ChildStream stream, std::string_view lines) {
    unfinished = unfinished || ShowsUnfinishedOutput(lines);
    WriteToOwnStream(stream, lines);
  });
  const int status = RunChild(program, arguments, relay);
  return status == 0 && unfinished ? kUnfinishedOutput : status;
}

}  // namespace zandrel::tools
