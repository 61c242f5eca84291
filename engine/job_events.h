#pragma once

#include <string>
#include <vector>

#include "conversion_request.h"
#include "job_outcome.h"
#include "job_state.h"
#include "output_size.h"

namespace zandrel {

// The bar's range: a step's progress in percent.
inline constexpr int kBarEmpty = 0;
inline constexpr int kBarFull = 100;

// What a job or a queue of jobs tells whoever shows it. The calls come on the host's thread, in
// the order things happen; a call may show a modal box and return once the user has taken note.
// An observer takes the events it shows and lets the others pass.
class JobObserver {
 public:
  virtual ~JobObserver() = default;

  // Idle looks in JobState::kIdle, busy looks otherwise.
  virtual void StateChanged(JobState /*state*/) {}
  // A step's tool has started: the step's progress counts from 0 again.
  virtual void StepStarted() {}
  // The progress box's caption in full: the output, the step, the file's place, the times.
  virtual void ProgressCaptionChanged(const std::string& /*caption*/) {}
  virtual void ProgressPositionChanged(int /*position*/) {}
  // What the conversion is expected to write, once the probe has read the source's length.
  virtual void SizeExpected(const SizeEstimate& /*estimate*/) {}
  // A check of the request failed, or a step could not start: nothing was converted.
  virtual void ProblemFound(const RequestProblem& /*problem*/) {}
  // How one file ended; with several files the queue keeps these for its summary instead.
  virtual void VerdictGiven(const JobOutcome& /*outcome*/) {}
  // How each file of several ended.
  virtual void QueueFinished(const std::vector<JobOutcome>& /*outcomes*/) {}
  // The question about the running file that the host is showing no longer applies: that file
  // has ended. The host takes it away, as its cancel answer.
  virtual void QuestionOutdated() {}
};

// The stop question: which file it names and which answers it offers.
struct StopQuestion {
  std::string text;
  // With several files: stop this file, all files, or neither; otherwise yes or no.
  bool offersAllFiles = false;
};

enum class StopAnswer { kNone, kThisFile, kAllFiles };

// What a job needs of the program that runs it.
class JobHost {
 public:
  virtual ~JobHost() = default;

  // The 100 ms timer whose ticks drive a running job.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // Lets the host handle its pending events (repaint, input, timer ticks) before going on.
  virtual void ProcessMessages() = 0;
  // Puts a question about the running file to the user and returns the answer, kNone for no,
  // cancel, or a question taken away as outdated.
  virtual StopAnswer Ask(const StopQuestion& question) = 0;
};

}  // namespace zandrel
