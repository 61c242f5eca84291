#include "job_queue.h"

#include <utility>

#include "file_system.h"
#include "input_checks.h"
#include "queue_texts.h"
#include "source_list.h"
#include "text_readings.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

constexpr const char* kUnexpectedErrorReason = "An unexpected error stopped it.";

ProgressCaption::Clock::time_point Now() { return ProgressCaption::Clock::now(); }

}  // namespace

JobQueue::JobQueue(ConverterWindow& window, std::string appDir, ToolSignatures signatures)
    : window_(window),
      appDir_(std::move(appDir)),
      signatures_(signatures),
      job_(*this, appDir_, signatures_) {}

void JobQueue::Start() {
  files_ = ParseSourceList(window_.SourceText());
  current_ = 0;
  outcomes_.clear();
  nextDue_ = false;
  if (files_.size() <= 1) {
    caption_.SetFile(1, 1);
    job_.Start();
    return;
  }
  window_.SetSourceText(FormatSourceList(files_));
  window_.SetOutputText(Trim(window_.OutputText()));
  if (!CheckAllFiles()) return;
  several_ = true;
  StartFile(0);
}

bool JobQueue::CheckAllFiles() {
  for (const std::string& file : files_) {
    if (auto error = InputError(file, window_.OutputText(), appDir_, signatures_)) {
      if (!FileExists(file)) *error += "\n" + Quoted(file);
      window_.MessageBox(*error, kErrorCaption, MessageIcon::kError);
      return false;
    }
  }
  return true;
}

void JobQueue::StartFile(std::size_t index) {
  current_ = index;
  caption_.SetFile(FileNumber(), FileCount());
  startMessage_.clear();
  starting_ = true;
  job_.Start();
  starting_ = false;
  if (!job_.Running()) FileEndedWith(startMessage_.empty() ? kNotStartedReason : startMessage_);
}

void JobQueue::FileEndedWith(const std::string& reason, bool stopped) {
  JobOutcome outcome;
  outcome.source = files_[current_];
  outcome.reason = reason;
  outcome.stopped = stopped;
  outcomes_.push_back(std::move(outcome));
  nextDue_ = true;
}

void JobQueue::Tick() {
  if (nextDue_) {
    // A file may end inside its job's own tick, whose window then handles its messages, this
    // tick among them: the next file starts once that tick has returned, or the rest of it would
    // go on with the next file's job.
    if (job_.Fields().FInTick) return;
    nextDue_ = false;
    if (current_ + 1 < files_.size()) {
      StartFile(current_ + 1);
    } else {
      Finish();
    }
    return;
  }
  try {
    job_.Tick();
  } catch (...) {
    // The job has abandoned this file; the queue goes on with the next one.
    if (several_ && !nextDue_) FileEndedWith(kUnexpectedErrorReason);
    throw;
  }
  if (caption_.StepRunning()) RefreshCaption();  // the elapsed time goes on
}

void JobQueue::Finish() {
  window_.SetTimerEnabled(false);
  caption_.EndStep();
  RefreshCaption();
  caption_.SetFile(1, 1);
  several_ = false;
  nextDue_ = false;
  window_.ShowQueueSummary(std::exchange(outcomes_, {}));
  window_.SetProgressPosition(0);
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
  for (std::size_t index = current_ + 1; index < files_.size(); ++index) {
    current_ = index;
    FileEndedWith(kNotStartedReason, true);
  }
  Finish();
  SetProgressCaption("Progress: stopped");
}

void JobQueue::Close() {
  job_.Close();
  several_ = false;
  nextDue_ = false;
  state_ = JobState::kIdle;  // the window is going: it has no looks left to change
}

std::string JobQueue::CurrentSource() const {
  return several_ ? files_[current_] : job_.Fields().FSourceFile;
}

void JobQueue::RefreshCaption() {
  const std::string text = caption_.Text(Now());
  if (text == shownCaption_) return;
  shownCaption_ = text;
  window_.SetProgressCaption(text);
}

// The job's window.

std::string JobQueue::SourceText() const {
  return files_.empty() ? window_.SourceText() : files_[current_];
}

void JobQueue::SetSourceText(const std::string& text) {
  // The source box keeps the whole list while its files convert.
  if (!several_) window_.SetSourceText(text);
}

std::string JobQueue::OutputText() const { return window_.OutputText(); }

void JobQueue::SetOutputText(const std::string& text) { window_.SetOutputText(text); }

int JobQueue::SelectedFormatIndex() const { return window_.SelectedFormatIndex(); }

void JobQueue::JobStateChanged(JobState state) {
  // Between files the window stays busy; Finish returns it to its idle looks.
  TellState(state == JobState::kIdle && several_ ? JobState::kEnding : state);
}

void JobQueue::TellState(JobState state) {
  if (state == state_) return;
  state_ = state;
  window_.JobStateChanged(state);
}

void JobQueue::SetProgressCaption(const std::string& caption) {
  caption_.SetJobCaption(caption);
  shownCaption_ = caption_.Text(Now());
  window_.SetProgressCaption(shownCaption_);
}

void JobQueue::SetProgressPosition(int position) {
  if (!caption_.StepRunning()) return window_.SetProgressPosition(position);
  window_.SetProgressPosition(caption_.Report(position, Now()));
  RefreshCaption();
}

int JobQueue::ProgressMin() const { return window_.ProgressMin(); }

int JobQueue::ProgressMax() const { return window_.ProgressMax(); }

void JobQueue::StepStarted() {
  caption_.StartStep(Now());
  window_.SetProgressPosition(0);
  RefreshCaption();
}

void JobQueue::SetTimerEnabled(bool enabled) {
  if (!enabled) {
    caption_.EndStep();
    RefreshCaption();  // the times of a step that has ended mean nothing more
    // Between files the timer goes on: its next tick starts the next file.
    if (several_) return;
  }
  window_.SetTimerEnabled(enabled);
}

void JobQueue::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
  // All files passed the checks; what the job says when one will not start now is its reason.
  if (several_ && starting_) {
    if (startMessage_.empty()) startMessage_ = text;
    return;
  }
  window_.MessageBox(text, caption, icon);
}

void JobQueue::ShowMessage(const std::string& text) {
  if (several_ && starting_) {
    if (startMessage_.empty()) startMessage_ = text;
    return;
  }
  window_.ShowMessage(text);
}

void JobQueue::ProcessMessages() { window_.ProcessMessages(); }

void JobQueue::ShowVerdict(const JobOutcome& outcome) {
  if (!several_) return window_.ShowVerdict(outcome);
  outcomes_.push_back(outcome);
  nextDue_ = true;
}

}  // namespace zandrel
