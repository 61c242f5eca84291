/*
 * Turns progress, counts and results into single lines of text, keeping no state between calls.
 * Lines for running files share one column layout, so their names stand under each other whatever
 * the files are doing. The overall line adds up the shares of the running files and the number of
 * ended ones.
 */
#include "progress_lines.h"

#include <algorithm>
#include <cstdio>

#include "display_columns.h"
#include "file_names.h"
#include "progress_clock.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

// Twenty marks, so each stands for 5 percent.
constexpr std::size_t kBarInside = 20;

std::string Percentage(int percent) {
  char text[8];
  // The clamp bounds the text to four characters, which fits the buffer and keeps the columns
  // steady.
  std::snprintf(text, sizeof text, "%3d%%", std::clamp(percent, 0, 100));
  return text;
}

// Of the whole file: steps already done count in full.
double ShareDone(const FileProgress& file) {
  if (file.step == 0) return 0;
  // Halfway through step 2 of 2 this gives (1 + 0.5) / 2 = 0.75.
  return (file.step - 1 + file.percent / 100.0) / file.stepCount;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

}  // namespace

std::string ProgressBar(int percent, std::size_t inside) {
  // Rounds down, so 47 percent of 20 fills 9 marks and the last mark waits for 100. The clamp also
  // keeps `inside - filled` from wrapping below zero.
  const auto filled = static_cast<std::size_t>(std::clamp(percent, 0, 100)) * inside / 100;
  return "[" + std::string(filled, '#') + std::string(inside - filled, '.') + "]";
}

std::string FitToColumns(const std::string& text, std::size_t columns) {
  std::size_t used = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character next = NextCharacter(text, at);
    used += static_cast<std::size_t>(CharacterColumns(next.character));
    // Cuts before the character that would overflow: three wide characters in 5 columns leave two,
    // which take 4. Combining marks add no width, so they stay with their letter even at the
    // limit.
    if (used > columns) return text.substr(0, at);
    at += next.bytes;
  }
  return text;
}

std::string RunningFileLine(const FileProgress& file) {
  const std::string name = ExtractFileName(file.source);
  if (file.step == 0) {
    // These state texts are 20 characters wide, as much as the percentage, time and gaps of the
    // usual line below.
    return ProgressBar(0, kBarInside) +
           (file.paused ? "  paused            " : "  probing           ") + name;
  }
  if (file.checking) {
    return ProgressBar(100, kBarInside) +
           (file.paused ? "  paused            " : "  checking          ") + name;
  }
  std::string left = "           ";
  if (file.paused) {
    left = "paused";
  } else if (file.stepTimeLeft) {
    left = ClockText(*file.stepTimeLeft) + " left";
  }
  // Pads to 11 characters, but never shortens a longer time.
  left.resize(std::max<std::size_t>(left.size(), 11), ' ');
  std::string line = ProgressBar(file.percent, kBarInside) + " " + Percentage(file.percent) + "  " +
                     left + "  " + name;
  if (file.stepCount > 1) {
    line += " (step " + std::to_string(file.step) + " of " + std::to_string(file.stepCount) + ")";
  }
  return line;
}

std::string OverallLine(const std::vector<FileProgress>& running, const BatchCounts& counts,
                        std::chrono::seconds elapsed) {
  // Failed, stopped and skipped files count as whole here, as converted ones do.
  double done = counts.Ended();
  for (const FileProgress& file : running) done += ShareDone(file);
  // With 4 files, one ended and one halfway through its single step, 1.5 * 100 / 4 gives 37. An
  // empty batch shows 100 instead of dividing by zero.
  const int percent = counts.total == 0 ? 100 : static_cast<int>(done * 100 / counts.total);
  std::string line = ProgressBar(percent, kBarInside) + " " + Percentage(percent) + "  " +
                     std::to_string(counts.Ended()) + " of " + std::to_string(counts.total) +
                     " files ended";
  if (counts.skipped > 0) line += ", " + std::to_string(counts.skipped) + " skipped";
  if (counts.partial > 0) line += ", " + std::to_string(counts.partial) + " partial";
  if (counts.failed > 0) line += ", " + std::to_string(counts.failed) + " failed";
  line += ", " + ClockText(elapsed) + " in all";
  const bool paused = std::any_of(running.begin(), running.end(),
                                  [](const FileProgress& file) { return file.paused; });
  return paused ? line + ", paused (fg resumes)" : line;
}

std::string EndedFileLine(const FileResult& result) {
  switch (result.status) {
    case FileStatus::kConverted:
      // A converted file may still carry a note in `reason`, which then follows as a sentence of
      // its own.
      return "Converted " + Quoted(result.source) + " to " + Quoted(result.output) + " in " +
             Seconds(result.seconds) + "." + (result.reason.empty() ? "" : " " + result.reason);
    case FileStatus::kPartial:
      return "Converted " + Quoted(result.source) + " to " + Quoted(result.output) + " in " +
             Seconds(result.seconds) + ", partly: " + result.reason;
    case FileStatus::kFailed:
      return "Failed " + Quoted(result.source) + ": " + result.reason;
    case FileStatus::kStopped:
      return "Stopped " + Quoted(result.source) + ".";
    case FileStatus::kSkipped:
      return "Skipped " + Quoted(result.source) + ": " + Quoted(result.output) +
             " is converted already.";
  }
  // Reached only by a value outside the enumeration, since each status returns above.
  return {};
}

}  // namespace zandrel
