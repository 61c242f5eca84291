/*
 * Feeds a job's callbacks into its clocks; enabling a timer that is already on leaves its next
 * tick alone.
 */
#include "console_job_host.h"

namespace zandrel {

void ConsoleJobHost::ProgressPositionChanged(int position) {
  stepClock_.Report(position, Clock::now());
}

void ConsoleJobHost::StepStarted() { stepClock_.Start(Clock::now()); }

void ConsoleJobHost::SetTimerEnabled(bool enabled) {
  if (enabled && !timerEnabled_) TickTaken(Clock::now());
  timerEnabled_ = enabled;
}

}  // namespace zandrel
