#pragma once

#include <map>
#include <string>

#include "conversion_job.h"
#include "fake_window.h"
#include "job_driver.h"
#include "media_files.h"
#include "temp_directory_override.h"
#include "tool_sandbox.h"

namespace zandrel::test {

// A job of the real program: the real tools in the program's folder, accepted by the built
// signatures, over RealMedia clips generated for the test. Sources, outputs and the
// intermediate file each have a folder of their own.
class RealJob {
 public:
  RealJob();
  ~RealJob();

  // Writes a clip of that name into the sources' folder; its path.
  std::string Clip(const std::string& name, ClipStreams streams = ClipStreams::kVideoAndAudio);
  // Runs the job on the source in the format to its end; a test failure when it does not end.
  void Convert(const std::string& source, int format);
  // The one message box's text; empty unless exactly one was shown.
  std::string Verdict() const;

  TempFolder media;
  TempFolder out;
  TempFolder temp;
  TempDirectoryOverride tempOverride{temp.Path()};
  FakeWindow window;
  ConversionJob job;
  JobDriver driver;
  // The highest position the bar reached in each step, the verdict's own left out.
  std::map<int, int> highestProgress;
};

}  // namespace zandrel::test
