#pragma once

#include <string>

#include "media_report.h"

namespace zandrel {

// Runs the probe in the program's folder on the file and waits for its report. A probe that
// cannot be started reports a file that does not open.
MediaReport ProbeMediaFile(const std::string& path, const std::string& appDir);

}  // namespace zandrel
