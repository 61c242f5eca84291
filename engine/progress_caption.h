#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "progress_clock.h"

namespace zandrel {

// The progress box's caption as every front-end shows it: the job's own caption ("Progress:
// output "..." ... (step 1)"), the file's place in a queue of several, and while a step runs its
// percentage with the elapsed time, or once the estimate is steady the time left:
//   Progress: File 2 of 7, output "/videos/a.mp4" ... (step 1) 2%, 0:03 elapsed
//   Progress: File 2 of 7, output "/videos/a.mp4" ... (step 1) 42%, 1:05 left
// While paused, "paused" stands in the times' place and the clock stands still:
//   Progress: File 2 of 7, output "/videos/a.mp4" ... (step 1) 42%, paused
// Once the output's size is expected, it follows:
//   Progress: output "/videos/a.mp4" ... 42%, 1:05 left, about 48 MB
// It also keeps the bar from moving backwards within a step.
inline constexpr std::string_view kExpectedSizeMark = ", about ";

class ProgressCaption {
 public:
  using Clock = ProgressClock::Clock;

  // Which file of how many the job converts; one of one shows no count. A new file has no
  // expected size until it is told.
  void SetFile(int number, int count);
  void SetExpectedSize(std::uint64_t bytes) { expectedBytes_ = bytes; }
  void SetJobCaption(const std::string& caption);
  void StartStep(Clock::time_point now);
  void EndStep();
  // A new position of the bar while a step runs; returns the position to show, which never
  // falls within a step.
  int Report(int position, Clock::time_point now);
  // Pauses or resumes the step's clock.
  void SetPaused(bool paused, Clock::time_point now);
  bool Paused() const { return clock_.Paused(); }
  bool StepRunning() const { return stepRunning_; }

  std::string Text(Clock::time_point now) const;

 private:
  ProgressClock clock_;
  std::string jobCaption_;
  int fileNumber_ = 1;
  int fileCount_ = 1;
  std::optional<std::uint64_t> expectedBytes_;
  bool stepRunning_ = false;
};

}  // namespace zandrel
