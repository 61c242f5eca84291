#pragma once

#include <vector>

#include "job_events.h"

namespace zandrel {

// Tells several observers each event, in the order given. A window puts the observers that
// only signal to the desktop before itself, since its own verdict box waits for the user.
class JobObserverList : public JobObserver {
 public:
  explicit JobObserverList(std::vector<JobObserver*> observers);

  void StateChanged(JobState state) override;
  void StepStarted() override;
  void ProgressCaptionChanged(const std::string& caption) override;
  void ProgressPositionChanged(int position) override;
  void SizeExpected(const SizeEstimate& estimate) override;
  void ProblemFound(const RequestProblem& problem) override;
  void VerdictGiven(const JobOutcome& outcome) override;
  void QueueFinished(const std::vector<JobOutcome>& outcomes) override;
  void QuestionOutdated() override;

 private:
  std::vector<JobObserver*> observers_;
};

}  // namespace zandrel
