#include "file_conversion.h"

#include <exception>

#include "error_report.h"
#include "format_table.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

// The window's reason, which for a cause the program does not know is the tools' telling line.
// A console has no details to point to: where the tools told nothing, it says so.
std::string ConsoleReason(const JobOutcome& verdict) {
  if (verdict.cause != FailureCause::kUnknown || !verdict.lastToolMessage.empty()) {
    return verdict.reason;
  }
  return "The conversion tools failed without saying why.";
}

}  // namespace

FileConversion::FileConversion(const std::string& source, const std::string& outputFolder,
                               int format, const std::string& appDir,
                               const ToolSignatures& signatures, bool skipConverted)
    : window_(source, outputFolder, format), job_(window_, appDir, signatures) {
  job_.SetSkipConverted(skipConverted);
}

FileConversion::~FileConversion() { job_.Close(); }

template <typename Handler>
void FileConversion::Dispatch(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    unhandledError_ = UnhandledErrorText(error.what());
  }
}

void FileConversion::Start() {
  started_ = Clock::now();
  Dispatch([this] { job_.Start(); });
  chosenOutput_ = job_.Fields().FOutputFile;
  NoteEnd();
}

void FileConversion::Poll(Clock::time_point now) {
  if (finished_ || !(window_.TickDue(now) || (window_.TimerEnabled() && job_.ToolHasEnded()))) {
    return;
  }
  window_.TickTaken(now);
  Dispatch([this] { job_.Tick(); });
  NoteEnd();
}

void FileConversion::Stop() {
  if (finished_) return;
  job_.Stop();
  stopped_ = true;
  NoteEnd();
}

void FileConversion::NoteEnd() {
  if (finished_ || job_.Running() || window_.TimerEnabled()) return;
  finished_ = true;
  ended_ = Clock::now();
}

std::optional<FileConversion::Clock::time_point> FileConversion::NextTick() const {
  if (finished_ || !window_.TimerEnabled()) return std::nullopt;
  return window_.NextTick();
}

FileProgress FileConversion::Progress() const {
  const auto now = Clock::now();
  const int format = window_.SelectedFormatIndex();
  FileProgress progress;
  progress.source = window_.SourceText();
  progress.output = job_.Fields().FOutputFile;
  progress.stepCount = IsTwoStepFormat(format) ? 2 : 1;
  switch (job_.State()) {
    case JobState::kEncoding:
      progress.step = 1;
      break;
    case JobState::kTranscoding:
      progress.step = 2;
      break;
    case JobState::kVerifying:
      progress.checking = true;
      progress.step = progress.stepCount;
      break;
    default:
      break;
  }
  progress.percent = progress.checking ? 100 : window_.StepClock().Percent();
  progress.stepTimeLeft = window_.StepClock().Remaining(now);
  return progress;
}

FileResult FileConversion::Result() const {
  FileResult result;
  result.source = window_.SourceText();
  result.seconds = std::chrono::duration<double>(ended_ - started_).count();
  const std::optional<JobOutcome>& verdict = window_.Verdict();
  if (stopped_) {
    result.status = FileStatus::kStopped;
    result.reason = "Stopped before the end.";
  } else if (!unhandledError_.empty()) {
    result.reason = unhandledError_;
  } else if (verdict && verdict->skipped) {
    result.status = FileStatus::kSkipped;
    result.output = verdict->output;
  } else if (verdict && verdict->succeeded) {
    result.status = verdict->note.empty() ? FileStatus::kConverted : FileStatus::kPartial;
    result.output = verdict->output;
    result.reason = verdict->note;
  } else if (verdict) {
    result.reason = ConsoleReason(*verdict);
    result.toolOutput = verdict->toolOutputTail;
  } else if (!window_.Messages().empty()) {
    result.reason = window_.Messages().back();
  } else if (chosenOutput_.empty()) {
    result.reason = "No free name for the output in " + Quoted(window_.OutputText()) + ".";
  } else {
    result.reason = "Can't codec " + Quoted(result.source) + ".";
  }
  return result;
}

}  // namespace zandrel
