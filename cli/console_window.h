#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "converter_window.h"
#include "progress_clock.h"

namespace zandrel {

// The window of one file's job on the console: the edit texts and the format are fixed by the
// command line, the boxes and the verdict are kept for the report, and the progress bar feeds a
// clock of the step's time left. The job's timer is a time at which the loop ticks it next.
class ConsoleWindow : public ConverterWindow {
 public:
  using Clock = ProgressClock::Clock;
  static constexpr std::chrono::milliseconds kTimerInterval{100};

  ConsoleWindow(std::string source, std::string outputFolder, int format);

  std::string SourceText() const override { return source_; }
  void SetSourceText(const std::string& text) override { source_ = text; }
  std::string OutputText() const override { return outputFolder_; }
  void SetOutputText(const std::string& text) override { outputFolder_ = text; }
  int SelectedFormatIndex() const override { return format_; }
  // A console has no looks to change; FileConversion asks the job itself.
  void JobStateChanged(JobState) override {}
  void SetProgressCaption(const std::string&) override {}
  void SetProgressPosition(int position) override;
  int ProgressMin() const override { return 0; }
  int ProgressMax() const override { return 100; }
  void StepStarted() override;
  void SetTimerEnabled(bool enabled) override;
  void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void ShowMessage(const std::string& text) override;
  // Nothing is pending on a console: the loop ticks the jobs in turn.
  void ProcessMessages() override {}
  void ShowVerdict(const JobOutcome& outcome) override { verdict_ = outcome; }

  bool TimerEnabled() const { return timerEnabled_; }
  // The timer is on and its interval has passed since it was turned on or last ticked.
  bool TickDue(Clock::time_point now) const { return timerEnabled_ && now >= nextTick_; }
  void TickTaken(Clock::time_point now) { nextTick_ = now + kTimerInterval; }
  Clock::time_point NextTick() const { return nextTick_; }

  const ProgressClock& StepClock() const { return stepClock_; }
  const std::optional<JobOutcome>& Verdict() const { return verdict_; }
  // The texts of the boxes and plain messages shown, in order.
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  std::string source_;
  std::string outputFolder_;
  const int format_;
  bool timerEnabled_ = false;
  Clock::time_point nextTick_{};
  ProgressClock stepClock_;
  std::optional<JobOutcome> verdict_;
  std::vector<std::string> messages_;
};

}  // namespace zandrel
