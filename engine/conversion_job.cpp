#include "conversion_job.h"

#include <utility>

#include "command_lines.h"
#include "file_names.h"
#include "file_system.h"
#include "format_table.h"
#include "input_checks.h"
#include "text_readings.h"
#include "tool_output_parser.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

// A tool that did not end by itself, or ended with a Windows exception code, crashed or was
// killed by someone else: the job itself ends only tools that already ended.
bool ToolStoppedUnexpectedly(std::optional<int> exitStatus) {
  return !exitStatus || *exitStatus < 0;
}

bool IsEmptyFile(const std::string& path) { return FileExists(path) && FileSizeOf(path) == 0; }

// Clears a flag on every way out of a scope, an exception included.
class FlagReset {
 public:
  explicit FlagReset(bool& flag) : flag_(flag) {}
  ~FlagReset() { flag_ = false; }
  FlagReset(const FlagReset&) = delete;
  FlagReset& operator=(const FlagReset&) = delete;

 private:
  bool& flag_;
};

}  // namespace

ConversionJob::ConversionJob(ConverterWindow& window, std::string appDir, ToolSignatures signatures)
    : window_(window), FAppDir(std::move(appDir)), signatures_(signatures) {}

void ConversionJob::ShowError(const std::string& message) {
  window_.MessageBox(message, kErrorCaption, MessageIcon::kError);
}

std::string ConversionJob::GetOutputFileName() {
  const int index = window_.SelectedFormatIndex();
  if (!IsValidFormatIndex(index)) {
    window_.ShowMessage("Please select one output video format.");
    return {};
  }
  return zandrel::GetOutputFileName(window_.SourceText(), window_.OutputText(),
                                    std::string(kOutputFormats[index].suffix));
}

void ConversionJob::EncodeButtonClick() {
  window_.SetSourceText(Trim(window_.SourceText()));
  window_.SetOutputText(Trim(window_.OutputText()));
  const std::string source = window_.SourceText();
  const std::string folder = window_.OutputText();

  if (const auto error = InputError(source, folder, FAppDir, signatures_)) {
    return ShowError(*error);
  }

  job_.FSourceFile = source;
  job_.FOutputFile = GetOutputFileName();
  job_.FTempFile.clear();
  job_.FStep = stProbe;
  job_.FBitrate.clear();
  job_.FDuration = 0;
  job_.FProbeLog.clear();
  if (IsTwoStepFormat(window_.SelectedFormatIndex())) {
    job_.FTempFile = MakeTempFileName(ChangeFileExt(ExtractFileName(job_.FSourceFile), ".mp4"));
  }
  toolOutput_.Reset(job_.FSourceFile, job_.FTempFile);
  if (job_.FOutputFile.empty()) return;

  window_.SetProgressCaption("Progress: output " + Quoted(job_.FOutputFile) + " ...");
  StartStep();
}

void ConversionJob::StartStep() {
  window_.ProcessMessages();
  if (job_.FSourceFile.empty() || !FileExists(job_.FSourceFile) || job_.FOutputFile.empty()) {
    return;
  }

  const int format = window_.SelectedFormatIndex();
  const ToolCommand command = BuildStepCommand(job_, format, FAppDir);
  if (job_.FStep > stProbe && IsTwoStepFormat(format)) {
    window_.SetProgressCaption("Progress: output " + Quoted(job_.FOutputFile) + " ... (step " +
                               std::to_string(job_.FStep - 1) + ")");
  }
  window_.SetProgressPosition(0);
  if (runner_.ChildStillActive()) runner_.TerminateChild();
  if (window_.EncodeButtonEnabled()) {
    window_.SetControlsEnabled(false);
    window_.ProcessMessages();
  }

  if (runner_.StartChild(command)) {
    running_ = true;
    toolOutput_.StepStarted();
    window_.StepStarted();
    window_.SetTimerEnabled(true);
    return;
  }
  // A failed start from a tick leaves the timer on: the next tick finds the earlier child ended
  // and ends the job without a verdict.
  if (!window_.EncodeButtonEnabled()) window_.SetControlsEnabled(true);
  ShowError("Can't start to codec video.");
}

void ConversionJob::TimerTimer() {
  if (job_.FStep == stIdle || job_.FInTick) return;
  job_.FInTick = true;
  FlagReset inTick(job_.FInTick);
  try {
    Tick();
  } catch (...) {
    // Reported once by the window's handler of uncaught errors; the job must not go on ticking.
    AbandonJob();
    throw;
  }
}

void ConversionJob::Tick() {
  window_.ProcessMessages();
  if (!running_) return;  // stopped meanwhile
  // Asked before the read: a tool that had ended then has written all it ever will.
  const bool ended = runner_.ChildHasEnded();
  const std::string chunk = runner_.ReadChildOutput();
  if (!chunk.empty()) {
    toolOutput_.Add(chunk);
    if (window_.EncodeButtonEnabled()) {
      window_.SetControlsEnabled(false);
      window_.ProcessMessages();
    }
    if (!window_.EncodeButtonEnabled()) ParseToolOutput(chunk, job_, window_);
    if (!running_) return;
  }
  // The step ends in the tick that finds its tool ended and its last words read and parsed.
  if (ended && !runner_.ChildOutputWaiting()) EndStep();
}

void ConversionJob::EndStep() {
  if (job_.FStep == stProbe) {
    runner_.TerminateChild();
    job_.FStep = stEncode;
    StartStep();
    return;
  }
  // A step's files count only when its tool ended by itself with status 0: a tool that failed,
  // crashed or was killed may leave a cut-off file that looks like a result.
  const std::optional<int> exitStatus = runner_.ChildExitStatus();
  const bool succeeded = exitStatus == 0;
  if (IsTwoStepFormat(window_.SelectedFormatIndex()) && job_.FStep == stEncode) {
    if (!succeeded || IsEmptyFile(job_.FTempFile)) DeleteFileQuietly(job_.FTempFile);
    if (FileExists(job_.FTempFile)) {
      runner_.TerminateChild();
      job_.FStep = stTranscode;
      StartStep();
      return;
    }
  }

  EndJob();
  runner_.TerminateChild();
  if (window_.EncodeButtonEnabled()) {  // a failed start already showed idle looks
    if (!succeeded && FileExists(job_.FOutputFile)) DeleteFileQuietly(job_.FOutputFile);
    return;
  }
  if (job_.FOutputFile.empty()) {
    window_.SetControlsEnabled(true);
    return;
  }
  ShowVerdict(succeeded, exitStatus);
}

void ConversionJob::EndJob() {
  if (FileExists(job_.FTempFile)) DeleteFileQuietly(job_.FTempFile);
  // The name is free again and another job may take it.
  job_.FTempFile.clear();
  running_ = false;
  window_.SetTimerEnabled(false);
}

void ConversionJob::ShowVerdict(bool lastStepSucceeded, std::optional<int> lastExitStatus) {
  // The job chose the output's name as free, so whatever a failed step left there is its own.
  if (!lastStepSucceeded || IsEmptyFile(job_.FOutputFile)) DeleteFileQuietly(job_.FOutputFile);
  JobOutcome outcome;
  outcome.source = job_.FSourceFile;
  outcome.output = job_.FOutputFile;
  outcome.succeeded = FileExists(job_.FOutputFile);
  outcome.toolOutputTail = toolOutput_.Lines();
  outcome.lastToolMessage = toolOutput_.LastMessage();
  if (!outcome.succeeded) {
    outcome.cause = ToolStoppedUnexpectedly(lastExitStatus)
                        ? FailureCause::kToolStopped
                        : toolOutput_.Cause().value_or(FailureCause::kUnknown);
    outcome.reason = CauseText(*outcome.cause);
  }
  if (outcome.succeeded) window_.SetProgressPosition(window_.ProgressMax());
  window_.ShowVerdict(outcome);
  window_.SetProgressPosition(0);
  window_.ProcessMessages();
  job_.FOutputFile.clear();
  window_.SetControlsEnabled(true);
}

void ConversionJob::AbandonJob() {
  runner_.EndChildAndWait();
  DeleteUnfinishedFiles();
  EndJob();
  job_.FOutputFile.clear();
  if (!window_.EncodeButtonEnabled()) window_.SetControlsEnabled(true);
}

void ConversionJob::Stop() {
  if (!running_) return;
  AbandonJob();
  window_.SetProgressPosition(0);
  window_.SetProgressCaption("Progress: stopped");
}

void ConversionJob::DeleteUnfinishedFiles() {
  if (FileExists(job_.FTempFile)) DeleteFileQuietly(job_.FTempFile);
  if (running_ && FileExists(job_.FOutputFile)) DeleteFileQuietly(job_.FOutputFile);
}

void ConversionJob::FormDestroy() {
  runner_.EndChildAndWait();
  DeleteUnfinishedFiles();
  job_.FTempFile.clear();
  running_ = false;
  job_.FProbeLog.clear();
}

}  // namespace zandrel
