#include "job_queue.h"

#include <utility>

#include "queue_texts.h"

namespace zandrel {
namespace {

constexpr const char* kUnexpectedErrorReason = "An unexpected error stopped it.";

ProgressCaption::Clock::time_point Now() { return ProgressCaption::Clock::now(); }

}  // namespace

JobQueue::JobQueue(JobHost& host, JobObserver& observer, std::string appDir,
                   ToolSignatures signatures)
    : host_(host),
      observer_(observer),
      appDir_(std::move(appDir)),
      signatures_(signatures),
      job_(*this, *this, appDir_, signatures_) {}

void JobQueue::Start(const ConversionRequest& request) {
  request_ = request;
  current_ = 0;
  outcomes_.clear();
  nextDue_ = false;
  if (request_.sources.size() <= 1) {
    caption_.SetFile(1, 1);
    ++fileSerial_;
    job_.Start(request_);
    return;
  }
  if (auto problem = RequestError(request_, appDir_, signatures_)) {
    return observer_.ProblemFound(*problem);
  }
  several_ = true;
  StartFile(0);
}

void JobQueue::StartFile(std::size_t index) {
  current_ = index;
  ++fileSerial_;
  caption_.SetFile(FileNumber(), FileCount());
  startMessage_.clear();
  starting_ = true;
  job_.Start(RequestForSource(request_, index));
  starting_ = false;
  if (!job_.Running()) FileEndedWith(startMessage_.empty() ? kNotStartedReason : startMessage_);
}

void JobQueue::FileEndedWith(const std::string& reason, bool stopped) {
  JobOutcome outcome;
  outcome.source = request_.sources[current_];
  outcome.reason = reason;
  outcome.stopped = stopped;
  outcomes_.push_back(std::move(outcome));
  nextDue_ = true;
}

void JobQueue::Tick() {
  if (nextDue_) {
    // A file may end inside its job's own tick, whose host then handles its events, this tick
    // among them: the next file starts once that tick has returned, or the rest of it would go
    // on with the next file's job.
    if (job_.Fields().FInTick) return;
    nextDue_ = false;
    if (current_ + 1 < request_.sources.size()) {
      StartFile(current_ + 1);
    } else {
      Finish();
    }
    DropOutdatedQuestion();
    return;
  }
  try {
    job_.Tick();
  } catch (...) {
    // The job has abandoned this file; the queue goes on with the next one.
    if (several_ && !nextDue_) FileEndedWith(kUnexpectedErrorReason);
    DropOutdatedQuestion();
    throw;
  }
  if (caption_.StepRunning()) RefreshCaption();  // the elapsed time goes on
  DropOutdatedQuestion();
}

void JobQueue::Finish() {
  host_.SetTimerEnabled(false);
  caption_.EndStep();
  RefreshCaption();
  caption_.SetFile(1, 1);
  several_ = false;
  nextDue_ = false;
  DropOutdatedQuestion();
  observer_.QueueFinished(std::exchange(outcomes_, {}));
  observer_.ProgressPositionChanged(kBarEmpty);
  TellState(JobState::kIdle);
}

void JobQueue::StopFile() {
  if (starting_) return;  // a stop can only follow a start
  if (!several_) return job_.Stop();
  if (nextDue_) return;  // this file has already ended
  job_.Stop();
  FileEndedWith(kStoppedReason, true);
}

void JobQueue::StopAll() {
  if (starting_) return;
  if (!several_) return job_.Stop();
  if (!nextDue_) {
    job_.Stop();
    FileEndedWith(kStoppedReason, true);
  }
  for (std::size_t index = current_ + 1; index < request_.sources.size(); ++index) {
    current_ = index;
    FileEndedWith(kNotStartedReason, true);
  }
  Finish();
  ProgressCaptionChanged("Progress: stopped");
}

void JobQueue::Close() {
  job_.Close();
  several_ = false;
  nextDue_ = false;
  state_ = JobState::kIdle;  // the host is going: it has nothing left to show
}

void JobQueue::Pause() {
  if (!nextDue_) job_.Pause();
}

void JobQueue::Resume() { job_.Resume(); }

void JobQueue::AskToStop() {
  const int asked = fileSerial_;
  const StopQuestion question{StopQuestionText(CurrentSource(), FileNumber(), FileCount()),
                              FileCount() > 1};
  questionFile_ = asked;
  const StopAnswer answer = host_.Ask(question);
  questionFile_.reset();
  // Files go on while the question is open: an answer stops only the file it was asked about,
  // or all files while any is left.
  if (answer == StopAnswer::kThisFile && FileStillRuns(asked)) StopFile();
  if (answer == StopAnswer::kAllFiles && Running()) StopAll();
}

bool JobQueue::AskToClose() {
  if (state_ == JobState::kIdle) return true;
  if (!Running()) return false;  // a verdict is being shown: the close waits for it
  const int asked = fileSerial_;
  questionFile_ = asked;
  const StopAnswer answer = host_.Ask({kStopAndQuitQuestion, false});
  questionFile_.reset();
  if (answer == StopAnswer::kNone) return false;
  if (FileStillRuns(asked)) StopFile();
  return true;
}

void JobQueue::DropOutdatedQuestion() {
  if (!questionFile_ || FileStillRuns(*questionFile_)) return;
  questionFile_.reset();
  observer_.QuestionOutdated();
}

std::string JobQueue::CurrentSource() const {
  return several_ ? request_.sources[current_] : job_.Fields().FSourceFile;
}

void JobQueue::RefreshCaption() {
  const std::string text = caption_.Text(Now());
  if (text == shownCaption_) return;
  shownCaption_ = text;
  observer_.ProgressCaptionChanged(text);
}

void JobQueue::TellState(JobState state) {
  if (state == state_) return;
  state_ = state;
  observer_.StateChanged(state);
}

// The job's host.

void JobQueue::SetTimerEnabled(bool enabled) {
  if (!enabled) {
    caption_.EndStep();
    RefreshCaption();  // the times of a step that has ended mean nothing more
    // Between files the timer goes on: its next tick starts the next file.
    if (several_) return;
  }
  host_.SetTimerEnabled(enabled);
}

void JobQueue::ProcessMessages() { host_.ProcessMessages(); }

StopAnswer JobQueue::Ask(const StopQuestion& question) { return host_.Ask(question); }

// The job's observer.

void JobQueue::StateChanged(JobState state) {
  // Between files the state stays busy; Finish returns to idle.
  TellState(state == JobState::kIdle && several_ ? JobState::kEnding : state);
  const bool paused = state == JobState::kPaused;
  if (paused == caption_.Paused()) return;
  caption_.SetPaused(paused, Now());
  RefreshCaption();
}

void JobQueue::StepStarted() {
  caption_.StartStep(Now());
  observer_.StepStarted();
  observer_.ProgressPositionChanged(kBarEmpty);
  RefreshCaption();
}

void JobQueue::ProgressCaptionChanged(const std::string& caption) {
  caption_.SetJobCaption(caption);
  shownCaption_ = caption_.Text(Now());
  observer_.ProgressCaptionChanged(shownCaption_);
}

void JobQueue::ProgressPositionChanged(int position) {
  if (!caption_.StepRunning()) return observer_.ProgressPositionChanged(position);
  observer_.ProgressPositionChanged(caption_.Report(position, Now()));
  RefreshCaption();
}

void JobQueue::SizeExpected(const SizeEstimate& estimate) {
  caption_.SetExpectedSize(estimate.outputBytes);
  observer_.SizeExpected(estimate);
  RefreshCaption();
}

void JobQueue::ProblemFound(const RequestProblem& problem) {
  // All files passed the checks; what the job says when one will not start now is its reason.
  if (several_ && starting_) {
    if (startMessage_.empty()) startMessage_ = problem.text;
    return;
  }
  observer_.ProblemFound(problem);
}

void JobQueue::VerdictGiven(const JobOutcome& outcome) {
  if (several_) {
    outcomes_.push_back(outcome);
    nextDue_ = true;
    return;
  }
  DropOutdatedQuestion();
  observer_.VerdictGiven(outcome);
}

}  // namespace zandrel
