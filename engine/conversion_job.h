#pragma once

#include <string>

#include "child_runner.h"
#include "converter_window.h"
#include "job_fields.h"
#include "tool_check.h"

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
  // When the window goes: ends a tool that still runs and deletes a leftover intermediate file.
  void FormDestroy();

  const JobFields& Fields() const { return job_; }
  const std::string& AppDir() const { return FAppDir; }

 private:
  void ShowError(const std::string& message);
  bool CheckTools() const;
  std::string GetOutputFileName();
  void StartStep();
  void Tick();
  void EndStep();
  void ShowVerdict();
  void AbandonJob();

  ConverterWindow& window_;
  const std::string FAppDir;  // the program's folder, ending in the delimiter
  const ToolSignatures signatures_;
  JobFields job_;
  ChildRunner runner_;
};

}  // namespace zandrel
