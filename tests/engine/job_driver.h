#pragma once

#include <string>
#include <vector>

#include "conversion_job.h"
#include "fake_window.h"

namespace zandrel::test {

// Plays the window's message loop for a job: ticks while the timer runs, and reports what
// escapes a handler the way the window's dispatch point does.
class JobDriver {
 public:
  JobDriver(FakeWindow& window, ConversionJob& job) : window_(window), job_(job) {}

  void Click();
  void Tick();
  // Ticks every 5 ms until the timer stops; false when it still runs after the time-out.
  bool RunUntilIdle(int timeoutMs = 20000);

  std::vector<std::string> unhandledErrors;

 private:
  template <typename Handler>
  void Dispatch(Handler handler);

  FakeWindow& window_;
  ConversionJob& job_;
};

}  // namespace zandrel::test
