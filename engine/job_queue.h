#pragma once

#include <optional>
#include <string>
#include <vector>

#include "conversion_job.h"
#include "conversion_request.h"
#include "job_events.h"
#include "job_outcome.h"
#include "progress_caption.h"

namespace zandrel {

// What a window's Convert, timer, Stop and clean-up call: the conversion job for each source of
// the request, one after another, with the same format and output folder.
//
// One source runs exactly as the job alone does. Several are checked all before the first
// starts; each one's verdict is kept instead of told, and at the end the observer gets the
// summary. Between files the state stays busy. For every job the progress caption gains the
// file's place, the percentage and the times (see ProgressCaption), and the bar never moves
// backwards within a step.
//
// The queue is its job's host and observer: it passes on what its own host and observer need.
class JobQueue : private JobHost, private JobObserver {
 public:
  JobQueue(JobHost& host, JobObserver& observer, std::string appDir,
           ToolSignatures signatures = BuiltToolSignatures());

  // Starts the request's source, or sources.
  void Start(const ConversionRequest& request);
  // Reads the running tool and moves on; every 100 ms while the host's timer is on.
  void Tick();
  // Stops the file being converted; with several files the next one starts.
  void StopFile();
  // Stops the file being converted and every file after it.
  void StopAll();
  // When the host goes: ends a running tool and deletes the files of a job cut short.
  void Close();
  // Pauses the running file's tool, and with it the queue: no step ends and no file starts until
  // Resume. The state is JobState::kPaused and the caption says "paused"; the step's times stand
  // still. A stop, of this file or of all, ends the pause.
  void Pause();
  void Resume();
  bool Paused() const { return state_ == JobState::kPaused; }

  // The Stop command while a file runs: asks the host whether to stop it (with several files,
  // it or all of them) and stops what the answer says. The question names the file running when
  // it is asked; it is taken away when that file ends first, and an answer stops that file only
  // while it still runs.
  void AskToStop();
  // A close of the host while busy: true when it may close. While a file runs the host is asked
  // whether to stop it and quit, and the file is stopped on a yes; while a verdict is being shown
  // and no file runs, the close waits.
  bool AskToClose();

  // A file is being converted, or the next one is due.
  bool Running() const { return job_.Running() || several_; }
  // What the observer was last told: the file's job's state, and kEnding between files.
  JobState State() const { return state_; }
  // The file being converted (or the last one), its number counted from 1, and how many.
  std::string CurrentSource() const;
  int FileNumber() const { return static_cast<int>(current_) + 1; }
  int FileCount() const { return several_ ? static_cast<int>(request_.sources.size()) : 1; }

  const ConversionJob& Job() const { return job_; }

 private:
  // JobHost, as the job sees it.
  void SetTimerEnabled(bool enabled) override;
  void ProcessMessages() override;
  StopAnswer Ask(const StopQuestion& question) override;
  // JobObserver, as the job sees it.
  void StateChanged(JobState state) override;
  void StepStarted() override;
  void ProgressCaptionChanged(const std::string& caption) override;
  void ProgressPositionChanged(int position) override;
  void SizeExpected(const SizeEstimate& estimate) override;
  void ProblemFound(const RequestProblem& problem) override;
  void VerdictGiven(const JobOutcome& outcome) override;

  void StartFile(std::size_t index);
  // A file ended without a verdict of the job's own (not started, stopped, or an error);
  // `stopped`: the user stopped it, or every file, before it ended.
  void FileEndedWith(const std::string& reason, bool stopped = false);
  // Tells the observer the summary and returns to idle.
  void Finish();
  void RefreshCaption();
  void TellState(JobState state);
  // The file an open question is about has ended: the observer takes the question away.
  void DropOutdatedQuestion();
  bool FileStillRuns(int fileSerial) const { return Running() && fileSerial == fileSerial_; }

  JobHost& host_;
  JobObserver& observer_;
  const std::string appDir_;
  const ToolSignatures signatures_;
  ConversionJob job_;
  ProgressCaption caption_;
  std::string shownCaption_;

  JobState state_ = JobState::kIdle;
  ConversionRequest request_;
  bool several_ = false;  // a run of several files is under way
  std::size_t current_ = 0;
  int fileSerial_ = 0;  // counts the files started, so that a question knows its own
  std::optional<int> questionFile_;  // the file serial of an open question
  std::vector<JobOutcome> outcomes_;
  bool nextDue_ = false;  // the next tick starts the next file, or finishes
  bool starting_ = false;
  std::string startMessage_;  // what the job said while a file of several was starting
};

}  // namespace zandrel
