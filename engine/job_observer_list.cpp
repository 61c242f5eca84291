/*
 * Each event runs as a plain loop on the caller's thread, so an observer that blocks holds back
 * those behind it, and one that throws keeps the event from them. The list holds bare pointers and
 * never deletes them: the observers must outlive it, and none may be null.
 */
#include "job_observer_list.h"

#include <utility>

namespace zandrel {

// Later changes to the caller's own vector do not reach the list; with an empty one every event
// does nothing.
JobObserverList::JobObserverList(std::vector<JobObserver*> observers)
    : observers_(std::move(observers)) {}

void JobObserverList::StateChanged(JobState state) {
  for (JobObserver* observer : observers_) observer->StateChanged(state);
}

void JobObserverList::StepStarted() {
  for (JobObserver* observer : observers_) observer->StepStarted();
}

void JobObserverList::ProgressCaptionChanged(const std::string& caption) {
  for (JobObserver* observer : observers_) observer->ProgressCaptionChanged(caption);
}

void JobObserverList::ProgressPositionChanged(int position) {
  for (JobObserver* observer : observers_) observer->ProgressPositionChanged(position);
}

void JobObserverList::SizeExpected(const SizeEstimate& estimate) {
  for (JobObserver* observer : observers_) observer->SizeExpected(estimate);
}

void JobObserverList::ProblemFound(const RequestProblem& problem) {
  for (JobObserver* observer : observers_) observer->ProblemFound(problem);
}

// While an observer waits in here, another event may run its own loop: no method changes
// observers_.
void JobObserverList::VerdictGiven(const JobOutcome& outcome) {
  for (JobObserver* observer : observers_) observer->VerdictGiven(outcome);
}

void JobObserverList::QueueFinished(const std::vector<JobOutcome>& outcomes) {
  for (JobObserver* observer : observers_) observer->QueueFinished(outcomes);
}

void JobObserverList::QuestionOutdated() {
  for (JobObserver* observer : observers_) observer->QuestionOutdated();
}

}  // namespace zandrel
