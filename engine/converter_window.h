#pragma once

#include <string>
#include <vector>

#include "job_outcome.h"
#include "job_state.h"

namespace zandrel {

enum class MessageIcon { kError, kInformation };

// What the conversion job needs of the main window. Each front-end implements it on its
// toolkit; tests implement it with a recording fake.
class ConverterWindow {
 public:
  virtual ~ConverterWindow() = default;

  virtual std::string SourceText() const = 0;
  virtual void SetSourceText(const std::string& text) = 0;
  virtual std::string OutputText() const = 0;
  virtual void SetOutputText(const std::string& text) = 0;
  // The selected item of the format list, or -1 when none is selected.
  virtual int SelectedFormatIndex() const = 0;

  // The job's state has changed: the window's looks follow it, idle in JobState::kIdle and busy
  // otherwise.
  virtual void JobStateChanged(JobState state) = 0;

  virtual void SetProgressCaption(const std::string& caption) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual int ProgressMin() const = 0;
  virtual int ProgressMax() const = 0;

  // A step's tool has started: the step's progress counts from 0 again.
  virtual void StepStarted() {}

  // The 100 ms timer whose ticks drive a running job.
  virtual void SetTimerEnabled(bool enabled) = 0;

  // A modal box owned by the window with one OK button; returns when the user has closed it.
  virtual void MessageBox(const std::string& text, const std::string& caption,
                          MessageIcon icon) = 0;
  // The toolkit's plain modal message, captioned with the application's title.
  virtual void ShowMessage(const std::string& text) = 0;
  // Lets the window handle its pending messages (repaint, input, timer ticks) before going on.
  virtual void ProcessMessages() = 0;

  // The verdict of a finished job; returns when the user has taken note of it. By default the
  // success or failure box.
  virtual void ShowVerdict(const JobOutcome& outcome);
  // The end of a queue of several files: how each one ended. By default one box that sums up.
  virtual void ShowQueueSummary(const std::vector<JobOutcome>& outcomes);
};

}  // namespace zandrel
