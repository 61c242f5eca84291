#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace zandrel {

// Elapsed time and an estimate of the time left for one step, from its percentages as they come.
// The estimate is given only once it is steady: enough of the step done, and enough time passed.
// Time spent paused counts neither as elapsed nor in the estimate.
class ProgressClock {
 public:
  using Clock = std::chrono::steady_clock;

  void Start(Clock::time_point now);
  // A new percentage (0 to 100) read at `now`.
  void Report(int percent, Clock::time_point now);
  // The clock stands still from Pause until Resume.
  void Pause(Clock::time_point now);
  void Resume(Clock::time_point now);
  bool Paused() const { return pausedAt_.has_value(); }

  int Percent() const { return percent_; }
  std::chrono::seconds Elapsed(Clock::time_point now) const;
  std::optional<std::chrono::seconds> Remaining(Clock::time_point now) const;

 private:
  Clock::time_point start_{};
  Clock::time_point lastReport_{};
  int percent_ = 0;
  std::optional<Clock::time_point> pausedAt_;

  // `now`, or while paused the moment the clock stopped.
  Clock::time_point Running(Clock::time_point now) const { return pausedAt_.value_or(now); }
};

// "1:05", "12:00", "1:02:03".
std::string ClockText(std::chrono::seconds duration);

}  // namespace zandrel
