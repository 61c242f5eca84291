#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "conversion_job.h"
#include "recording_host.h"
#include "job_driver.h"
#include "media_files.h"
#include "temp_directory_override.h"
#include "tool_sandbox.h"

namespace zandrel::test {

// A job of the real program: the real tools in the program's folder, accepted by the built
// signatures, over RealMedia clips generated for the test.
class RealJob {
 public:
  RealJob() : job(host, host, ZANDREL_PROGRAM_FOLDER), driver(host, edits, job) {
    edits.output = out.Path();
    // The highest position the bar reached in each step, the verdict's own left out.
    host.onPendingMessages = [this] {
      if (onMessages) onMessages();
      if (!host.boxes.empty()) return;
      int& highest = highestProgress[job.Fields().FStep];
      highest = std::max(highest, host.progress);
    };
  }
  ~RealJob() { job.Close(); }

  // Writes a clip at the name in the sources' folder, the name's own folders made first.
  std::string Clip(const std::string& name, int seconds = 3) const {
    const std::string path = media.Path() + name;
    std::filesystem::create_directories(
        std::filesystem::path(std::u8string(path.begin(), path.end())).parent_path());
    WriteRealMediaClip(path, seconds);
    return path;
  }

  void Convert(const std::string& source, int format) {
    edits.source = source;
    edits.format = format;
    driver.Click();
    ASSERT_TRUE(driver.RunUntilIdle()) << "the job did not end";
    ASSERT_TRUE(driver.unhandledErrors.empty()) << driver.unhandledErrors.front();
  }

  std::string Verdict() const { return host.boxes.size() == 1 ? host.boxes[0].text : ""; }

  TempFolder media;
  TempFolder out;
  TempFolder temp;
  TempDirectoryOverride tempOverride{temp.Path()};
  FormEdits edits;
  RecordingHost host;
  ConversionJob job;
  JobDriver driver;
  std::map<int, int> highestProgress;
  // Runs whenever the job lets its host handle its events.
  std::function<void()> onMessages;
};

}  // namespace zandrel::test
