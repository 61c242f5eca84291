/*
 * Runs one conversion with the real tools on behalf of a test. The constructor ties window, job
 * and driver together and keeps the highest progress of each step; a test then makes a source,
 * converts it and reads the verdict.
 */
#include "real_job.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zandrel::test {
namespace {

// Real tools on a few seconds of video take well under this even on a busy machine.
constexpr int kJobTimeoutMs = 180000;

}  // namespace

RealJob::RealJob() : job(window, ZANDREL_PROGRAM_FOLDER), driver(window, job) {
  window.output = out.Path();
  window.onPendingMessages = [this] {
    if (!window.boxes.empty()) return;
    int& highest = highestProgress[job.Fields().FStep];
    highest = std::max(highest, window.progress);
  };
}

RealJob::~RealJob() { job.FormDestroy(); }

std::string RealJob::Clip(const std::string& name, ClipStreams streams) {
  const std::string path = media.Path() + name;
  WriteRealMediaClip(path, streams);
  return path;
}

void RealJob::Convert(const std::string& source, int format) {
  window.source = source;
  window.format = format;
  driver.Click();
  // A failed ASSERT leaves only this function, and the calling test goes on.
  ASSERT_TRUE(driver.RunUntilIdle(kJobTimeoutMs)) << "the job did not end";
  ASSERT_TRUE(driver.unhandledErrors.empty()) << driver.unhandledErrors.front();
}

// No box and several boxes both give an empty text.
std::string RealJob::Verdict() const {
  return window.boxes.size() == 1 ? window.boxes[0].text : "";
}

}  // namespace zandrel::test
