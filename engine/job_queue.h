#pragma once

#include <string>
#include <vector>

#include "conversion_job.h"
#include "converter_window.h"
#include "job_outcome.h"
#include "progress_caption.h"

namespace zandrel {

// What the window's Convert, timer, Stop and clean-up call: the conversion job for each file of
// the source box, one after another, with the same format and output folder.
//
// One file (the source box holds a single path) runs exactly as the job alone does. Several
// files ("a.rm" "b.rm") are checked all before the first starts; each one's verdict is kept
// instead of shown, and at the end one summary is shown. Between files the window stays busy.
// For every job the progress caption gains the file's place, the percentage and the times (see
// ProgressCaption), and the bar never moves backwards within a step.
//
// The queue stands between the job and the window: the job talks to the queue as its window.
class JobQueue : private ConverterWindow {
 public:
  JobQueue(ConverterWindow& window, std::string appDir,
           ToolSignatures signatures = BuiltToolSignatures());

  // Starts the file, or the files, of the source box.
  void Start();
  // Reads the running tool and moves on; every 100 ms while the window's timer is on.
  void Tick();
  // Stops the file being converted; with several files the next one starts.
  void StopFile();
  // Stops the file being converted and every file after it.
  void StopAll();
  // When the window goes: ends a running tool and deletes the files of a job cut short.
  void Close();

  // A file is being converted, or the next one is due.
  bool Running() const { return job_.Running() || several_; }
  // What the window was last told: the file's job's state, and kEnding between files.
  JobState State() const { return state_; }
  // The file being converted (or the last one), its number counted from 1, and how many.
  std::string CurrentSource() const;
  int FileNumber() const { return static_cast<int>(current_) + 1; }
  int FileCount() const { return several_ ? static_cast<int>(files_.size()) : 1; }

  const ConversionJob& Job() const { return job_; }

 private:
  // ConverterWindow, as the job sees it.
  std::string SourceText() const override;
  void SetSourceText(const std::string& text) override;
  std::string OutputText() const override;
  void SetOutputText(const std::string& text) override;
  int SelectedFormatIndex() const override;
  void JobStateChanged(JobState state) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressPosition(int position) override;
  int ProgressMin() const override;
  int ProgressMax() const override;
  void StepStarted() override;
  void SetTimerEnabled(bool enabled) override;
  void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void ShowMessage(const std::string& text) override;
  void ProcessMessages() override;
  void ShowVerdict(const JobOutcome& outcome) override;

  // Checks every file as Convert would; shows the first failure. True when all pass.
  bool CheckAllFiles();
  void StartFile(std::size_t index);
  // A file ended without a verdict of the job's own (not started, stopped, or an error);
  // `stopped`: the user stopped it, or every file, before it ended.
  void FileEndedWith(const std::string& reason, bool stopped = false);
  // Shows the summary and returns the window to its idle looks.
  void Finish();
  void RefreshCaption();
  void TellState(JobState state);

  ConverterWindow& window_;
  const std::string appDir_;
  const ToolSignatures signatures_;
  ConversionJob job_;
  ProgressCaption caption_;
  std::string shownCaption_;

  JobState state_ = JobState::kIdle;
  bool several_ = false;  // a run of several files is under way
  std::vector<std::string> files_;
  std::size_t current_ = 0;
  std::vector<JobOutcome> outcomes_;
  bool nextDue_ = false;  // the next tick starts the next file, or finishes
  bool starting_ = false;
  std::string startMessage_;  // what the job said while a file of several was starting
};

}  // namespace zandrel
