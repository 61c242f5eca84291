/*
 * Keeps what a job or queue tells its host, so that tests can compare it afterwards. Notifications
 * are written to the lists first, and then, where a window would run its message loop,
 * DeliverPending calls the test's hook. That hook may call back into the job and so change this
 * object in the middle of a method.
 */
#include "recording_host.h"

#include "queue_texts.h"
#include "verdict_texts.h"

namespace zandrel::test {

void RecordingHost::StateChanged(JobState state) {
  states.push_back(state);
  const bool idle = state == JobState::kIdle;
  // Going from one busy state to another changes no looks. Just the change between idle and busy
  // resets the bar, and these resets do not enter the histories.
  if (idle == controlsEnabled) return;
  controlsEnabled = idle;
  progress = 0;
  if (idle) progressCaption = "Progress";
}

void RecordingHost::ProgressCaptionChanged(const std::string& caption) {
  progressCaption = caption;
  captionHistory.push_back(caption);
}

void RecordingHost::ProgressPositionChanged(int position) {
  progress = position;
  progressHistory.push_back(position);
}

void RecordingHost::ProblemFound(const RequestProblem& problem) {
  if (problem.kind == ProblemKind::kPlain) {
    plainMessages.push_back(problem.text);
    // A plain message leaves no RecordedBox, yet the hook runs as it does for a box.
    return DeliverPending();
  }
  Box(problem.text, kErrorCaption, MessageIcon::kError);
}

void RecordingHost::VerdictGiven(const JobOutcome& outcome) {
  verdicts.push_back(outcome);
  Box(VerdictText(outcome), outcome.succeeded ? kInformationCaption : kErrorCaption,
      outcome.succeeded ? MessageIcon::kInformation : MessageIcon::kError);
}

void RecordingHost::QueueFinished(const std::vector<JobOutcome>& outcomes) {
  const bool noneFailed = NoneFailed(outcomes);
  Box(QueueSummaryText(outcomes), noneFailed ? kInformationCaption : kErrorCaption,
      noneFailed ? MessageIcon::kInformation : MessageIcon::kError);
}

StopAnswer RecordingHost::Ask(const StopQuestion& question) {
  questions.push_back(question);
  // The hook may call QuestionOutdated, so a changed count shows that this question was withdrawn.
  // Its answer then stays queued for the next question.
  const int outdatedBefore = outdatedQuestions;
  DeliverPending();
  // A question taken away while it was shown gets no answer.
  if (outdatedQuestions != outdatedBefore || answers.empty()) return StopAnswer::kNone;
  const StopAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

void RecordingHost::ProcessMessages() {
  ++processMessagesCalls;
  DeliverPending();
}

void RecordingHost::Box(const std::string& text, const std::string& caption, MessageIcon icon) {
  // The bar and caption are copied before the hook runs, since it may change them.
  boxes.push_back({text, caption, icon, progress, progressCaption});
  DeliverPending();
}

void RecordingHost::DeliverPending() {
  // Calling an empty std::function would throw.
  if (onPendingMessages) onPendingMessages();
}

}  // namespace zandrel::test
