/*
 * Builds the progress line from the job caption, the queue place and a ProgressClock that holds
 * the step's percentage and pause. Text puts it together afresh at each call and leaves the stored
 * caption unchanged. SetFile clears the expected size, so SetExpectedSize has to come after it.
 */
#include "progress_caption.h"

#include "output_size.h"

namespace zandrel {
namespace {

constexpr std::string_view kPrefix = "Progress: ";

}  // namespace

void ProgressCaption::SetFile(int number, int count) {
  fileNumber_ = number;
  fileCount_ = count;
  expectedBytes_.reset();
}

void ProgressCaption::SetJobCaption(const std::string& caption) { jobCaption_ = caption; }

void ProgressCaption::StartStep(Clock::time_point now) {
  // This also zeroes the percentage and drops a pause still set from the step before.
  clock_.Start(now);
  stepRunning_ = true;
}

void ProgressCaption::EndStep() { stepRunning_ = false; }

int ProgressCaption::Report(int position, Clock::time_point now) {
  clock_.Report(position, now);
  return clock_.Percent();
}

void ProgressCaption::SetPaused(bool paused, Clock::time_point now) {
  if (paused) {
    clock_.Pause(now);
  } else {
    clock_.Resume(now);
  }
}

std::string ProgressCaption::Text(Clock::time_point now) const {
  std::string text = jobCaption_;
  // A caption without the prefix gets no file count, since the count goes right behind the prefix.
  if (fileCount_ > 1 && text.starts_with(kPrefix)) {
    text.insert(kPrefix.size(),
                "File " + std::to_string(fileNumber_) + " of " + std::to_string(fileCount_) + ", ");
  }
  if (!stepRunning_) return text;
  // At 0% the expected size is left out too, even when known.
  if (clock_.Percent() <= 0) return clock_.Paused() ? text + " paused" : text;
  text += " " + std::to_string(clock_.Percent()) + "%, ";
  if (clock_.Paused()) {
    text += "paused";
  } else if (const auto left = clock_.Remaining(now)) {
    // The box is narrow: once the estimate is steady the time left takes the elapsed time's place.
    text += ClockText(*left) + " left";
  } else {
    text += ClockText(clock_.Elapsed(now)) + " elapsed";
  }
  if (expectedBytes_) text += std::string(kExpectedSizeMark) + SizeText(*expectedBytes_);
  return text;
}

}  // namespace zandrel
