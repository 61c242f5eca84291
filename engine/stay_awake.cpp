#include "stay_awake.h"

namespace zandrel {

void StayAwake::StateChanged(JobState state) {
  if (state == JobState::kIdle) return Release();
  // kEnding comes between the files of a queue, and with a verdict, which releases.
  if (held_ || state == JobState::kEnding) return;
  inhibitor_.Hold(kConvertingReason);
  held_ = true;
}

void StayAwake::ProblemFound(const RequestProblem& /*problem*/) { Release(); }

void StayAwake::VerdictGiven(const JobOutcome& /*outcome*/) { Release(); }

void StayAwake::QueueFinished(const std::vector<JobOutcome>& /*outcomes*/) { Release(); }

void StayAwake::Release() {
  if (!held_) return;
  held_ = false;
  inhibitor_.Release();
}

}  // namespace zandrel
