#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "job_events.h"
#include "progress_clock.h"

namespace zandrel {

// What one file's job has of the console: its timer is a time at which the loop ticks it next,
// its progress feeds a clock of the step's time left, and its verdict and problems are kept for
// the report. Nothing is pending on a console and nobody is asked: the loop ticks the jobs in
// turn, and a stop comes from a signal.
class ConsoleJobHost : public JobHost, public JobObserver {
 public:
  using Clock = ProgressClock::Clock;
  static constexpr std::chrono::milliseconds kTimerInterval{100};

  // JobHost
  void SetTimerEnabled(bool enabled) override;
  void ProcessMessages() override {}
  StopAnswer Ask(const StopQuestion&) override { return StopAnswer::kNone; }
  // JobObserver
  // The step's clock stands still while the job is paused.
  void StateChanged(JobState state) override;
  void StepStarted() override;
  void ProgressPositionChanged(int position) override;
  void ProblemFound(const RequestProblem& problem) override { problems_.push_back(problem.text); }
  void VerdictGiven(const JobOutcome& outcome) override { verdict_ = outcome; }

  bool TimerEnabled() const { return timerEnabled_; }
  // The timer is on and its interval has passed since it was turned on or last ticked.
  bool TickDue(Clock::time_point now) const { return timerEnabled_ && now >= nextTick_; }
  void TickTaken(Clock::time_point now) { nextTick_ = now + kTimerInterval; }
  Clock::time_point NextTick() const { return nextTick_; }

  const ProgressClock& StepClock() const { return stepClock_; }
  const std::optional<JobOutcome>& Verdict() const { return verdict_; }
  // What the job said when it could not start, in order.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  bool timerEnabled_ = false;
  Clock::time_point nextTick_{};
  ProgressClock stepClock_;
  std::optional<JobOutcome> verdict_;
  std::vector<std::string> problems_;
};

}  // namespace zandrel
