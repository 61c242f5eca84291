#pragma once

#include <string>

#include "job_events.h"

namespace zandrel {

// A word from the program that a job or a queue has ended.
struct DoneNote {
  std::string text;    // as the verdict's or the summary's box says it
  bool good = false;   // converted, or every file converted or stopped by the user
  std::string output;  // a converted file whose folder the note offers to open; empty for none
};

// How the desktop tells a user who is elsewhere.
class DoneNotifier {
 public:
  virtual ~DoneNotifier() = default;
  // The window is the one the user works in: its own box says it all.
  virtual bool WindowActive() const = 0;
  virtual void Notify(const DoneNote& note) = 0;
  // The box of the note has been closed: what only stands for that box goes away.
  virtual void Withdraw() = 0;
};

// Tells the desktop of each verdict, summary and problem that ends a job while the window is not
// the active one, before the window's own box waits for the user.
class DoneNotice : public JobObserver {
 public:
  explicit DoneNotice(DoneNotifier& notifier) : notifier_(notifier) {}

  void StateChanged(JobState state) override;
  void ProblemFound(const RequestProblem& problem) override;
  void VerdictGiven(const JobOutcome& outcome) override;
  void QueueFinished(const std::vector<JobOutcome>& outcomes) override;

 private:
  void Tell(DoneNote note);

  DoneNotifier& notifier_;
  bool told_ = false;
};

}  // namespace zandrel
