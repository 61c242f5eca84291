/*
 * Stamps the job's progress, pauses and timer changes with the current time, for the step's clock
 * and the loop's next tick.
 */
#include "console_job_host.h"

namespace zandrel {

void ConsoleJobHost::ProgressPositionChanged(int position) {
  stepClock_.Report(position, Clock::now());
}

void ConsoleJobHost::StateChanged(JobState state) {
  if (state == JobState::kPaused) {
    stepClock_.Pause(Clock::now());
  } else {
    stepClock_.Resume(Clock::now());
  }
}

void ConsoleJobHost::StepStarted() { stepClock_.Start(Clock::now()); }

void ConsoleJobHost::SetTimerEnabled(bool enabled) {
  // Enabling a timer that already runs doesn't postpone its tick.
  if (enabled && !timerEnabled_) TickTaken(Clock::now());
  timerEnabled_ = enabled;
}

}  // namespace zandrel
