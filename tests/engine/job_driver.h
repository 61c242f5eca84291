#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "conversion_job.h"
#include "fake_window.h"
#include "job_queue.h"

namespace zandrel::test {

// Plays the window's message loop for a job or a queue of jobs: ticks while the timer runs, and
// reports what escapes a handler the way the window's dispatch point does.
class JobDriver {
 public:
  template <typename Driven>
  JobDriver(FakeWindow& window, Driven& driven)
      : window_(window),
        click_([&driven] { driven.Start(); }),
        tick_([&driven] { driven.Tick(); }) {}

  void Click();
  void Tick();
  // Ticks every 5 ms until the timer stops (true), giving up after WaitUntil's limit (false).
  bool RunUntilIdle(std::source_location where = std::source_location::current());

  std::vector<std::string> unhandledErrors;

 private:
  template <typename Handler>
  void Dispatch(Handler handler);

  FakeWindow& window_;
  std::function<void()> click_;
  std::function<void()> tick_;
};

}  // namespace zandrel::test
