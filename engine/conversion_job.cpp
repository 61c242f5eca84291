#include "conversion_job.h"

#include <utility>

#include "command_lines.h"
#include "file_names.h"
#include "file_system.h"
#include "format_table.h"
#include "text_readings.h"
#include "tool_output_parser.h"

namespace zandrel {
namespace {

const char* const kErrorCaption = "ERROR";
const char* const kInformationCaption = "INFORMATION";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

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

bool ConversionJob::CheckTools() const { return zandrel::CheckTools(FAppDir, signatures_); }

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

  if (source.empty()) return ShowError("Please select one source video file.");
  if (!FileExists(source)) return ShowError("The source video file not exists.");
  if (folder.empty()) return ShowError("Please input one output folder.");
  if (!DirectoryExists(folder)) return ShowError("Directory " + Quoted(folder) + " don't exists.");
  if (!CheckTools()) {
    return ShowError(Quoted(kEncoderFileName) + " or " + Quoted(kTranscoderFileName) + " error.");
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
  const std::string chunk = runner_.ReadChildOutput();
  // A step ends only in a tick that read nothing, so a tool's last words are always parsed.
  if (chunk.empty()) {
    if (runner_.ChildHasEnded()) EndStep();
    return;
  }
  if (window_.EncodeButtonEnabled()) {
    window_.SetControlsEnabled(false);
    window_.ProcessMessages();
  }
  if (!window_.EncodeButtonEnabled()) ParseToolOutput(chunk, job_, window_);
}

void ConversionJob::EndStep() {
  if (job_.FStep == stProbe) {
    runner_.TerminateChild();
    job_.FStep = stEncode;
    StartStep();
    return;
  }
  if (IsTwoStepFormat(window_.SelectedFormatIndex()) && job_.FStep == stEncode) {
    if (IsEmptyFile(job_.FTempFile)) DeleteFileQuietly(job_.FTempFile);
    if (FileExists(job_.FTempFile)) {
      runner_.TerminateChild();
      job_.FStep = stTranscode;
      StartStep();
      return;
    }
  }

  if (FileExists(job_.FTempFile)) DeleteFileQuietly(job_.FTempFile);
  window_.SetTimerEnabled(false);
  runner_.TerminateChild();
  if (window_.EncodeButtonEnabled()) return;  // a failed start already showed idle looks
  if (job_.FOutputFile.empty()) {
    window_.SetControlsEnabled(true);
    return;
  }
  ShowVerdict();
}

void ConversionJob::ShowVerdict() {
  if (IsEmptyFile(job_.FOutputFile)) DeleteFileQuietly(job_.FOutputFile);
  if (!FileExists(job_.FOutputFile)) {
    ShowError("Can't codec " + Quoted(job_.FSourceFile) + ".");
  } else {
    window_.SetProgressPosition(window_.ProgressMax());
    window_.MessageBox("Success saving as " + Quoted(job_.FOutputFile) + ".", kInformationCaption,
                       MessageIcon::kInformation);
  }
  window_.SetProgressPosition(0);
  window_.ProcessMessages();
  job_.FOutputFile.clear();
  window_.SetControlsEnabled(true);
}

void ConversionJob::AbandonJob() {
  window_.SetTimerEnabled(false);
  runner_.TerminateChild();
  if (FileExists(job_.FTempFile)) DeleteFileQuietly(job_.FTempFile);
  job_.FOutputFile.clear();
  if (!window_.EncodeButtonEnabled()) window_.SetControlsEnabled(true);
}

void ConversionJob::FormDestroy() {
  if (runner_.ChildStillActive()) runner_.TerminateChild();
  if (FileExists(job_.FTempFile)) DeleteFileQuietly(job_.FTempFile);
  job_.FProbeLog.clear();
}

}  // namespace zandrel
