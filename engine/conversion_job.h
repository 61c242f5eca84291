#pragma once

#include <string>

#include "child_runner.h"
#include "converter_window.h"
#include "job_fields.h"
#include "tool_check.h"
#include "tool_output_record.h"

namespace zandrel {

// The one conversion job of the main window: the Convert command, the steps it runs one tool
// at a time, the timer tick that reads the tools and moves the job on, and the clean-up when
// the window goes. Everything runs on the window's thread.
class ConversionJob {
 public:
  ConversionJob(ConverterWindow& window, std::string appDir,
                ToolSignatures signatures = BuiltToolSignatures());

  // The Convert command: trims and checks the input, resets the job and starts its first step.
  void EncodeButtonClick();
  // One tick of the 100 ms timer.
  void TimerTimer();
  // Stops a running job: ends its tool, deletes the intermediate file and the partial output,
  // and returns the window to its idle looks with no verdict. Does nothing when no job runs.
  void Stop();
  // When the window goes: ends a tool that still runs and deletes the intermediate file and, when
  // a job was cut short, its partial output.
  void FormDestroy();

  // A job has started its tools and has not yet ended.
  bool Running() const { return running_; }

  const JobFields& Fields() const { return job_; }
  const std::string& AppDir() const { return FAppDir; }

 private:
  void ShowError(const std::string& message);
  std::string GetOutputFileName();
  void StartStep();
  void Tick();
  void EndStep();
  // Ends the job: deletes the intermediate file, forgets its name and stops the timer.
  void EndJob();
  void ShowVerdict(bool lastStepSucceeded, std::optional<int> lastExitStatus);
  void AbandonJob();
  // Deletes what a job cut short leaves: the intermediate file and the partial output.
  void DeleteUnfinishedFiles();

  ConverterWindow& window_;
  const std::string FAppDir;  // the program's folder, ending in the delimiter
  const ToolSignatures signatures_;
  JobFields job_;
  ChildRunner runner_;
  bool running_ = false;
  ToolOutputRecord toolOutput_;
};

}  // namespace zandrel
