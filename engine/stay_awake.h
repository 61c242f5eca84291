#pragma once

#include "job_events.h"
#include "sleep_inhibitor.h"

namespace zandrel {

// Keeps the computer awake while a job or a queue of jobs works: from its start to its verdict,
// its summary, a problem that ends it, or its stop. A verdict box left open overnight does not
// keep the computer awake.
class StayAwake : public JobObserver {
 public:
  explicit StayAwake(SleepInhibitor& inhibitor) : inhibitor_(inhibitor) {}
  ~StayAwake() override { Release(); }
  StayAwake(const StayAwake&) = delete;
  StayAwake& operator=(const StayAwake&) = delete;

  void StateChanged(JobState state) override;
  void ProblemFound(const RequestProblem& problem) override;
  void VerdictGiven(const JobOutcome& outcome) override;
  void QueueFinished(const std::vector<JobOutcome>& outcomes) override;

 private:
  void Release();

  SleepInhibitor& inhibitor_;
  bool held_ = false;
};

}  // namespace zandrel
