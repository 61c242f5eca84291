/*
 * Turns the events that end a job into desktop notes through Tell, which drops them while the
 * window is active; told_ remembers a raised note until the next idle state withdraws it.
 */
#include "done_notice.h"

#include <utility>

#include "queue_texts.h"
#include "verdict_texts.h"

namespace zandrel {

void DoneNotice::StateChanged(JobState state) {
  if (state != JobState::kIdle || !told_) return;
  told_ = false;
  notifier_.Withdraw();
}

void DoneNotice::ProblemFound(const RequestProblem& problem) {
  Tell({problem.text, problem.kind != ProblemKind::kError, {}});
}

void DoneNotice::VerdictGiven(const JobOutcome& outcome) {
  Tell({VerdictText(outcome), outcome.succeeded, outcome.succeeded ? outcome.output : ""});
}

void DoneNotice::QueueFinished(const std::vector<JobOutcome>& outcomes) {
  // The window's summary box offers the last converted file's folder.
  std::string lastOutput;
  for (const JobOutcome& outcome : outcomes) {
    // Each later success overwrites the earlier one: with A converted, B failed and C converted,
    // C's output remains; with none converted it stays empty.
    if (outcome.succeeded) lastOutput = outcome.output;
  }
  Tell({QueueSummaryText(outcomes), NoneFailed(outcomes), lastOutput});
}

void DoneNotice::Tell(DoneNote note) {
  if (notifier_.WindowActive()) return;
  notifier_.Notify(std::move(note));
  told_ = true;
}

}  // namespace zandrel
