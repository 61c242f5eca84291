#include "ffmpeg_child.h"

#include "child_streams.h"
#include "whole_line_relay.h"

namespace zandrel::tools {

int RelayFfmpeg(const std::string& program, const std::vector<std::string>& arguments) {
  WholeLineRelay relay(WriteToOwnStream);
  return RunChild(program, arguments, relay);
}

}  // namespace zandrel::tools
