/*
 * Wraps one engine job and its host as a conversion that a loop can poll. `Start`, `Poll` and
 * `Stop` each pass control to the job and then let `NoteEnd` see whether it is over, which fixes
 * the end time once. `Result` then weighs the stop flag, an escaped error, the host's verdict and
 * its problems, in that order, so it is to be read after `Finished()` turns true.
 */
#include "file_conversion.h"

#include <exception>
#include <utility>

#include "error_report.h"
#include "format_table.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

// The window's reason, which for a cause the program does not know is the tools' telling line.
// A console has no details to point to: where the tools told nothing, it says so.
std::string ConsoleReason(const JobOutcome& verdict) {
  // The verdict's own reason serves when the cause is known or a tool left a message.
  if (verdict.cause != FailureCause::kUnknown || !verdict.lastToolMessage.empty()) {
    return verdict.reason;
  }
  return "The conversion tools failed without saying why.";
}

// The static empty string gives the returned reference something lasting to refer to when the
// request names no source.
const std::string& SourceOf(const ConversionRequest& request) {
  static const std::string kNone;
  return request.sources.empty() ? kNone : request.sources.front();
}

}  // namespace

// The one host fills both roles the job asks for. It is declared before `job_`, so it is built
// first and destroyed last; swapping the two members would break that.
FileConversion::FileConversion(ConversionRequest request, const std::string& appDir,
                               const ToolSignatures& signatures)
    : request_(std::move(request)), job_(host_, host_, appDir, signatures) {}

FileConversion::~FileConversion() { job_.Close(); }

template <typename Handler>
void FileConversion::Dispatch(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    // The text is kept for `Result`, where it outranks a verdict. An exception not derived from
    // `std::exception` passes through.
    unhandledError_ = UnhandledErrorText(error.what());
  }
}

void FileConversion::Start() {
  started_ = Clock::now();
  Dispatch([this] { job_.Start(request_); });
  // `Result` reads an empty name here as a sign that no free output name was found.
  chosenOutput_ = job_.PlannedOutput();
  NoteEnd();
}

void FileConversion::Poll(Clock::time_point now) {
  // The tool's end brings the tick forward only while the timer is on; with it off, neither the
  // tool nor a finished file causes a tick.
  if (finished_ || !(host_.TickDue(now) || (host_.TimerEnabled() && job_.ToolHasEnded()))) {
    return;
  }
  host_.TickTaken(now);
  Dispatch([this] { job_.Tick(); });
  NoteEnd();
}

void FileConversion::Stop() {
  // A file that has already ended keeps its real result, since setting `stopped_` would turn it
  // into `kStopped`.
  if (finished_) return;
  job_.Stop();
  stopped_ = true;
  NoteEnd();
}

void FileConversion::Pause() { job_.Pause(); }

void FileConversion::Resume() { job_.Resume(); }

void FileConversion::NoteEnd() {
  // Both must be quiet: a job that is not running but still has its timer on has a tick to come.
  // The check of `finished_` keeps a later call from moving `ended_`.
  if (finished_ || job_.Running() || host_.TimerEnabled()) return;
  finished_ = true;
  ended_ = Clock::now();
}

std::optional<FileConversion::Clock::time_point> FileConversion::NextTick() const {
  if (finished_ || !host_.TimerEnabled()) return std::nullopt;
  return host_.NextTick();
}

FileProgress FileConversion::Progress() const {
  const auto now = Clock::now();
  FileProgress progress;
  progress.source = SourceOf(request_);
  progress.output = job_.PlannedOutput();
  progress.stepCount = request_.format != nullptr && IsTwoStep(*request_.format) ? 2 : 1;
  // The step, also while the job is paused in it.
  switch (job_.Fields().FStep) {
    case stEncode:
      progress.step = 1;
      break;
    case stTranscode:
      progress.step = 2;
      break;
    case stVerify:
      progress.checking = true;
      // Reading back counts as the last step at 100 percent, so a file's overall share does not
      // fall while it is checked.
      progress.step = progress.stepCount;
      break;
    default:
      break;
  }
  progress.paused = job_.State() == JobState::kPaused;
  progress.percent = progress.checking ? 100 : host_.StepClock().Percent();
  progress.stepTimeLeft = host_.StepClock().Remaining(now);
  return progress;
}

// The status starts as `kFailed`, so the branches that set just a reason report a failure.
FileResult FileConversion::Result() const {
  FileResult result;
  result.source = SourceOf(request_);
  result.seconds = std::chrono::duration<double>(ended_ - started_).count();
  const std::optional<JobOutcome>& verdict = host_.Verdict();
  // Tested first, so that a stop wins over whatever verdict or error the job left.
  if (stopped_) {
    result.status = FileStatus::kStopped;
    result.reason = "Stopped before the end.";
  } else if (!unhandledError_.empty()) {
    result.reason = unhandledError_;
  } else if (verdict && verdict->skipped) {
    result.status = FileStatus::kSkipped;
    result.output = verdict->output;
  } else if (verdict && verdict->succeeded) {
    result.status = verdict->partial ? FileStatus::kPartial : FileStatus::kConverted;
    result.output = verdict->output;
    result.reason = verdict->note;
  } else if (verdict) {
    result.reason = ConsoleReason(*verdict);
    result.toolOutput = verdict->toolOutputTail;
  } else if (!host_.Problems().empty()) {
    result.reason = host_.Problems().back();
  } else if (chosenOutput_.empty()) {
    result.reason = "No free name for the output in " + Quoted(request_.outputFolder) + ".";
  } else {
    result.reason = "Can't codec " + Quoted(result.source) + ".";
  }
  return result;
}

}  // namespace zandrel
