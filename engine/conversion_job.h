#pragma once

#include <optional>
#include <string>
#include <vector>

#include "child_runner.h"
#include "converted_time.h"
#include "conversion_request.h"
#include "job_events.h"
#include "job_fields.h"
#include "job_state.h"
#include "media_report.h"
#include "tool_check.h"
#include "tool_output_record.h"
#include "working_output.h"

namespace zandrel {

// One conversion: its start, the steps it runs one tool at a time, the tick that reads the tools
// and moves the job on, a stop, and the clean-up when its owner goes. Its host calls these from
// its own events (a click, the timer, its end), all on one thread; the job tells its observer
// what happens and shows nothing itself.
class ConversionJob {
 public:
  ConversionJob(JobHost& host, JobObserver& observer, std::string appDir,
                ToolSignatures signatures = BuiltToolSignatures());

  // Checks the request, for one source, resets the job and starts its first step. With
  // skip-converted on, a source with an output already there, under its own name or a numbered
  // one, that reads back whole, as a new output must, is not converted again: its verdict is a
  // success marked skipped.
  void Start(const ConversionRequest& request);
  // Reads the running tool and moves the job on; the host calls it every 100 ms while its timer
  // is on.
  void Tick();
  // Stops a running job: ends its tool, deletes the intermediate file and the partial output,
  // and returns to idle with no verdict. Does nothing when no job runs.
  void Stop();
  // When the host goes: ends a tool that still runs and deletes the intermediate file and, when
  // a job was cut short, its partial output.
  void Close();
  // Pauses the running step's tool and whatever it started, in JobState::kPaused: the job moves
  // on no further until Resume. Stop and Close still end it. False when no tool runs.
  bool Pause();
  // Lets the paused tool go on, in its step's state again.
  void Resume();

  // A job has started its tools and has not yet ended.
  bool Running() const { return running_; }
  JobState State() const { return state_; }
  // The current step's tool has ended: the next tick ends the step.
  bool ToolHasEnded() { return running_ && runner_.ChildHasEnded(); }

  // FOutputFile is the working file that the tools write; the output takes this name, or the
  // next free one, once it reads back whole.
  const JobFields& Fields() const { return job_; }
  const std::string& PlannedOutput() const { return plannedOutput_; }
  const std::string& AppDir() const { return FAppDir; }

 private:
  void ShowError(const std::string& message);
  void ShowProgress(int position);
  // Makes the job's own folder under the temporary folder, after clearing away those of jobs
  // that died.
  void MakeJobFolder();
  // With skipping on, the outputs already there under the source's output names, in the order of
  // the names; empty otherwise.
  std::vector<std::string> EarlierOutputFiles() const;
  // Plans the output's name, creates its working file and, where the format needs them, the
  // job's folder and the intermediate file's name; false when no name is free.
  bool TakeOutputNames();
  // The output names of the source in the chosen folder; the first free one is the plan.
  std::string FirstFreeOutputName(const ExistenceTest& taken) const;
  // The state of the step in job_.FStep.
  JobState StepState() const;
  // Tells the observer of a change.
  void SetState(JobState state);
  void StartStep();
  void ReadTool();
  void KeepStepOutput(const std::string& chunk);
  void EndStep();
  // The probe found the source fit for the format: the encode step starts, unless the disks
  // lack the room for what the conversion is expected to write.
  void StartEncode(const MediaReport& source);
  // The last step has made the output: the probe reads it back before it is called converted.
  void StartVerify();
  void EndVerify();
  // Why the probe's report on the output does not show it whole; nothing when it does: the
  // verdict's check.
  std::optional<FailureCause> OutputFault(const MediaReport& source) const;
  // An earlier output that reads whole ends the job as skipped; otherwise the next earlier output
  // is checked, and after the last the conversion starts.
  void EndCheckOfEarlierOutput(const MediaReport& source);
  // The next of the earlier outputs becomes the one the probe reads back.
  void TakeNextEarlierOutput();
  // The output reads back whole: it is written through to the disk and takes its real name.
  // `endsEarly` says how far a source that ends early could be read.
  void PublishOutput(const std::optional<std::string>& endsEarly);
  // Ends the job: deletes the intermediate file and its folder, forgets its name and stops the
  // timer.
  void EndJob();
  void ShowVerdict(JobOutcome outcome);
  // The job ends after the probe with the failure (a stream that the format needs is missing, the
  // room is lacking), with nothing converted and nothing left.
  void RefuseSource(JobOutcome failure);
  JobOutcome Failure(FailureCause cause) const;
  void AbandonJob();
  // Deletes what a job cut short leaves: the intermediate file and the partial output.
  void DeleteUnfinishedFiles();
  void DeleteTempFiles();

  JobHost& host_;
  JobObserver& observer_;
  const std::string FAppDir;  // the program's folder, ending in the delimiter
  const ToolSignatures signatures_;
  ConversionRequest request_;  // fixed by Start for the job's whole run
  JobFields job_;
  ChildRunner runner_;
  bool running_ = false;
  bool paused_ = false;
  JobState state_ = JobState::kIdle;
  ToolOutputRecord toolOutput_;
  std::vector<std::string> earlierOutputs_;  // those still to check; not the job's own
  std::string earlierOutput_;  // the output already there, while it is checked; not the job's own
  std::string earlierNotWhole_;  // the first earlier output found not whole, for the verdict
  std::string plannedOutput_;    // the name the output is to take
  WorkingOutput working_;        // the file the tools write the output into
  std::string privateFolder_;    // the job's own folder for the tools, or empty
  EntryLock privateFolderLock_;
  ConvertedTime converted_;    // what the running step's tool says it has converted
  std::optional<double> readFromSource_;  // what the encoder converted of the source
  std::optional<double> lastStepConverted_;
  std::string sourceReport_;  // the probe's report on the source
  std::string outputReport_;  // the probe's report on the output
};

}  // namespace zandrel
