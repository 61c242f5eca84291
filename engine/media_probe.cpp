#include "media_probe.h"

#include <chrono>
#include <thread>

#include "child_runner.h"
#include "command_lines.h"

namespace zandrel {
namespace {

// The probe reads a file's headers only: it ends within moments.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

}  // namespace

MediaReport ProbeMediaFile(const std::string& path, const std::string& appDir) {
  ChildRunner runner;
  if (!runner.StartChild(ProbeCommand(path, appDir))) return {};
  std::string text;
  for (;;) {
    const bool ended = runner.ChildHasEnded();
    text += runner.ReadChildOutput();
    if (ended && !runner.ChildOutputWaiting()) break;
    std::this_thread::sleep_for(kPollInterval);
  }
  return ReadMediaReport(text);
}

}  // namespace zandrel
