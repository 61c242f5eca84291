#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "conversion_job.h"
#include "recording_host.h"
#include "job_queue.h"

namespace zandrel::test {

// Plays a window's message loop for a job or a queue of jobs: Convert makes the request from the
// edits, the timer ticks while it runs, and what escapes a handler is reported the way a
// window's dispatch point does.
class JobDriver {
 public:
  template <typename Driven>
  JobDriver(RecordingHost& host, const FormEdits& edits, Driven& driven)
      : host_(host),
        click_([&driven, &edits] { driven.Start(edits.Request()); }),
        tick_([&driven] { driven.Tick(); }) {}

  void Click();
  void Tick();
  // Ticks every 5 ms until the timer stops (true), giving up after WaitUntil's limit (false).
  bool RunUntilIdle(std::source_location where = std::source_location::current());

  std::vector<std::string> unhandledErrors;

 private:
  template <typename Handler>
  void Dispatch(Handler handler);

  RecordingHost& host_;
  std::function<void()> click_;
  std::function<void()> tick_;
};

}  // namespace zandrel::test
