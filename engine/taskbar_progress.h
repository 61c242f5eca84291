#pragma once

#include "job_events.h"

namespace zandrel {

// How the window's button on the taskbar (or its launcher in a dock) shows a job.
enum class TaskbarState { kHidden, kNormal, kPaused, kError };

// The taskbar button's progress, as each system draws it.
class TaskbarDisplay {
 public:
  virtual ~TaskbarDisplay() = default;
  // `percent` runs from kBarEmpty to kBarFull; it means nothing when hidden.
  virtual void Show(TaskbarState state, int percent) = 0;
};

// Shows the bar's position on the taskbar while a job works, in the paused look while it is
// paused; once a job or a queue has failed,
// the error look over the whole bar until its box is closed, since a bar at 0 would show no
// colour; nothing while idle. The display is told only what changes.
class TaskbarProgress : public JobObserver {
 public:
  explicit TaskbarProgress(TaskbarDisplay& display) : display_(display) {}

  void StateChanged(JobState state) override;
  void ProgressPositionChanged(int position) override;
  void ProblemFound(const RequestProblem& problem) override;
  void VerdictGiven(const JobOutcome& outcome) override;
  void QueueFinished(const std::vector<JobOutcome>& outcomes) override;

 private:
  bool Working() const {
    return state_ == TaskbarState::kNormal || state_ == TaskbarState::kPaused;
  }
  void Show(TaskbarState state, int percent);

  TaskbarDisplay& display_;
  TaskbarState state_ = TaskbarState::kHidden;
  int percent_ = kBarEmpty;
  bool ended_ = false;  // a verdict or summary is shown until the state is idle again
};

}  // namespace zandrel
