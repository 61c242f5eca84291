#include "conversion_job.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "command_lines.h"
#include "file_names.h"
#include "file_system.h"
#include "format_table.h"
#include "media_report.h"
#include "output_check.h"
#include "path_rules.h"
#include "space_check.h"
#include "text_readings.h"
#include "tool_output_parser.h"
#include "verdict_texts.h"
#include "work_folder.h"

namespace zandrel {
namespace {

// A tool that did not end by itself, or ended with a Windows exception code, crashed or was
// killed by someone else: the job itself ends only tools that already ended.
bool ToolStoppedUnexpectedly(std::optional<int> exitStatus) {
  return !exitStatus || *exitStatus < 0;
}

bool IsEmptyFile(const std::string& path) { return FileExists(path) && FileSizeOf(path) == 0; }

// Anything at all under the name, a folder too: the output could not take it.
bool EntryExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(PathFromText(path), error));
}

std::string WithDelimiter(std::string folder) {
  if (folder.empty() || !IsPathDelimiter(folder.back())) folder += kPathDelimiter;
  return folder;
}

// Less than this of a source read is not a partial output but a failure: nothing a user wants.
constexpr double kLeastPartialSeconds = 1.0;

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

ConversionJob::ConversionJob(JobHost& host, JobObserver& observer, std::string appDir,
                             ToolSignatures signatures)
    : host_(host), observer_(observer), FAppDir(std::move(appDir)), signatures_(signatures) {}

void ConversionJob::ShowError(const std::string& message) {
  observer_.ProblemFound({message, ProblemKind::kError});
}

void ConversionJob::ShowProgress(int position) {
  observer_.ProgressPositionChanged(position);
  host_.ProcessMessages();
}

std::string ConversionJob::FirstFreeOutputName(const ExistenceTest& taken) const {
  return GetOutputFileName(job_.FSourceFile, request_.outputFolder,
                           std::string(request_.format->suffix), taken);
}

void ConversionJob::MakeJobFolder() {
  const std::string tempDir = GetTempDir();
  RemoveAbandonedJobFolders(tempDir);
  privateFolder_ = CreateOwnedFolder(tempDir, kJobFolderPrefix, privateFolderLock_);
  if (privateFolder_.empty()) {
    throw std::runtime_error("Can't create temp file \"" + tempDir + kJobFolderPrefix +
                             "{UniqueID}\".");
  }
}

std::vector<std::string> ConversionJob::EarlierOutputFiles() const {
  std::vector<std::string> earlier;
  if (!request_.skipConverted) return earlier;
  // The names are taken in order, so the outputs of earlier runs end at the first free one.
  FirstFreeOutputName([&](const std::string& candidate) {
    if (!FileExists(candidate)) return false;
    earlier.push_back(candidate);
    return true;
  });
  return earlier;
}

bool ConversionJob::TakeOutputNames() {
  RemoveAbandonedWorkingFiles(WithDelimiter(request_.outputFolder));
  plannedOutput_ = FirstFreeOutputName(EntryExists);
  if (plannedOutput_.empty()) return false;
  if (NeedsJobFolder(*request_.format)) {
    MakeJobFolder();
    if (IsTwoStep(*request_.format)) {
      job_.FTempFile = MakeTempFileName(privateFolder_ +
                                        ChangeFileExt(ExtractFileName(job_.FSourceFile), ".mp4"));
    }
  }
  job_.FOutputFile = working_.Create(plannedOutput_);
  toolOutput_.Reset(job_.FSourceFile, job_.FTempFile);
  observer_.ProgressCaptionChanged("Progress: output " + Quoted(plannedOutput_) + " ...");
  return true;
}

void ConversionJob::Start(const ConversionRequest& request) {
  if (auto problem = RequestError(request, FAppDir, signatures_)) {
    return observer_.ProblemFound(*problem);
  }
  request_ = request;

  job_.FSourceFile = request_.sources.front();
  job_.FTempFile.clear();
  job_.FStep = stProbe;
  job_.FBitrate.clear();
  job_.FDuration = 0;
  job_.FProbeLog.clear();
  converted_.Reset();
  readFromSource_.reset();
  lastStepConverted_.reset();
  sourceReport_.clear();
  outputReport_.clear();
  earlierNotWhole_.clear();
  plannedOutput_.clear();
  earlierOutputs_ = EarlierOutputFiles();
  earlierOutput_.clear();
  if (earlierOutputs_.empty()) {
    if (!TakeOutputNames()) return;
  } else {
    // The names are taken only once no earlier output has proved whole.
    TakeNextEarlierOutput();
    plannedOutput_ = earlierOutput_;
    toolOutput_.Reset(job_.FSourceFile);
    observer_.ProgressCaptionChanged("Progress: output " + Quoted(plannedOutput_) + " ...");
  }

  StartStep();
  if (!running_) {  // nothing started: the names the job took are free again
    DeleteTempFiles();
    working_.Discard();
  }
}

JobState ConversionJob::StepState() const {
  switch (job_.FStep) {
    case stProbe:
      return JobState::kProbing;
    case stEncode:
      return JobState::kEncoding;
    case stTranscode:
      return JobState::kTranscoding;
    case stVerify:
      return JobState::kVerifying;
    default:
      return JobState::kIdle;
  }
}

void ConversionJob::SetState(JobState state) {
  if (state == state_) return;
  state_ = state;
  observer_.StateChanged(state);
}

void ConversionJob::StartStep() {
  host_.ProcessMessages();
  // The check of the output needs no source, and goes on under the last step's caption.
  const bool verifying = job_.FStep == stVerify;
  if (job_.FOutputFile.empty() ||
      (!verifying && (job_.FSourceFile.empty() || !FileExists(job_.FSourceFile)))) {
    return;
  }

  ToolCommand command = BuildStepCommand(job_, *request_.format, FAppDir);
  command.SetVariable(kWorkFolderVariable, privateFolder_);
  if (!verifying && job_.FStep > stProbe && IsTwoStep(*request_.format)) {
    observer_.ProgressCaptionChanged("Progress: output " + Quoted(plannedOutput_) + " ... (step " +
                               std::to_string(job_.FStep - 1) + ")");
  }
  observer_.ProgressPositionChanged(verifying ? kBarFull : kBarEmpty);
  converted_.Reset();
  if (runner_.ChildStillActive()) runner_.TerminateChild();
  const bool wasIdle = state_ == JobState::kIdle;
  SetState(StepState());
  if (wasIdle) host_.ProcessMessages();

  if (runner_.StartChild(command)) {
    running_ = true;
    toolOutput_.StepStarted();
    if (!verifying) observer_.StepStarted();
    host_.SetTimerEnabled(true);
    return;
  }
  // A failed start from a tick leaves the timer on: the next tick finds the earlier child ended
  // and ends the job without a verdict.
  SetState(JobState::kIdle);
  ShowError("Can't start to codec video.");
}

void ConversionJob::Tick() {
  if (job_.FStep == stIdle || job_.FInTick || paused_) return;
  job_.FInTick = true;
  FlagReset inTick(job_.FInTick);
  try {
    ReadTool();
  } catch (...) {
    // Reported once by the host's handler of uncaught errors; the job must not go on ticking.
    AbandonJob();
    throw;
  }
}

void ConversionJob::ReadTool() {
  host_.ProcessMessages();
  if (!running_) return;  // stopped meanwhile
  // Asked before the read: a tool that had ended then has written all it ever will.
  const bool ended = runner_.ChildHasEnded();
  const std::string chunk = runner_.ReadChildOutput();
  if (!chunk.empty()) {
    KeepStepOutput(chunk);
    if (state_ == JobState::kIdle) {
      SetState(StepState());
      host_.ProcessMessages();
    }
    if (state_ != JobState::kIdle) {
      ParseToolOutput(chunk, job_, [this](int position) { ShowProgress(position); });
    }
    if (!running_) return;
  }
  // The step ends in the tick that finds its tool ended and its last words read and parsed.
  if (ended && !runner_.ChildOutputWaiting()) EndStep();
}

void ConversionJob::KeepStepOutput(const std::string& chunk) {
  toolOutput_.Add(chunk);
  converted_.Add(chunk);
  if (job_.FStep == stProbe) sourceReport_ += chunk;
  if (job_.FStep == stVerify) outputReport_ += chunk;
}

void ConversionJob::EndStep() {
  if (job_.FStep == stProbe) {
    runner_.TerminateChild();
    const MediaReport source = ReadMediaReport(sourceReport_);
    if (const std::optional<FailureCause> missing = MissingSourceStream(*request_.format, source)) {
      return RefuseSource(Failure(*missing));
    }
    if (earlierOutput_.empty()) return StartEncode(source);
    // An earlier output is read back as a new one would be, before anything is converted.
    job_.FStep = stVerify;
    StartStep();
    return;
  }
  if (job_.FStep == stVerify) return EndVerify();
  // A step's files count only when its tool ended by itself with status 0: a tool that failed,
  // crashed or was killed may leave a cut-off file that looks like a result.
  const std::optional<int> exitStatus = runner_.ChildExitStatus();
  const bool succeeded = exitStatus == 0;
  lastStepConverted_ = converted_.Seconds();
  if (job_.FStep == stEncode) readFromSource_ = lastStepConverted_;
  if (IsTwoStep(*request_.format) && job_.FStep == stEncode) {
    if (!succeeded || IsEmptyFile(job_.FTempFile)) DeleteFileQuietly(job_.FTempFile);
    if (FileExists(job_.FTempFile)) {
      runner_.TerminateChild();
      job_.FStep = stTranscode;
      StartStep();
      return;
    }
  }

  const bool made = succeeded && FileExists(job_.FOutputFile) && !IsEmptyFile(job_.FOutputFile);
  if (made && state_ != JobState::kIdle) return StartVerify();

  EndJob();
  runner_.TerminateChild();
  // The working file is the job's own, so whatever a failed step left there goes.
  working_.Discard();
  if (state_ == JobState::kIdle) return;  // a failed start already showed idle looks
  if (job_.FOutputFile.empty()) return SetState(JobState::kIdle);
  ShowVerdict(Failure(ToolStoppedUnexpectedly(exitStatus)
                          ? FailureCause::kToolStopped
                          : toolOutput_.Cause().value_or(FailureCause::kUnknown)));
}

void ConversionJob::StartEncode(const MediaReport& source) {
  if (const std::optional<SizeEstimate> estimate =
          EstimateSizes(*request_.format, source, job_.FBitrate)) {
    observer_.SizeExpected(*estimate);
    if (const std::optional<SpaceShortage> shortage =
            FindSpaceShortage(*estimate, request_.outputFolder, privateFolder_)) {
      JobOutcome failure = Failure(FailureCause::kNotEnoughSpace);
      failure.reason = NotEnoughSpaceText(*shortage);
      return RefuseSource(std::move(failure));
    }
  }
  job_.FStep = stEncode;
  StartStep();
}

void ConversionJob::StartVerify() {
  runner_.TerminateChild();
  job_.FStep = stVerify;
  StartStep();
}

std::optional<FailureCause> ConversionJob::OutputFault(const MediaReport& source) const {
  const OutputPromise promise =
      PromiseOf(*request_.format, source,
                lastStepConverted_ ? lastStepConverted_ : source.seconds);
  return zandrel::OutputFault(ReadMediaReport(outputReport_), promise);
}

void ConversionJob::EndVerify() {
  runner_.TerminateChild();
  const MediaReport source = ReadMediaReport(sourceReport_);
  if (!earlierOutput_.empty()) return EndCheckOfEarlierOutput(source);
  EndJob();
  std::optional<FailureCause> fault = OutputFault(source);
  const std::optional<std::string> endsEarly = SourceEndsEarlyNote(source.seconds, readFromSource_);
  if (!fault && endsEarly && *readFromSource_ < kLeastPartialSeconds) {
    fault = FailureCause::kDamagedSource;
  }
  if (fault) working_.Discard();
  if (state_ == JobState::kIdle) return;  // the probe did not start: nothing was checked
  if (fault) return ShowVerdict(Failure(*fault));
  PublishOutput(endsEarly);
}

void ConversionJob::PublishOutput(const std::optional<std::string>& endsEarly) {
  const WorkingOutput::Published published = working_.Publish(
      job_.FSourceFile, request_.outputFolder, std::string(request_.format->suffix));
  if (published.failure) {
    working_.Discard();
    return ShowVerdict(Failure(*published.failure));
  }
  job_.FOutputFile = published.path;
  JobOutcome outcome;
  outcome.source = job_.FSourceFile;
  outcome.output = published.path;
  outcome.succeeded = true;
  outcome.partial = endsEarly.has_value();
  outcome.note = endsEarly.value_or("");
  if (!earlierNotWhole_.empty()) {
    if (!outcome.note.empty()) outcome.note += "\n";
    outcome.note += "An earlier output, " + Quoted(earlierNotWhole_) +
                    ", does not read back whole and was left as it is.";
  }
  outcome.toolOutputTail = toolOutput_.Lines();
  ShowVerdict(std::move(outcome));
}

void ConversionJob::EndCheckOfEarlierOutput(const MediaReport& source) {
  // Only a source of known length tells a whole output from one cut short.
  const bool whole = source.seconds && !OutputFault(source);
  const std::string earlier = std::exchange(earlierOutput_, {});
  if (state_ == JobState::kIdle) return EndJob();  // the probe did not start
  if (whole) {
    EndJob();
    JobOutcome outcome;
    outcome.source = job_.FSourceFile;
    outcome.output = earlier;
    outcome.succeeded = true;
    outcome.skipped = true;
    return ShowVerdict(std::move(outcome));
  }
  if (earlierNotWhole_.empty()) earlierNotWhole_ = earlier;
  outputReport_.clear();
  if (!earlierOutputs_.empty()) {
    TakeNextEarlierOutput();
    return StartStep();
  }
  if (!TakeOutputNames()) {
    EndJob();
    job_.FOutputFile.clear();
    return SetState(JobState::kIdle);
  }
  StartEncode(source);
}

void ConversionJob::TakeNextEarlierOutput() {
  earlierOutput_ = earlierOutputs_.front();
  earlierOutputs_.erase(earlierOutputs_.begin());
  job_.FOutputFile = earlierOutput_;
}

void ConversionJob::RefuseSource(JobOutcome failure) {
  EndJob();
  // An earlier output that was to be checked is not the job's own; a working file is.
  earlierOutput_.clear();
  earlierOutputs_.clear();
  working_.Discard();
  ShowVerdict(std::move(failure));
}

JobOutcome ConversionJob::Failure(FailureCause cause) const {
  JobOutcome outcome;
  outcome.source = job_.FSourceFile;
  outcome.output = plannedOutput_;
  outcome.reason = FailureReason(cause, toolOutput_.LastMessage());
  outcome.cause = cause;
  outcome.toolOutputTail = toolOutput_.Lines();
  outcome.lastToolMessage = toolOutput_.LastMessage();
  return outcome;
}

void ConversionJob::EndJob() {
  DeleteTempFiles();
  running_ = false;
  paused_ = false;
  host_.SetTimerEnabled(false);
}

void ConversionJob::DeleteTempFiles() {
  if (FileExists(job_.FTempFile)) DeleteFileQuietly(job_.FTempFile);
  job_.FTempFile.clear();
  privateFolderLock_.Release();  // Windows removes no folder that a handle keeps from deletion
  // The folder is the job's own: nothing else can be in it.
  if (!privateFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(PathFromText(privateFolder_), ignored);
  }
  privateFolder_.clear();
}

void ConversionJob::ShowVerdict(JobOutcome outcome) {
  SetState(JobState::kEnding);
  if (outcome.succeeded) observer_.ProgressPositionChanged(kBarFull);
  observer_.VerdictGiven(outcome);
  observer_.ProgressPositionChanged(kBarEmpty);
  host_.ProcessMessages();
  job_.FOutputFile.clear();
  SetState(JobState::kIdle);
}

void ConversionJob::AbandonJob() {
  runner_.EndChildAndWait();
  DeleteUnfinishedFiles();
  EndJob();
  job_.FOutputFile.clear();
  SetState(JobState::kIdle);
}

void ConversionJob::Stop() {
  if (!running_) return;
  AbandonJob();
  observer_.ProgressPositionChanged(kBarEmpty);
  observer_.ProgressCaptionChanged("Progress: stopped");
}

bool ConversionJob::Pause() {
  if (!running_ || paused_ || !runner_.PauseChild()) return false;
  paused_ = true;
  SetState(JobState::kPaused);
  return true;
}

void ConversionJob::Resume() {
  if (!paused_) return;
  runner_.ResumeChild();
  paused_ = false;
  SetState(StepState());
}

void ConversionJob::DeleteUnfinishedFiles() {
  DeleteTempFiles();
  // An earlier output being checked is not the job's own, and is no working file.
  working_.Discard();
}

void ConversionJob::Close() {
  runner_.EndChildAndWait();
  DeleteUnfinishedFiles();
  running_ = false;
  paused_ = false;
  job_.FProbeLog.clear();
  state_ = JobState::kIdle;  // the host is going: it has nothing left to show
}

}  // namespace zandrel
