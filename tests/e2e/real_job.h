#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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
// signatures, over RealMedia clips generated for the test.
class RealJob {
 public:
  RealJob() : job(window, ZANDREL_PROGRAM_FOLDER), driver(window, job) {
    window.output = out.Path();
    // The highest position the bar reached in each step, the verdict's own left out.
    window.onPendingMessages = [this] {
      if (onMessages) onMessages();
      if (!window.boxes.empty()) return;
      int& highest = highestProgress[job.Fields().FStep];
      highest = std::max(highest, window.progress);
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
    window.source = source;
    window.format = format;
    driver.Click();
    ASSERT_TRUE(driver.RunUntilIdle()) << "the job did not end";
    ASSERT_TRUE(driver.unhandledErrors.empty()) << driver.unhandledErrors.front();
  }

  std::string Verdict() const { return window.boxes.size() == 1 ? window.boxes[0].text : ""; }

  TempFolder media;
  TempFolder out;
  TempFolder temp;
  TempDirectoryOverride tempOverride{temp.Path()};
  FakeWindow window;
  ConversionJob job;
  JobDriver driver;
  std::map<int, int> highestProgress;
  // Runs whenever the job lets the window handle its messages.
  std::function<void()> onMessages;
};

}  // namespace zandrel::test
