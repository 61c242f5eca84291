/*
 * Turns job events into a look and a percentage for the taskbar button, all passed through one
 * private Show that drops repeats. After an error look or the end of a job, further positions are
 * ignored until the idle state hides the progress and clears ended_.
 */
#include "taskbar_progress.h"

#include "queue_texts.h"

namespace zandrel {

void TaskbarProgress::StateChanged(JobState state) {
  if (state == JobState::kIdle) {
    ended_ = false;
    return Show(TaskbarState::kHidden, kBarEmpty);
  }
  if (state_ == TaskbarState::kHidden) return Show(TaskbarState::kNormal, kBarEmpty);
  if (Working() && !ended_) {
    Show(state == JobState::kPaused ? TaskbarState::kPaused : TaskbarState::kNormal, percent_);
  }
}

void TaskbarProgress::ProgressPositionChanged(int position) {
  // Behind a verdict's box the window's bar is emptied: the taskbar keeps what the box says.
  if (Working() && !ended_) Show(state_, position);
}

void TaskbarProgress::ProblemFound(const RequestProblem& /*problem*/) {
  // Working() is false from here on, so a later position such as 40 cannot shrink the full error
  // bar.
  if (state_ != TaskbarState::kHidden) Show(TaskbarState::kError, kBarFull);
}

void TaskbarProgress::VerdictGiven(const JobOutcome& outcome) {
  ended_ = true;
  if (!outcome.succeeded) Show(TaskbarState::kError, kBarFull);
}

void TaskbarProgress::QueueFinished(const std::vector<JobOutcome>& outcomes) {
  ended_ = true;
  if (!NoneFailed(outcomes)) Show(TaskbarState::kError, kBarFull);
}

void TaskbarProgress::Show(TaskbarState state, int percent) {
  if (state == state_ && percent == percent_) return;
  state_ = state;
  percent_ = percent;
  display_.Show(state, percent);
}

}  // namespace zandrel
